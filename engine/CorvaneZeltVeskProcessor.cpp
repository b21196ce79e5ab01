/*
 * Generates drum notes as MIDI for three voices, one audio block at a time. A block serves queued
 * previews, copies changed parameters into the engines, advances the transport and lets the
 * enabled voices turn their clock steps into candidate hits from two pattern sources. The
 * candidates of all voices then pass linear drumming, probability and velocity together before the
 * scheduler writes notes into the block's MIDI buffer. Other threads reach this path through
 * atomics, change flags and a short locked queue. The order of the steps in processBlock is
 * therefore part of the behaviour.
 */
#include "engine/CorvaneZeltVeskProcessor.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "editor/CorvaneZeltVeskEditor.h"
#include "engine/ChaosType.h"
#include "engine/ClockRatio.h"
#include "engine/HitEvaluation.h"
#include "engine/HostState.h"
#include "engine/ParameterLayout.h"
#include "library/DataFolders.h"

#include <algorithm>
#include <cstring>
#include <random>

using core::modules::midi::NoteMessage;
using core::modules::midi::NoteRequest;
using core::modules::midi::NoteScheduler;

namespace
{
// A processor copies this when it is constructed, so setting it later leaves existing instances
// alone. Empty means random seeds.
std::optional<uint32_t> testSeed;

// Resets the pointer on every way out of processBlock, since the buffer belongs to the host and
// must not be written after the call.
struct ClearBlockMidiOnExit
{
    juce::MidiBuffer*& pointer;
    ~ClearBlockMidiOnExit() { pointer = nullptr; }
};
}

void VeskNoteSink::noteOn(const NoteMessage& message)
{
    // Notes can only be written while a block's buffer is set; at other times the message is
    // dropped.
    if (auto* midi = processor->getCurrentBlockMidi())
        writeNoteToBuffer(*midi, message, (int) message.channel);
}

int VeskNoteSink::noteOff(const NoteMessage& message)
{
    if (auto* midi = processor->getCurrentBlockMidi())
        writeNoteToBuffer(*midi, message, (int) message.channel);
    return 0;
}

namespace
{
// Same bytes and order as MidiBuffer::addEvent; a note landing after every stored event (the usual
// case) is appended straight into the storage instead of going through the general insert.
void addNoteEvent(juce::MidiBuffer& midi, juce::uint8 status, juce::uint8 note, juce::uint8 velocity, int sampleNumber)
{
    auto& data = midi.data;
    const int size = data.size();
    const juce::uint8* raw = data.begin();
    int offset = 0;
    // A stored event is a 4-byte time, a 2-byte length and then its bytes. The walk stops at the
    // first event later than the new note and passes those at the same time, so that the new note
    // lands behind them.
    while (offset < size)
    {
        juce::int32 time;
        // The records are packed without padding, so a field may sit at an unaligned address;
        // memcpy reads it without needing alignment.
        std::memcpy(&time, raw + offset, sizeof(time));
        if (time > sampleNumber)
            break;
        juce::uint16 length;
        std::memcpy(&length, raw + offset + sizeof(time), sizeof(length));
        offset += (int) (sizeof(time) + sizeof(length)) + length;
    }
    if (offset < size)
    {
        const juce::uint8 bytes[] { status, note, velocity };
        midi.addEvent(bytes, 3, sampleNumber);
        return;
    }
    const auto time = (juce::int32) sampleNumber;
    const juce::uint16 length = 3;
    juce::uint8 event[sizeof(time) + sizeof(length) + 3];
    std::memcpy(event, &time, sizeof(time));
    std::memcpy(event + sizeof(time), &length, sizeof(length));
    // The header takes 4 + 2 = 6 bytes, so the message occupies bytes 6 to 8 of a 9-byte record.
    event[6] = status;
    event[7] = note;
    event[8] = velocity;
    data.addArray(static_cast<const juce::uint8*>(event), (int) sizeof(event));
}
}

void writeNoteToBuffer(juce::MidiBuffer& midi, const NoteMessage& message, int channel)
{
    // The channel comes in as 1..16 and goes out as 0..15, limited at both ends: 10 gives 9, 0
    // gives 0 and 20 gives 15.
    const int c = juce::jmin(channel - 1, 15);
    const auto channelBits = (juce::uint8)(c < 0 ? 0 : c);
    const auto note = (juce::uint8)(message.note & 0x7F);
    // Kind 0 is a note-on and anything else becomes a note-off with velocity 0. The velocity is
    // capped at 127 because a larger data byte would read as a MIDI status byte.
    if (message.kind == 0)
        addNoteEvent(midi, (juce::uint8)(0x90 | channelBits), note,
                     (juce::uint8) juce::jmin((int) message.velocity, 127), message.sampleOffset);
    else
        addNoteEvent(midi, (juce::uint8)(0x80 | channelBits), note, 0, message.sampleOffset);
}

void CorvaneZeltVeskProcessor::setSeedForTesting(std::optional<uint32_t> seed) { testSeed = seed; }

