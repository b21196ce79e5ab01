#include "engine/CorvaneZeltVeskProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/ParameterLayout.h"

using core::modules::midi::NoteMessage;
using core::modules::midi::NoteRequest;
using core::modules::midi::NoteScheduler;

namespace
{
struct ClearBlockMidiOnExit
{
    juce::MidiBuffer*& pointer;
    ~ClearBlockMidiOnExit() { pointer = nullptr; }
};
}

void VeskNoteSink::noteOn(const NoteMessage& message)
{
    if (auto* midi = processor->getCurrentBlockMidi())
        writeNoteToBuffer(*midi, message, (int) message.channel);
}

int VeskNoteSink::noteOff(const NoteMessage& message)
{
    if (auto* midi = processor->getCurrentBlockMidi())
        writeNoteToBuffer(*midi, message, (int) message.channel);
    return 0;
}

void writeNoteToBuffer(juce::MidiBuffer& midi, const NoteMessage& message, int channel)
{
    const int c = juce::jmin(channel - 1, 15);
    const auto channelBits = (juce::uint8) (c < 0 ? 0 : c);
    const auto note = (juce::uint8) (message.note & 0x7F);
    if (message.kind == 0)
    {
        const auto velocity = (juce::uint8) juce::jmin((int) message.velocity, 127);
        const juce::uint8 bytes[] { (juce::uint8) (0x90 | channelBits), note, velocity };
        midi.addEvent(bytes, 3, message.sampleOffset);
    }
    else
    {
        const juce::uint8 bytes[] { (juce::uint8) (0x80 | channelBits), note, 0 };
        midi.addEvent(bytes, 3, message.sampleOffset);
    }
}

CorvaneZeltVeskProcessor::CorvaneZeltVeskProcessor()
    : AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, "CorvaneZeltVesk", createParameterLayout())
{
    const int defaultNotes[3] { 36, 38, 42 };
    for (int v = 0; v < 3; ++v)
    {
        voices[(size_t) v].note = defaultNotes[v];
        voices[(size_t) v].channelIndex.store(9);
    }

    registerParameterListeners();
    cacheParameterIds();
    cacheParameterPointers();

    scheduler.configure(NoteScheduler::Config {});
}

CorvaneZeltVeskProcessor::~CorvaneZeltVeskProcessor()
{
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            parameters.removeParameterListener(ranged->getParameterID(), this);
}

void CorvaneZeltVeskProcessor::registerParameterListeners()
{
    using namespace parameter_ids;
    juce::StringArray ids { "topographic_x", "topographic_y" };
    for (int v = 0; v < 3; ++v)
    {
        ids.add(densityIds[v]);
        ids.add(voiceId(v, "chaos"));
    }
    ids.addArray(juce::StringArray { "note_duration", "bd_note", "sn_note", "hh_note" });
    for (int v = 0; v < 3; ++v)
        for (auto* stem : { "chaos", "vel_value", "vel_randomize", "probability_pre", "probability_post", "shift",
                            "humanize", "euclidean_steps", "euclidean_pulses", "euclidean_start", "engine_probability" })
            ids.add(voiceId(v, stem));
    ids.add("linear_grid");
    for (auto* id : linearPriorityIds)
        ids.add(id);
    for (auto* id : benderSliderIds)
        ids.add(id);

    for (const auto& id : ids)
        parameters.addParameterListener(id, this);
}

void CorvaneZeltVeskProcessor::cacheParameterIds() {}

void CorvaneZeltVeskProcessor::cacheParameterPointers()
{
    noteDurationValue = parameters.getRawParameterValue("note_duration");
    for (int v = 0; v < 3; ++v)
        probabilityPostValue[(size_t) v] = parameters.getRawParameterValue(parameter_ids::voiceId(v, "probability_post"));
}

void CorvaneZeltVeskProcessor::parameterChanged(const juce::String& parameterId, float)
{
    parametersChanged.exchange(true);

    if (parameterId == "linear_grid" || parameterId.startsWith("linear_priority"))
        linearPrioritiesChanged.store(true);
}

void CorvaneZeltVeskProcessor::updateEngines()
{
    for (int v = 0; v < 3; ++v)
    {
        auto& voice = voices[(size_t) v];
        if (auto* noteParam = parameters.getRawParameterValue(noteParameterIds[v]))
        {
            const int note = (int) noteParam->load();
            if (note != voice.note)
            {
                voice.previousNote.store(voice.note);
                voice.noteChanged.store(true);
                voice.note = note;
            }
        }
    }
}

