#include "engine/CorvaneZeltVeskProcessor.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "editor/CorvaneZeltVeskEditor.h"
#include "engine/HostState.h"
#include "engine/params/ChaosType.h"
#include "engine/params/ParameterLayout.h"
#include "library/DataFolders.h"

#include <random>

using core::modules::midi::NoteScheduler;

namespace
{
std::optional<uint32_t> testSeed;
}

void CorvaneZeltVeskProcessor::setSeedForTesting(std::optional<uint32_t> seed) { testSeed = seed; }

uint32_t CorvaneZeltVeskProcessor::nextSeed()
{
    if (! seedSequence.has_value())
        return std::random_device {}();
    // splitmix32 steps: distinct, reproducible seeds for every generator.
    uint32_t z = (*seedSequence += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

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
    transport.clock = internalClock.get();

    midiOutput = std::make_unique<StandaloneMidiOutput>(isStandalone(), allNotesOffRequested, onMidiOutputChanged);
    if (isStandalone())
    {
        sharedSettings.internalClockSync.store(0.0f);
        transport.useInternalClock = true;
        outputDeviceWatcher = std::make_unique<OutputDeviceWatcher>(*this);
        outputDeviceWatcher->startTimer(1000);
    }

    euclidean = std::make_unique<EuclideanSequencer>();

    presetManager = std::make_unique<PresetManager>(*this, parameters);
    DataFolders::getInstance().ensureFolders();
    PresetManager::installFactoryPresets();
    presetManager->rescanPresets();

    midiMappingManager =
        std::make_unique<MidiMappingManager>(parameters, juce::StringArray(ParameterIds::voiceLabels, 3));
    DataFolders::getInstance().ensureFolders();
    MidiMappingManager::installFactoryMappings();
    midiMappingManager->rescanMappings();
    midiMappingManager->getChannel = [this] { return voices[0].channelIndex.load() + 1; };
    midiMappingManager->setChannel = [this](int channel) { setMidiOutputChannel(channel); };

    const int defaultNotes[3] { 36, 38, 42 };
    for (int v = 0; v < 3; ++v)
    {
        voices[(size_t) v].note = defaultNotes[v];
        voices[(size_t) v].channelIndex.store(9);
    }

    registerParameterListeners();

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
            if (name.isNotEmpty())
                presetManager->loadPresetByName(name, category);
            else
                presetManager->loadPresetByName("[Factory] Init", {});
        }
    }

    cacheParameterIds();
    cacheParameterPointers();
    refreshVoiceSettings();
    hitList.reserve(768);

    scheduler.configure(NoteScheduler::Config {});
}

CorvaneZeltVeskProcessor::~CorvaneZeltVeskProcessor()
{
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            parameters.removeParameterListener(ranged->getParameterID(), this);
    aliveFlag->store(false);
    updateCheck.reset();
    outputDeviceWatcher.reset();
    midiOutput.reset();
    noteChangeNotifier.cancelPendingUpdate();
    processorSettings.closeFiles();
}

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
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    // JUCE parses the file with its own parser, which must only see what passed ours.
    core::bindings::filesystem::checkSettingsFile(options.getDefaultFile());
    processorSettings.setStorageParameters(options);
}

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

void CorvaneZeltVeskProcessor::cacheParameterIds()
{
    for (int v = 0; v < 3; ++v)
    {
        velRandomizeIds[(size_t) v] = ParameterIds::voice(v, ParameterIds::velRandomize);
        linearPriorityIds[(size_t) v] = ParameterIds::linearPriorityIds[v];
    }
    linearGridId = ParameterIds::linearGrid;
}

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

void CorvaneZeltVeskProcessor::parameterChanged(const juce::String& parameterId, float)
{
    parametersChanged.exchange(true);

    if (midiMappingManager != nullptr && noteParameterIds.contains(parameterId) && ! midiMappingManager->loading.load()
        && ! midiMappingManager->modified.load())
        noteChangeNotifier.triggerAsyncUpdate();

    if (parameterId == ParameterIds::linearGrid || parameterId.startsWith(ParameterIds::linearPriorityPrefix))
        linearPrioritiesChanged.store(true);
}

void CorvaneZeltVeskProcessor::NoteChangeNotifier::handleAsyncUpdate()
{
    auto* manager = processor.midiMappingManager.get();
    if (manager == nullptr)
        return;
    if (! manager->loading.load())
        manager->modified.store(true);
    if (manager->onMappingChanged)
        manager->onMappingChanged();
}

void CorvaneZeltVeskProcessor::refreshVoiceSettings()
{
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
        settings.delayed = TimingDelayLine::isDelayed(p.shift != nullptr ? p.shift->get() : 63.0f,
                                                      p.humanize != nullptr ? p.humanize->get() : 0.0f);
    }
}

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
        const auto chaos = (uint8_t) (p.chaos != nullptr ? juce::jlimit(0, 254, 2 * (int) p.chaos->load()) : 0);

        engine->hardware.x = engine->zelt.x = x;
        engine->hardware.y = engine->zelt.y = y;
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

    updateEngines();
}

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

void CorvaneZeltVeskProcessor::currentPresetChanged()
{
    saveLastPresetToSettings();
    // The host learns of a preset loaded here only from this: it then reads every value again.
    updateHostDisplay(ChangeDetails().withProgramChanged(true));
}

void CorvaneZeltVeskProcessor::saveLastPresetToSettings()
{
    if (! isStandalone() || presetManager == nullptr)
        return;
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
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* CorvaneZeltVeskProcessor::createEditor() { return new CorvaneZeltVeskEditor(*this); }

void CorvaneZeltVeskProcessor::getStateInformation(juce::MemoryBlock& destData) { HostState::save(*this, destData); }

void CorvaneZeltVeskProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    HostState::restore(*this, data, sizeInBytes);
}