uint32_t CorvaneZeltVeskProcessor::nextSeed()
{
    // Without a test seed each call draws a fresh random value. With one, the seeds depend on the
    // order of the calls, so reordering the generators in the constructor changes what a seeded
    // run plays.
    if (! seedSequence.has_value())
        return std::random_device {}();
    // splitmix32 steps: distinct, reproducible seeds for every generator.
    uint32_t z = (*seedSequence += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

// The order of construction matters. The managers exist before the listeners that use them are
// registered, themes are scanned before one is applied, and parameter ids and pointers are cached
// before the voice settings are read through them.
CorvaneZeltVeskProcessor::CorvaneZeltVeskProcessor()
    : AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, "CorvaneZeltVesk", createParameterLayout()),
      seedSequence(testSeed)
{
    random = UnitRandom(nextSeed());
    for (auto& voice : voices)
    {
        voice.engine = std::make_unique<TopographicEngine>(nextSeed());
        voice.velocity = VelocityGenerator(nextSeed());
    }
    for (auto& line : delayLines)
        line = std::make_unique<TimingDelayLine>(getSampleRate(), nextSeed(), 0); // the block holds hits, not messages

    linearDrumming = std::make_unique<LinearDrummingState>();
    accentBender = std::make_unique<AccentBender>();
    internalClock = std::make_unique<InternalClock>();
    // The transport only borrows the clock; internalClock remains its owner.
    transport.clock = internalClock.get();

    midiOutput = std::make_unique<StandaloneMidiOutput>(isStandalone(), allNotesOffRequested, onMidiOutputChanged);
    if (isStandalone())
    {
        // The standalone has no host transport to follow, so it runs on its internal clock.
        // prepareToPlay sets the same two values again.
        sharedSettings.internalClockSync.store(0.0f);
        transport.useInternalClock = true;
        outputDeviceWatcher = std::make_unique<OutputDeviceWatcher>(*this);
        outputDeviceWatcher->startTimer(1000);
    }

    euclidean = std::make_unique<EuclideanSequencer>();

    presetManager = std::make_unique<PresetManager>(*this, parameters);
    // The folders have to exist before the factory presets are installed, and the rescan comes
    // last so that it can find them. The mappings below follow the same order.
    DataFolders::getInstance().ensureFolders();
    PresetManager::installFactoryPresets();
    presetManager->rescanPresets();

    midiMappingManager =
        std::make_unique<MidiMappingManager>(parameters, juce::StringArray(ParameterIds::voiceLabels, 3));
    DataFolders::getInstance().ensureFolders();
    MidiMappingManager::installFactoryMappings();
    midiMappingManager->rescanMappings();
    // The voices share one channel, so voice 0 can answer for all of them. The atomic holds 0..15,
    // while the mapping manager works with 1..16.
    midiMappingManager->getChannel = [this] { return voices[0].channelIndex.load() + 1; };
    midiMappingManager->setChannel = [this](int channel) { setMidiOutputChannel(channel); };

    const int defaultNotes[3] { 36, 38, 42 };
    for (int v = 0; v < 3; ++v)
    {
        voices[(size_t) v].note = defaultNotes[v];
        voices[(size_t) v].channelIndex.store(9);
    }

    // Registered before a preset is loaded below, so that parameter changes made by the load
    // already raise the change flags.
    registerParameterListeners();

    // A plugin keeps the theme name that the shared settings already hold; the standalone replaces
    // it with the one from its settings file.
    auto theme = sharedSettings.themeName;
    if (isStandalone())
    {
        openSettings();
        if (auto* settings = processorSettings.getUserSettings())
        {
            sharedSettings.beatMonitorValue.store(settings->getBoolValue("beat_monitor", true) ? 1.0f : 0.0f);
            sharedSettings.xyMapAnimation.store(settings->getBoolValue("xy_map_animation", true));
            theme = settings->getValue("theme_name", "Dark");
        }
    }

    ColorScheme::createThemeFolders();
    ColorScheme::installFactoryThemes();
    ColorScheme::scanThemes(sharedSettings.themeList);
    sharedSettings.applyTheme(theme);

    if (isStandalone() && presetManager != nullptr)
    {
        if (auto* settings = processorSettings.getUserSettings())
        {
            const auto name = settings->getValue("last_preset_name");
            const auto category = settings->getValue("last_preset_category");
            // An empty name means that no preset has been remembered yet, so the factory preset is
            // loaded.
            if (name.isNotEmpty())
                presetManager->loadPresetByName(name, category);
            else
                presetManager->loadPresetByName("[Factory] Init", {});
        }
    }

    // The pointer lookup uses velRandomizeIds, so the ids must be filled first;
    // refreshVoiceSettings in turn reads through the cached pointers.
    cacheParameterIds();
    cacheParameterPointers();
    refreshVoiceSettings();
    // This is also the limit of candidates per block, because pushHitCandidate stops at the
    // vector's capacity.
    hitList.reserve(768);

    scheduler.configure(NoteScheduler::Config {});
}

CorvaneZeltVeskProcessor::~CorvaneZeltVeskProcessor()
{
    // Listeners are removed first, so that no parameter change calls into a processor that is
    // already being taken apart.
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            parameters.removeParameterListener(ranged->getParameterID(), this);
    aliveFlag->store(false);
    updateCheck.reset();
    // The watcher's timer calls into midiOutput, so it has to be gone before the output is.
    outputDeviceWatcher.reset();
    midiOutput.reset();
    // An update still queued would otherwise run against a destroyed processor.
    noteChangeNotifier.cancelPendingUpdate();
    processorSettings.closeFiles();
}

void CorvaneZeltVeskProcessor::OutputDeviceWatcher::timerCallback() { processor->midiOutput->watcherTimerCallback(); }

juce::String CorvaneZeltVeskProcessor::getMidiOutputDisplayName() const
{
    return midiOutput->getMidiOutputDisplayName();
}

juce::MidiDeviceInfo CorvaneZeltVeskProcessor::findMidiOutputDevice(const juce::MidiDeviceInfo& wanted)
{
    return StandaloneMidiOutput::findMidiOutputDevice(wanted);
}

void CorvaneZeltVeskProcessor::setMidiOutputDevice(const juce::MidiDeviceInfo& info)
{
    midiOutput->setMidiOutputDevice(info);
}

void CorvaneZeltVeskProcessor::releaseRetiredMidiOutput() { midiOutput->releaseRetiredMidiOutput(); }

int CorvaneZeltVeskProcessor::getMidiOutputMode() const noexcept { return midiOutput->getOutputMode(); }

juce::String CorvaneZeltVeskProcessor::getMidiOutputDeviceName() const { return midiOutput->getDeviceName(); }

juce::String CorvaneZeltVeskProcessor::getMidiOutputDeviceIdentifier() const
{
    return midiOutput->getDeviceIdentifier();
}

bool CorvaneZeltVeskProcessor::isMidiOutputDeviceUnavailable() const noexcept
{
    return midiOutput->isDeviceUnavailable();
}

// The object is built on the first call and reused until the destructor resets it. The caller gets
// a pointer it does not own.
core::bindings::update::UpdateCheck* CorvaneZeltVeskProcessor::getUpdateCheck()
{
    using core::bindings::update::UpdateCheck;
    if (updateCheck == nullptr)
        updateCheck = std::make_unique<UpdateCheck>(
            UpdateCheck::makeBuiltInConfig((juce::int32) wrapperType, core::bindings::update::programVersion,
                                           DataFolders::getInstance().getConfigFolder()));
    return updateCheck.get();
}

void CorvaneZeltVeskProcessor::openSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "CorvaneZeltVesk";
    options.folderName = "~/.config/CorvaneZeltVesk";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // Changed settings are written with a delay of 3 seconds unless a caller saves explicitly, as
    // saveLastPresetToSettings does.
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    // JUCE parses the file with its own parser, which must only see what passed ours.
    core::bindings::filesystem::checkSettingsFile(options.getDefaultFile());
    processorSettings.setStorageParameters(options);
}