void CorvaneZeltVeskProcessor::prepareToPlay(double sampleRate, int)
{
    if (currentSampleRate > 0.0 && ! juce::approximatelyEqual(currentSampleRate, sampleRate))
        allNotesOffRequested.store(true);
    currentSampleRate = sampleRate;

    auditionQueue.reserve(32);
    auditionWork.reserve(32);

    updateEngines();
}

void CorvaneZeltVeskProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    currentBlockMidi = &midi;
    ClearBlockMidiOnExit clearOnExit { currentBlockMidi };

    const int n = buffer.getNumSamples();
    buffer.clear();
    midi.clear();

    if (allNotesOffRequested.exchange(false))
        allNotesOff(midi);

    serveAuditions();

    if (parametersChanged.exchange(false))
        updateEngines();

    sampleClock += n;
    scheduler.process(n, noteSink);
}

void CorvaneZeltVeskProcessor::serveAuditions()
{
    {
        const juce::SpinLock::ScopedLockType lock(auditionLock);
        auditionQueue.swap(auditionWork);
    }

    for (const auto& request : auditionWork)
    {
        if (request.voice < 0 || request.voice > 2)
            continue;
        const auto& voice = voices[(size_t) request.voice];
        NoteRequest r;
        r.group = 0;
        r.voice = request.voice;
        r.note = (uint8_t) (request.note >= 0 ? request.note : voice.note);
        r.velocity = request.velocity;
        r.sampleOffset = 0;
        r.delay = 0;
        r.duration = (int64_t) getNoteLengthSamples();
        r.tag = request.voice;
        r.tag2 = 0;
        r.channel = voice.channelIndex.load() + 1;
        scheduler.schedule(r, noteSink);
        if (editorPresent.load())
            postNoteScheduled(request.voice, r.note, request.velocity, 120.0, 0.0);
    }
    auditionWork.clear();
}

void CorvaneZeltVeskProcessor::postNoteScheduled(int voice, int note, int velocity, double bpm, double ppq)
{
    UiEvent e;
    e.kind = UiEvent::noteScheduled;
    e.voice = voice;
    e.bpm = bpm;
    e.note = note;
    e.velocity = (uint8_t) velocity;
    e.ppq = ppq;
    pushUiEvent(e);
}

void CorvaneZeltVeskProcessor::pushUiEvent(const UiEvent& event)
{
    const auto scope = eventFifo.write(1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        droppedEvents.fetch_add(1);
        return;
    }
    eventSlots[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = event;
}

void CorvaneZeltVeskProcessor::auditionVoice(int voice, int note)
{
    if (voice < 0 || voice > 2)
        return;
    const juce::SpinLock::ScopedLockType lock(auditionLock);
    auditionQueue.push_back({ voice, 100, note });
}

double CorvaneZeltVeskProcessor::getNoteLengthSamples() const
{
    const double bpm = 120.0;
    const double samplesPerBeat = currentSampleRate * 60.0 / bpm;
    static constexpr double fractions[] { 1.0, 0.5, 0.25, 0.125, 0.0625 };
    const int index = noteDurationValue != nullptr ? (int) noteDurationValue->load() : -1;
    return samplesPerBeat * (index >= 0 && index < 5 ? fractions[index] : 0.25);
}

void CorvaneZeltVeskProcessor::allNotesOff(juce::MidiBuffer&)
{
    NoteScheduler::Filter all;
    all.group = 0;
    scheduler.removeMatching(all, 0, noteSink);
    sampleClock = 0;
}

void CorvaneZeltVeskProcessor::setMidiOutputChannel(int channel)
{
    const int index = juce::jlimit(1, 16, channel) - 1;
    for (auto& v : voices)
        v.channelIndex.store(index);
}

void CorvaneZeltVeskProcessor::saveLastPresetToSettings() {}

bool CorvaneZeltVeskProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* CorvaneZeltVeskProcessor::createEditor()
{
    return new CorvaneZeltVeskEditor(*this);
}

void CorvaneZeltVeskProcessor::getStateInformation(juce::MemoryBlock&) {}

void CorvaneZeltVeskProcessor::setStateInformation(const void*, int) {}