// A parameter that updateEngines or resolveLinearDrumming copies has to be in this list. Without
// its listener a change would wait until some other listed parameter raised the flag.
void CorvaneZeltVeskProcessor::registerParameterListeners()
{
    using namespace ParameterIds;
    juce::StringArray ids { topographicX, topographicY };
    for (int v = 0; v < 3; ++v)
    {
        ids.add(densityIds[v]);
        ids.add(voice(v, chaos));
    }
    ids.add(noteDuration);
    ids.addArray(noteParameterIds);
    for (int v = 0; v < 3; ++v)
        for (auto* suffix : { chaos, velValue, velRandomize, probabilityPre, probabilityPost, shift, humanize, swing,
                              clockRatio, euclideanSteps, euclideanPulses, euclideanStart, engineProbability })
            ids.add(voice(v, suffix));
    ids.add(ParameterIds::linearGrid);
    for (auto* id : ParameterIds::linearPriorityIds)
        ids.add(id);
    for (auto* id : benderSliderIds)
        ids.add(id);

    for (const auto& id : ids)
        parameters.addParameterListener(id, this);
}

// Building an id string can allocate, so the ids that resolveLinearDrumming looks up during a
// block are made once here.
void CorvaneZeltVeskProcessor::cacheParameterIds()
{
    for (int v = 0; v < 3; ++v)
    {
        velRandomizeIds[(size_t) v] = ParameterIds::voice(v, ParameterIds::velRandomize);
        linearPriorityIds[(size_t) v] = ParameterIds::linearPriorityIds[v];
    }
    linearGridId = ParameterIds::linearGrid;
}

// The parameter objects and raw values belong to the parameter tree and live as long as it does,
// so the audio code can read them without a string lookup. An unknown id, or a parameter of
// another type, leaves a null pointer, which is why the readers carry fallback values.
void CorvaneZeltVeskProcessor::cacheParameterPointers()
{
    using namespace ParameterIds;
    for (int v = 0; v < 3; ++v)
    {
        auto& p = voiceParameters[(size_t) v];
        p.velRandomize = parameters.getRawParameterValue(velRandomizeIds[(size_t) v]);
        p.euclideanSteps = parameters.getRawParameterValue(voice(v, euclideanSteps));
        p.euclideanPulses = parameters.getRawParameterValue(voice(v, euclideanPulses));
        p.euclideanStart = parameters.getRawParameterValue(voice(v, euclideanStart));
        p.clockRatio = dynamic_cast<juce::AudioParameterChoice*>(parameters.getParameter(voice(v, clockRatio)));
        p.shift = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(voice(v, shift)));
        p.humanize = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(voice(v, humanize)));
        p.swing = dynamic_cast<juce::AudioParameterFloat*>(parameters.getParameter(voice(v, swing)));
        p.density = parameters.getRawParameterValue(densityIds[v]);
        p.chaos = parameters.getRawParameterValue(voice(v, chaos));
        p.blend = parameters.getRawParameterValue(voice(v, engineProbability));
        p.probabilityPre = parameters.getRawParameterValue(voice(v, probabilityPre));
        p.probabilityPost = parameters.getRawParameterValue(voice(v, probabilityPost));
        p.velValue = parameters.getRawParameterValue(voice(v, velValue));
    }
    noteDurationValue = parameters.getRawParameterValue(noteDuration);
}

// JUCE calls this on whichever thread changes the parameter, the audio thread included. It
// therefore only raises flags and leaves the mapping work to an asynchronous update on the message
// thread.
void CorvaneZeltVeskProcessor::parameterChanged(const juce::String& parameterId, float)
{
    parametersChanged.exchange(true);

    // A note edited by hand marks the current mapping as modified. Nothing is queued while a
    // mapping is being loaded, since its own notes are no edit, or once the mark is set.
    if (midiMappingManager != nullptr && noteParameterIds.contains(parameterId) && ! midiMappingManager->loading.load()
        && ! midiMappingManager->modified.load())
        noteChangeNotifier.triggerAsyncUpdate();

    // Linear drumming has a flag of its own because resolveLinearDrumming runs only in blocks with
    // hits, possibly long after parametersChanged has been consumed.
    if (parameterId == ParameterIds::linearGrid || parameterId.startsWith(ParameterIds::linearPriorityPrefix))
        linearPrioritiesChanged.store(true);
}

void CorvaneZeltVeskProcessor::NoteChangeNotifier::handleAsyncUpdate()
{
    auto* manager = processor.midiMappingManager.get();
    if (manager == nullptr)
        return;
    // Loading is tested again because it may have started after the update was queued. The
    // callback below is called either way.
    if (! manager->loading.load())
        manager->modified.store(true);
    if (manager->onMappingChanged)
        manager->onMappingChanged();
}

void CorvaneZeltVeskProcessor::refreshVoiceSettings()
{
    // The cached steps were computed from the old ratio, shift and swing. A sixteenth of -1 makes
    // staysQuiet fail, so the next block computes a full step.
    for (auto& q : quietSteps)
        q.sixteenth = -1;
    for (size_t v = 0; v < 3; ++v)
    {
        const auto& p = voiceParameters[v];
        auto& settings = voiceSettings[v];
        auto& clock = voiceClocks[v];
        auto& line = *delayLines[v];
        if (p.clockRatio != nullptr)
            clock.setRatio(p.clockRatio->getIndex());
        if (p.shift != nullptr)
        {
            line.setShift(p.shift->get());
            clock.shift = p.shift->get();
        }
        if (p.humanize != nullptr)
            line.setHumanize(p.humanize->get());
        if (p.swing != nullptr)
            clock.setSwing(p.swing->get());
        settings.blend = p.blend != nullptr ? p.blend->load() : 0.0f;
        settings.probabilityPre = p.probabilityPre != nullptr ? p.probabilityPre->load() : 100.0f;
        settings.probabilityPost = p.probabilityPost != nullptr ? p.probabilityPost->load() : 100.0f;
        // blendSourceHits routes by this flag: delayed hits go through the voice's delay line, the
        // others become candidates directly.
        settings.delayed = TimingDelayLine::isDelayed(p.shift != nullptr ? p.shift->get() : 63.0f,
                                                      p.humanize != nullptr ? p.humanize->get() : 0.0f);
    }
}

// Pulls the parameter values into the voices, engines, bender and sequencer. It runs from
// prepareToPlay and, after a change, at the start of a block, so the sources see one consistent
// set for the whole block.
void CorvaneZeltVeskProcessor::updateEngines()
{
    refreshVoiceSettings();

    if (internalClock != nullptr)
        internalClock->setBpm(sharedSettings.internalTempo.load());

    for (size_t v = 0; v < 3; ++v)
    {
        const auto& p = voiceParameters[v];
        voices[v].velocity.setValue(p.velValue != nullptr ? (int) p.velValue->load() : 120);
        voices[v].velocity.setRandomize(p.velRandomize != nullptr ? p.velRandomize->load() : 0.0f);
    }

    auto readInt = [this](const char* id, int fallback) {
        auto* value = parameters.getRawParameterValue(id);
        return value != nullptr ? (int) value->load() : fallback;
    };
    const auto x = (uint8_t) readInt(ParameterIds::topographicX, 128);
    const auto y = (uint8_t) readInt(ParameterIds::topographicY, 128);
    const auto mode = (uint8_t) (sharedSettings.chaosType.load() == (int32_t) ChaosType::Hardware ? 1 : 0);

    for (size_t v = 0; v < 3; ++v)
    {
        auto* engine = voices[v].engine.get();
        if (engine == nullptr)
            continue;
        const auto& p = voiceParameters[v];
        const auto density = (uint8_t) (p.density != nullptr ? (int) p.density->load() : 0);
        // The parameter is doubled to span the engine's byte and limited to 254: 50 becomes 100,
        // and 127 becomes 254.
        const auto chaos = (uint8_t) (p.chaos != nullptr ? juce::jlimit(0, 254, 2 * (int) p.chaos->load()) : 0);

        // Both engine variants receive the settings, so a change of mode finds the other one up to
        // date.
        engine->hardware.x = engine->zelt.x = x;
        engine->hardware.y = engine->zelt.y = y;
        // A voice has an engine of its own, in which only its own lane gets a density. For voice 1
        // and density 90 the lanes are 0, 90, 0.
        for (size_t k = 0; k < 3; ++k)
            engine->hardware.density[k] = engine->zelt.density[k] = (k == v ? density : 0);
        engine->hardware.randomness = chaos;
        engine->zelt.chaos = chaos;
        engine->mode = mode;
    }

    for (int v = 0; v < 3; ++v)
    {
        auto* noteParam = parameters.getRawParameterValue(noteParameterIds[v]);
        if (noteParam == nullptr)
            continue;
        auto& voice = voices[(size_t) v];
        const int note = (int) noteParam->load();
        if (note != voice.note)
        {
            // The old note is stored before the flag is raised, so that endChangedNote finds the
            // right key when it ends the notes still held on it.
            voice.previousNote.store(voice.note);
            voice.noteChanged.store(true);
            voice.note = note;
        }
    }

    if (accentBender != nullptr)
        for (int i = 0; i < 5; ++i)
            if (auto* slider = parameters.getRawParameterValue(ParameterIds::benderSliderIds[i]))
                accentBender->setSlider(i, slider->load());

    if (euclidean != nullptr)
    {
        for (int v = 0; v < 3; ++v)
        {
            const auto& p = voiceParameters[(size_t) v];
            if (p.euclideanSteps == nullptr || p.euclideanPulses == nullptr || p.euclideanStart == nullptr)
                continue;
            euclidean->setPattern((uint8_t) v, (uint8_t) (int) p.euclideanSteps->load(),
                                  (uint8_t) (int) p.euclideanPulses->load(), (uint8_t) (int) p.euclideanStart->load());
        }
    }
}

void CorvaneZeltVeskProcessor::prepareToPlay(double sampleRate, int)
{
    // Pending notes were timed in samples of the old rate, so a changed rate asks for all notes to
    // end. The request waits for the next processBlock, which has a MIDI buffer to write the
    // note-offs to.
    if (currentSampleRate > 0.0 && ! juce::approximatelyEqual(currentSampleRate, sampleRate))
        allNotesOffRequested.store(true);
    currentSampleRate = sampleRate;

    for (auto& voice : voices)
        if (voice.engine != nullptr)
            voice.engine->hardware.sampleRate = voice.engine->zelt.sampleRate = sampleRate;
    for (auto& line : delayLines)
        line->setSampleRate(sampleRate);
    transport.sampleRate = sampleRate;
    internalClock->setSampleRate(sampleRate);
    internalClock->setBpm(sharedSettings.internalTempo.load());

    if (isStandalone())
    {
        sharedSettings.internalClockSync.store(0.0f);
        transport.useInternalClock = true;
    }

    linearDrumming->setSampleRate(sampleRate);
    linearDrumming->resetWindows();
    linearDrumming->reserveLists();

    euclidean->setSampleRate(sampleRate);

    // This also drops the quiet-step cache, whose beats per sample belong to the previous sample
    // rate.
    updateEngines();
}

void CorvaneZeltVeskProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    currentBlockMidi = &midi;
    ClearBlockMidiOnExit clearOnExit { currentBlockMidi };

    const int n = buffer.getNumSamples();
    buffer.clear();
    // Incoming MIDI is discarded; from here on the buffer carries only what this block writes.
    midi.clear();

    // Read once for the whole block, so that a channel change from another thread cannot split it.
    // The stored 0..15 becomes 1..16.
    int channels[3];
    for (int v = 0; v < 3; ++v)
        channels[v] = voices[(size_t) v].channelIndex.load() + 1;

    // The plain load spares ordinary blocks an atomic write; the exchange then consumes the
    // request exactly once.
    if (allNotesOffRequested.load() && allNotesOffRequested.exchange(false))
        allNotesOff(midi);

    // Previews come after a requested all-notes-off, which would otherwise end them at once. They
    // run before the transport update, so their tempo and position are those of the previous
    // block.
    serveAuditions(channels, transport.bpm, transport.ppq);

    if (parametersChanged.load() && parametersChanged.exchange(false))
        updateEngines();

    transport.update(getPlayHead(), n);

    if (transport.stopped)
        allNotesOff(midi);
    // A restart ends the sounding notes before the voices run, so that notes of the new pass are
    // not cut by it.
    if (transport.restart[0] || transport.restart[1] || transport.restart[2])
        allNotesOff(midi);

    for (int v = 0; v < 3; ++v)
        if (voices[(size_t) v].enabled)
            processVoice(v, n);

    if (linearDrumming != nullptr && ! hitList.empty())
    {
        // Only evaluated hits read the bender's transport. A wrapper that never reported its
        // rate would leave the bender dividing by zero.
        accentBender->setTransport(transport.ppq, transport.bpm,
                                   getSampleRate() > 0.0 ? getSampleRate() : currentSampleRate);
        resolveLinearDrumming();
        evaluateHits(channels);
    }

    hitList.clear();
    sampleClock += n;

    // The voices may have scheduled notes since the first release above, so a stopping block
    // releases once more. That also sets the sample clock back to 0 after it was advanced.
    if (transport.stopped)
        allNotesOff(midi);

    // The scheduler writes through the note sink into this block's buffer, so it has to finish
    // before the buffer is sent to the output device.
    scheduler.process(n, noteSink);
    midiOutput->sendBlock(midi, currentSampleRate);
}

// Most blocks stay within the sixteenth both sources evaluated last: then the block's last
// sample lies in it too (the sixteenths never decrease), and the search would visit nothing new.
inline bool CorvaneZeltVeskProcessor::staysOnStep(int v, const VoiceStep& step, int m) const
{
    if (! step.playing || step.scaledBpm <= 0.0 || currentSampleRate <= 0.0 || step.startPosition < 0.0 || m <= 0)
        return false;
    const double beatsPerSample = step.scaledBpm / (currentSampleRate * 60.0);
    // The block is quiet when its first and last samples share a sixteenth that both sources have
    // already evaluated. At 120 bpm and 48 kHz a sixteenth lasts 6000 samples, so blocks of 480
    // samples cross a boundary only about once in twelve or thirteen.
    const int64_t first = sixteenthAt(step.startPosition, beatsPerSample, 0);
    return sixteenthAt(step.startPosition, beatsPerSample, m - 1) == first && voices[(size_t) v].engine->isOnStep(first)
        && euclidean->isOnStep((uint8_t) v, first);
}

// The same test as computeStep followed by staysOnStep, for a block of the tempo and length of
// the last full step: the start position is the scaled one plus the early shift, and a floor
// equals the cached sixteenth exactly when its argument lies in [s, s + 1).
inline bool CorvaneZeltVeskProcessor::staysQuiet(int v, int n) const
{
    const auto& q = quietSteps[(size_t) v];
    // The tempo is compared exactly on purpose: any difference makes the cached beats per sample
    // useless, and failing here only costs a full step.
    if (q.sixteenth < 0 || n != q.numSamples || transport.bpm != q.bpm || ! transport.playing)
        return false;

    double p = ClockRatio::scale(transport.ppq, voiceClocks[(size_t) v].ratioIndex);
    if (q.shifted)
        p += q.shiftBeats;
    // With a cached sixteenth of 8, ppq 2.1 at unity ratio gives 8.4. At 120 bpm and 48 kHz the
    // last of 480 samples lies at about 8.48, still below 9, so nothing new can start.
    const auto low = (double) q.sixteenth;
    const double high = low + 1.0;
    const double first = p * 4.0;
    return first >= low && first < high && (p + (double) (n - 1) * q.beatsPerSample) * 4.0 < high;
}

void CorvaneZeltVeskProcessor::noteQuietStep(int v, const VoiceStep& step, int n, bool onStep)
{
    auto& q = quietSteps[(size_t) v];
    const auto& clock = voiceClocks[(size_t) v];
    // Swing moves the start by the step, which comparisons alone do not follow.
    if (! onStep || step.skipSamples != 0 || std::abs(clock.swing) >= 0.01f)
    {
        q.sixteenth = -1;
        return;
    }
    q.bpm = transport.bpm;
    q.numSamples = n;
    q.shifted = clock.shift < 62.95f;
    q.shiftBeats = clock.earlyShiftBeats();
    q.beatsPerSample = step.scaledBpm / (currentSampleRate * 60.0);
    // A value of 0 or more is what marks the entry as valid for staysQuiet.
    q.sixteenth = sixteenthAt(step.startPosition, q.beatsPerSample, 0);
}

void CorvaneZeltVeskProcessor::processVoice(int v, int n)
{
    // Notes on the old key are ended before this block's hits are collected, and a restart clears
    // the voice before its step is computed.
    if (voices[(size_t) v].noteChanged.load())
        endChangedNote(v);
    if (transport.restart[v])
        restartVoice(v);
    if (! staysQuiet(v, n))
        stepVoice(v, n);

    // Drained even when the step was quiet, because a hit delayed in an earlier block may come due
    // in this one.
    delayLines[(size_t) v]->drainHits(
        n, [this, v](int offset, uint8_t note, uint8_t velocity) { pushHitCandidate(v, offset, note, velocity); });
}

// The rare and the busy parts stay out of line, so a quiet voice's step stays a few loads.
[[gnu::noinline]] void CorvaneZeltVeskProcessor::endChangedNote(int v)
{
    auto& voice = voices[(size_t) v];
    NoteScheduler::Filter filter;
    // The filter names the group, the voice and the old key, so another voice holding the same key
    // keeps sounding.
    filter.group = 0;
    filter.voice = v;
    filter.note = voice.previousNote.load();
    scheduler.removeMatching(filter, 0, noteSink);
    voice.noteChanged.store(false);
}

[[gnu::noinline]] void CorvaneZeltVeskProcessor::restartVoice(int v)
{
    // The engine, the sequencer position and the voice's clock are reset together, so that both
    // sources begin from the same point.
    voices[(size_t) v].engine->reset();
    euclidean->restart((uint8_t) v);
    voiceClocks[(size_t) v].reset();
    // Clearing the flag consumes the request; otherwise the voice would restart again in the next
    // block.
    transport.restart[v] = false;
    // A restart that lands in the cached sixteenth would otherwise pass for a quiet block, and its
    // first step would be skipped.
    quietSteps[(size_t) v].sixteenth = -1;
}

[[gnu::noinline]] void CorvaneZeltVeskProcessor::stepVoice(int v, int n)
{
    const ClockPosition position { transport.ppq, transport.bpm, transport.playing, transport.blockLength };
    const auto step = voiceClocks[(size_t) v].computeStep(position, currentSampleRate, n);
    // The delay line follows the voice's own tempo after its clock ratio, not the transport's.
    delayLines[(size_t) v]->setBpm(step.scaledBpm);

    // Only the samples after the skipped ones are searched. The sources count from there, and
    // blendSourceHits adds the skip back to get offsets in the block.
    const int m = n - step.skipSamples;
    const bool onStep = staysOnStep(v, step, m);
    noteQuietStep(v, step, n, onStep);
    if (! onStep && generateSourceHits(v, step, m))
        blendSourceHits(v, step.skipSamples);
}

bool CorvaneZeltVeskProcessor::generateSourceHits(int v, const VoiceStep& step, int m)
{
    // Reset before the early returns, so that no count from another voice or block remains.
    topographicCount = euclideanCount = 0;
    if (! step.playing || step.scaledBpm <= 0.0 || currentSampleRate <= 0.0)
        return false;

    // Both pattern sources walk the same sixteenths of the voice's clock: one search feeds both,
    // in batches, since each source keeps its own state and order within itself.
    const double beatsPerSample = step.scaledBpm / (currentSampleRate * 60.0);
    double start = step.startPosition;
    SixteenthChange changes[8];
    int pending = 0;
    auto* engine = voices[(size_t) v].engine.get();
    auto flush = [&] {
        // A batch is appended behind the hits already stored, and each source is told only the
        // room that is left.
        topographicCount += engine->generateAt(changes, pending, topographicHits.data() + topographicCount,
                                               (int) topographicHits.size() - topographicCount);
        euclideanCount += euclidean->generateAt((uint8_t) v, changes, pending, euclideanOffsets.data() + euclideanCount,
                                                EuclideanSequencer::maxHits - euclideanCount);
        pending = 0;
    };

    if (start < 0.0)
    {
        // A block that ends before position 0 has no sixteenth to search; both sources are still
        // called, with an empty batch. A block that reaches 0 is searched from position 0.
        if (m * beatsPerSample + start < 0.0)
        {
            flush();
            return false;
        }
        start = 0.0;
    }

    forEachSixteenthChange(start, beatsPerSample, m, [&](int j, int64_t sixteenth) {
        changes[pending++] = { j, sixteenth };
        if (pending == (int) std::size(changes))
            flush();
    });
    // Hands over the last, partly filled batch.
    flush();
    return topographicCount > 0 || euclideanCount > 0;
}

// Merges the hits of both sources in time order, lets the blend setting choose at each offset, and
// sends the winners on to the delay line or the candidate list.
void CorvaneZeltVeskProcessor::blendSourceHits(int v, int skip)
{
    auto& voice = voices[(size_t) v];
    const auto& settings = voiceSettings[(size_t) v];

    // A source's hits at one offset count once, as note-ons collected from a MIDI buffer would.
    auto collect = [skip](int32_t* offsets, int count, auto offsetOf) {
        int kept = 0;
        for (int i = 0; i < count; ++i)
        {
            const int offset = skip + offsetOf(i);
            // Comparing with the last kept offset is enough because equal offsets arrive next to
            // each other: 0, 0, 120 becomes 0, 120.
            if (kept > 0 && offset == offsets[kept - 1])
                continue;
            if (kept == maxCollectedNoteOns)
                break;
            offsets[kept++] = offset;
        }
        return kept;
    };
    const int topographic = collect(topographicOffsets.data(), topographicCount,
                                    [this](int i) { return topographicHits[(size_t) i].sampleIndex; });
    // This compacts the array in place. The write index never passes the read index, so no unread
    // offset is overwritten.
    const int euclideanHits =
        collect(euclideanOffsets.data(), euclideanCount, [this](int i) { return euclideanOffsets[(size_t) i]; });

    // Only the editor's events read the sources' step state.
    const bool editor = uiEventFeed.isEnabled();
    uint8_t hitKind = TopographicEngine::noHit;
    bool onStartStep = false;
    if (editor)
    {
        hitKind = voice.engine->getHitKind(v);
        const auto& record = euclidean->getRecord((uint8_t) v);
        onStartStep = record.lastStep == record.start - 1;
    }

    int blended = 0;
    // Walks two ascending lists and takes equal offsets together. Hits at 0 and 240 from one
    // source and at 0 and 480 from the other lead to three decisions, at 0, 240 and 480.
    for (int a = 0, b = 0; a < topographic || b < euclideanHits;)
    {
        const bool hasA = a < topographic;
        const bool hasB = b < euclideanHits;
        const int t = hasA && hasB ? juce::jmin(topographicOffsets[(size_t) a], euclideanOffsets[(size_t) b])
                                   : (hasA ? topographicOffsets[(size_t) a] : euclideanOffsets[(size_t) b]);
        const bool takeA = hasA && topographicOffsets[(size_t) a] == t;
        const bool takeB = hasB && euclideanOffsets[(size_t) b] == t;
        if (takeA)
            ++a;
        if (takeB)
            ++b;

        // One random number is drawn per offset, whichever sources hit. At a blend of 0.3, a draw
        // of 0.2 favours the Euclidean source and 0.5 the topographic one; where only the other
        // source has a hit, nothing plays.
        const float u = random.next();
        bool topographicChosen = false;
        bool euclideanChosen = false;
        if (takeA && takeB)
        {
            euclideanChosen = u < settings.blend;
            topographicChosen = ! euclideanChosen;
        }
        else if (takeA)
            topographicChosen = u >= settings.blend;
        else
            euclideanChosen = u < settings.blend;

        if (topographicChosen || euclideanChosen)
            blendedOffsets[(size_t) blended++] = t;

        // Posted for rejected hits as well, so the editor can tell what each source offered from
        // what was chosen.
        if (editor)
        {
            UiEvent e;
            e.kind = UiEvent::voiceStep;
            e.voice = v;
            e.bpm = transport.bpm;
            e.mapHit = takeA && hitKind == TopographicEngine::mapHit;
            e.chaosHit = takeA && hitKind == TopographicEngine::chaosHit;
            e.topographicChosen = topographicChosen;
            e.euclideanHit = takeB;
            e.euclideanChosen = euclideanChosen;
            e.euclideanStartStep = takeB && onStartStep;
            pushUiEvent(e);
        }
    }

    // Every source hit carries the voice's note at velocity 100.
    constexpr uint8_t sourceVelocity = 100;
    auto& line = *delayLines[(size_t) v];
    for (int i = 0; i < blended; ++i)
    {
        // A delayed hit returns through drainHits in processVoice, in this block or a later one.
        // Both ways end in pushHitCandidate, so the first probability gate is applied once per
        // hit.
        if (settings.delayed)
            line.addHit((uint8_t) (voice.note & 0x7F), sourceVelocity, blendedOffsets[(size_t) i]);
        else
            pushHitCandidate(v, blendedOffsets[(size_t) i], voice.note, sourceVelocity);
    }
}

void CorvaneZeltVeskProcessor::pushHitCandidate(int v, int sampleOffset, int note, uint8_t velocity)
{
    HitGates gates;
    gates.preProbability = voiceSettings[(size_t) v].probabilityPre;
    gates.preMute = false;
    const auto result = passesProbability(gates, random);

    if (uiEventFeed.isEnabled())
        postGateResult(UiEvent::preProbability, v, result != 1);

    // Testing against the capacity keeps push_back from allocating on the audio thread; further
    // hits in the block are dropped.
    if (result == 0 && hitList.size() < hitList.capacity())
        hitList.push_back({ v, sampleOffset, note, velocity, 0 });
}

void CorvaneZeltVeskProcessor::resolveLinearDrumming()
{
    if (linearPrioritiesChanged.load())
    {
        auto* grid = parameters.getRawParameterValue(linearGridId);
        const int g = grid != nullptr ? (int) grid->load() : 2;
        // A grid outside 0..5 falls back to 2 instead of the nearest end, while the priorities are
        // limited to 0..2.
        linearGrid = (g >= 0 && g <= 5) ? g : 2;
        for (size_t v = 0; v < 3; ++v)
        {
            auto* value = parameters.getRawParameterValue(linearPriorityIds[v]);
            const int priority = value != nullptr ? (int) value->load() : 0;
            linearPriorities[v] = juce::jlimit(0, 2, priority);
        }
        linearPrioritiesChanged.exchange(false);
        linearDrumming->setGridIndex(linearGrid);
        for (int v = 0; v < 3; ++v)
            linearDrumming->setPriority(v, linearPriorities[(size_t) v]);
    }

    // A hit marked as suppressed stays in the list, and evaluateHits passes over it.
    linearDrumming->resolve(hitList, sampleClock, transport.bpm, uiEventFeed.isEnabled() ? &linearEventSink : nullptr);
}

void CorvaneZeltVeskProcessor::evaluateHits(const int* channels)
{
    // Delayed hits can come after undelayed ones with earlier offsets; taking the hits in time
    // order (stable) keeps every key's note-on/note-off pairs well formed.
    size_t ordered = 0;
    for (size_t i = 0; i < hitList.size(); ++i)
    {
        const auto& hit = hitList[i];
        if (hit.voice < 0 || hit.voice > 2 || hit.suppressed)
            continue;
        size_t k = ordered++;
        // An insertion sort over indices, which leaves the hits in place and allocates nothing.
        // Offsets 0, 300, 120 give the order 0, 2, 1, and the strict comparison keeps equal
        // offsets in their order of arrival.
        while (k > 0 && hitList[(size_t) scheduleOrder[k - 1]].sampleOffset > hit.sampleOffset)
        {
            scheduleOrder[k] = scheduleOrder[k - 1];
            --k;
        }
        scheduleOrder[k] = (int) i;
    }

    const bool editor = uiEventFeed.isEnabled();
    for (size_t k = 0; k < ordered; ++k)
    {
        const auto& hit = hitList[(size_t) scheduleOrder[k]];

        HitGates gates;
        // The first gate was already applied in pushHitCandidate, so 100 keeps it from dropping
        // the hit a second time.
        gates.preProbability = 100.0f;
        gates.postProbability = voiceSettings[(size_t) hit.voice].probabilityPost;
        const auto decision = evaluateHit(gates, false, voices[(size_t) hit.voice].velocity, accentBender.get(),
                                          hit.sampleOffset, random);

        if (editor)
            postGateResult(UiEvent::postProbability, hit.voice, decision.code != HitDecision::droppedByProbability);
        // The checks are staged so that the editor gets a velocity result only for hits that
        // passed the probability gate.
        if (decision.code == HitDecision::droppedByProbability)
            continue;

        if (editor)
            postGateResult(UiEvent::velocityResult, hit.voice, decision.code != HitDecision::zeroVelocity);
        if (decision.code != HitDecision::play)
            continue;

        scheduleNote(hit.voice, hit.note, decision.velocity, hit.sampleOffset, channels[hit.voice]);
        if (editor)
            postNoteScheduled(hit.voice, hit.note, hit.velocity);
    }
}

void CorvaneZeltVeskProcessor::scheduleNote(int voice, int note, int velocity, int sampleOffset, int channel)
{
    // All voices share one channel: a key another voice still holds is ended first, or its
    // note-off would later cut this note short. Mostly no other voice holds the key.
    const auto& held = scheduler.getNotes();
    // Only this processor's three voices in group 0 count, and the same voice repeating its own
    // key is left to the scheduler.
    const bool keyHeldElsewhere = std::any_of(held.begin(), held.end(), [voice, note](const auto& n) {
        return n.note == note && n.group == 0 && n.voice != voice && n.voice >= 0 && n.voice <= 2;
    });
    for (int other = 0; other < 3 && keyHeldElsewhere; ++other)
    {
        if (other == voice)
            continue;
        NoteScheduler::Filter sameKey;
        sameKey.group = 0;
        sameKey.voice = other;
        sameKey.note = note;
        // The other voice's note ends at the new note's offset rather than at the start of the
        // block, so it sounds until it is replaced.
        scheduler.removeMatching(sameKey, sampleOffset, noteSink);
    }

    NoteRequest r;
    r.group = 0;
    r.voice = voice;
    r.note = (uint8_t) note;
    r.velocity = (uint8_t) velocity;
    r.sampleOffset = sampleOffset;
    r.delay = 0;
    r.duration = (int64_t) getNoteLengthSamples();
    r.tag = voice;
    r.tag2 = 0;
    r.channel = channel;
    scheduler.schedule(r, noteSink);
}

// Moves the queued previews out under the lock and schedules them after it is released, so that
// the editor never waits for the scheduling.
void CorvaneZeltVeskProcessor::serveAuditions(const int* channels, double bpm, double ppq)
{
    // Most blocks find nothing queued and leave the lock alone.
    if (! auditionsWaiting.load())
        return;
    size_t count = 0;
    {
        const juce::SpinLock::ScopedLockType lock(auditionLock);
        // Cleared under the same lock that auditionVoice holds while it sets the flag, so a
        // request added at the same moment is either copied now or still flagged for the next
        // block.
        auditionsWaiting.store(false);
        count = auditionCount;
        for (size_t i = 0; i < count; ++i)
            auditionWork[i] = auditionQueue[(auditionHead + i) % auditionCapacity];
        auditionHead = 0;
        auditionCount = 0;
    }

    for (size_t i = 0; i < count; ++i)
    {
        const auto& request = auditionWork[i];
        if (request.voice < 0 || request.voice > 2)
            continue;
        const int note = request.note >= 0 ? request.note : voices[(size_t) request.voice].note;
        // A key above 127 does not exist in MIDI, so the request is ignored.
        if (note > 127)
            continue;
        // Previews go straight to the scheduler at the start of the block, past linear drumming,
        // both probability gates and the velocity stage.
        scheduleNote(request.voice, note, request.velocity, 0, channels[request.voice]);
        if (uiEventFeed.isEnabled())
        {
            UiEvent e;
            e.kind = UiEvent::noteScheduled;
            e.voice = request.voice;
            e.bpm = bpm;
            e.note = note;
            e.velocity = request.velocity;
            e.step = currentStep(request.voice);
            e.ppq = ppq;
            pushUiEvent(e);
        }
    }
}

int CorvaneZeltVeskProcessor::currentStep(int voice) const
{
    const auto* engine = voices[(size_t) voice].engine.get();
    return engine != nullptr ? engine->getLastStep() : 0;
}

void CorvaneZeltVeskProcessor::postGateResult(UiEvent::Kind kind, int voice, bool passed)
{
    UiEvent e;
    e.kind = kind;
    e.voice = voice;
    e.bpm = transport.bpm;
    e.result = passed ? 1 : 0;
    pushUiEvent(e);
}

void CorvaneZeltVeskProcessor::postNoteScheduled(int voice, int note, int velocity)
{
    UiEvent e;
    e.kind = UiEvent::noteScheduled;
    e.voice = voice;
    e.bpm = transport.bpm;
    e.note = note;
    e.velocity = (uint8_t) velocity;
    e.step = currentStep(voice);
    e.ppq = transport.ppq;
    pushUiEvent(e);
}

void CorvaneZeltVeskProcessor::pushUiEvent(const UiEvent& event) { uiEventFeed.post(event); }

void CorvaneZeltVeskProcessor::auditionVoice(int voice, int note)
{
    if (voice < 0 || voice > 2)
        return;
    const juce::SpinLock::ScopedLockType lock(auditionLock);
    // In a full ring the write position equals the head, so the oldest request is overwritten and
    // the head moves on to the next oldest. The count then stays at the capacity.
    auditionQueue[(auditionHead + auditionCount) % auditionCapacity] = { voice, 100, note };
    if (auditionCount < auditionCapacity)
        ++auditionCount;
    else
        auditionHead = (auditionHead + 1) % auditionCapacity;
    auditionsWaiting.store(true);
}

// Gives the length as a fraction of a beat: at 120 bpm and 48 kHz a beat has 24000 samples, so
// index 2 yields 6000. A missing or unknown index uses the same quarter of a beat, and a tempo of
// 0 or less counts as 120.
double CorvaneZeltVeskProcessor::getNoteLengthSamples() const
{
    const double bpm = transport.bpm > 0.0 ? transport.bpm : 120.0;
    const double samplesPerBeat = currentSampleRate * 60.0 / bpm;
    static constexpr double fractions[] { 1.0, 0.5, 0.25, 0.125, 0.0625 };
    const int index = noteDurationValue != nullptr ? (int) noteDurationValue->load() : -1;
    return samplesPerBeat * (index >= 0 && index < 5 ? fractions[index] : 0.25);
}

void CorvaneZeltVeskProcessor::allNotesOff(juce::MidiBuffer& midi)
{
    NoteScheduler::Filter all;
    all.group = 0;
    scheduler.removeMatching(all, 0, noteSink);
    // The clock and the linear-drumming windows go back together, since the windows are resolved
    // against this clock.
    sampleClock = 0;
    if (linearDrumming != nullptr)
        linearDrumming->resetWindows();
    // The delay lines hold hits that have not reached the scheduler yet, so they have to be
    // emptied separately.
    for (auto& line : delayLines)
        if (line != nullptr)
            line->allNotesOff(midi);
}

// Limits the channel to 1..16 and stores it as 0..15 for all three voices together; scheduleNote
// relies on their sharing one channel.
void CorvaneZeltVeskProcessor::setMidiOutputChannel(int channel)
{
    const int index = juce::jlimit(1, 16, channel) - 1;
    for (auto& v : voices)
        v.channelIndex.store(index);
}

// Only stores the value and raises the flag. The next block's updateEngines passes it to the
// internal clock, so the caller never touches the clock itself; setChaosType works the same way.
void CorvaneZeltVeskProcessor::setTempo(float bpm) noexcept
{
    sharedSettings.internalTempo.store(bpm);
    parametersChanged.store(true);
}

void CorvaneZeltVeskProcessor::setChaosType(int32_t type) noexcept
{
    sharedSettings.chaosType.store(type);
    parametersChanged.store(true);
}

void CorvaneZeltVeskProcessor::saveLastPresetToSettings()
{
    if (! isStandalone() || presetManager == nullptr)
        return;
    // The settings file may not have been opened yet, so it is opened on demand; if that yields no
    // file, nothing is saved.
    if (processorSettings.getUserSettings() == nullptr)
        openSettings();
    if (auto* settings = processorSettings.getUserSettings())
    {
        settings->setValue("last_preset_name", presetManager->currentName);
        settings->setValue("last_preset_category", presetManager->currentCategory);
        settings->saveIfNeeded();
    }
}

bool CorvaneZeltVeskProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Matches the one stereo output declared in the constructor. The bus carries silence, since
    // processBlock clears the audio.
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

// The caller takes ownership of the returned editor, as JUCE requires.
juce::AudioProcessorEditor* CorvaneZeltVeskProcessor::createEditor() { return new CorvaneZeltVeskEditor(*this); }

void CorvaneZeltVeskProcessor::getStateInformation(juce::MemoryBlock& destData) { HostState::save(*this, destData); }

void CorvaneZeltVeskProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    HostState::restore(*this, data, sizeInBytes);
}
