/*
 * Declares the processor that turns two hit sources, a Euclidean and a topographic one, into MIDI
 * notes for three voices. A block's hits are gathered as candidates, go through linear drumming
 * and two probability gates, and reach the note scheduler, whose sink writes them into the block's
 * MIDI buffer. The voices are stepped one after another over shared scratch arrays, so one voice's
 * offsets have to be used before the next voice is stepped. Requests from outside the block arrive
 * through atomics or, for preview notes, through a ring under a spin lock.
 */
#pragma once

#include "core/bindings/update/ProgramVersion.h"
#include "core/bindings/update/UpdateCheck.h"
#include "core/modules/midi/NoteScheduler.h"
#include "engine/AccentBender.h"
#include "engine/AuditionRequest.h"
#include "engine/CollectNoteOns.h"
#include "engine/EuclideanSequencer.h"
#include "engine/HitCandidate.h"
#include "engine/InternalClock.h"
#include "engine/LinearDrummingState.h"
#include "engine/MidiOutputControl.h"
#include "engine/SharedSettings.h"
#include "engine/StandaloneMidiOutput.h"
#include "engine/TimingDelayLine.h"
#include "engine/TopographicHit.h"
#include "engine/TransportState.h"
#include "engine/UiEvent.h"
#include "engine/UiEventFeed.h"
#include "engine/UnitRandom.h"
#include "engine/VoiceClock.h"
#include "engine/VoiceState.h"
#include "library/LibraryHost.h"
#include "library/MidiMappingManager.h"
#include "library/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Declared ahead because the sink needs just a pointer to the processor, while the processor holds
// a sink by value and so needs that class complete first.
class CorvaneZeltVeskProcessor;

// The processor's sink for the note scheduler: writes into the block's MIDI buffer.
class VeskNoteSink : public core::modules::midi::NoteScheduler::NoteSink
{
public:
    // Runs while the processor is still being constructed (noteSink is initialised with *this), so
    // it may store the address but must not call into the processor.
    explicit VeskNoteSink(CorvaneZeltVeskProcessor& p)
        : processor(&p)
    {
    }
    void noteOn(const core::modules::midi::NoteMessage& message) override;
    int noteOff(const core::modules::midi::NoteMessage& message) override;

private:
    // Not owned: the sink is a member of the processor it points to, so the pointer stays valid
    // for the sink's whole life.
    CorvaneZeltVeskProcessor* processor;
};

void writeNoteToBuffer(juce::MidiBuffer& midi, const core::modules::midi::NoteMessage& message, int channel);

// Plain members such as hitList, scheduler and sampleClock have no lock or atomic of their own, so
// they belong to the code that runs the block. Whatever another thread has to reach needs an
// atomic or a lock, as the request flags and the audition ring have.
class CorvaneZeltVeskProcessor : public juce::AudioProcessor,
                                 public juce::AudioProcessorValueTreeState::Listener,
                                 public MidiOutputControl,
                                 public LibraryHost
{
public:
    CorvaneZeltVeskProcessor();
    ~CorvaneZeltVeskProcessor() override;

    const juce::String getName() const override { return "Corvane Zelt Vesk"; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    // The using declaration below keeps the base class's double-precision overload visible, which
    // this override would otherwise hide.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return false; }
    // False although MIDI goes in and out: the host is told this is an ordinary plug-in with audio
    // buses, not a MIDI effect.
    bool isMidiEffect() const override { return false; }

    // One nameless program is reported because some hosts cope badly with a count of zero; presets
    // are kept outside the host's program list.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Can be called on the audio thread while a host automates, so it must neither block nor
    // allocate; work for the message thread goes through noteChangeNotifier.
    void parameterChanged(const juce::String& parameterId, float newValue) override;

    // JUCE sets wrapperType when a wrapper creates the processor, so one built directly, as in a
    // test, reports false.
    bool isStandalone() const noexcept override { return wrapperType == wrapperType_Standalone; }
    float getTempo() const noexcept override { return sharedSettings.internalTempo.load(); }
    void setTempo(float bpm) noexcept override;
    int32_t getChaosType() const noexcept override { return sharedSettings.chaosType.load(); }
    void setChaosType(int32_t type) noexcept override;
    // There is no MIDI buffer to write to here, so this raises a flag and returns before a note
    // has ended. Several requests made before the flag is taken count as one.
    void requestAllNotesOff() noexcept override { allNotesOffRequested.store(true); }
    void currentPresetChanged() override;

    void pushUiEvent(const UiEvent& event);
    // Queues a preview note for the next block; past auditionCapacity unplayed, the oldest goes.
    void auditionVoice(int voice, int note);
    static constexpr size_t auditionCapacity = 32;
    double getNoteLengthSamples() const;
    void allNotesOff(juce::MidiBuffer& midi);
    void setMidiOutputChannel(int channel) override;
    void saveLastPresetToSettings();

    // The standalone program's MIDI output (the plug-in's MIDI goes to the host).
    juce::String getMidiOutputDisplayName() const override;
    static juce::MidiDeviceInfo findMidiOutputDevice(const juce::MidiDeviceInfo& wanted);
    void setMidiOutputDevice(const juce::MidiDeviceInfo& info) override;
    void releaseRetiredMidiOutput();
    int getMidiOutputMode() const noexcept override;
    juce::String getMidiOutputDeviceName() const override;
    juce::String getMidiOutputDeviceIdentifier() const override;
    bool isMidiOutputDeviceUnavailable() const noexcept override;

    core::bindings::update::UpdateCheck* getUpdateCheck();

    // Starts out null. The buffer belongs to the caller of processBlock, so test the pointer and
    // do not keep it beyond the block.
    juce::MidiBuffer* getCurrentBlockMidi() const noexcept { return currentBlockMidi; }

    UiEventFeed& getUiEventFeed() noexcept { return uiEventFeed; }
    SharedSettings& getSharedSettings() noexcept { return sharedSettings; }

    // The first data member, so it is built before and destroyed after the members below, among
    // them the cached pointers to its parameter values.
    juce::AudioProcessorValueTreeState parameters;

    // The managers start out empty, and HostState tests each for null before using it; other users
    // need the same test.
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<MidiMappingManager> midiMappingManager;

    // One index, 0 to 2, picks the same voice in these arrays and in the private per-voice ones.
    std::array<VoiceState, 3> voices;
    std::array<VoiceClock, 3> voiceClocks;
    std::array<std::unique_ptr<TimingDelayLine>, 3> delayLines;
    TransportState transport;
    std::unique_ptr<InternalClock> internalClock;
    std::unique_ptr<EuclideanSequencer> euclidean;
    std::unique_ptr<LinearDrummingState> linearDrumming;

    // Starts true so that the priorities are taken once even if none of their parameters ever
    // moves. parametersChanged starts false and is raised by, among others, HostState::restore.
    std::atomic<bool> linearPrioritiesChanged { true };
    std::atomic<bool> parametersChanged { false };

    std::atomic<bool> allNotesOffRequested { false };

    // Lets messages posted by a state restore see whether this processor still exists.
    std::shared_ptr<std::atomic<bool>> getAliveFlag() const { return aliveFlag; }

    // Standalone only: display switches, theme and last preset between runs.
    juce::ApplicationProperties processorSettings;

    // Seeds every generator of a new processor from one value; for reproducible tests.
    static void setSeedForTesting(std::optional<uint32_t> seed);

private:
    // Looked up once, so a block can read a voice's parameters without searching by string. The
    // atomics hold the raw values; the typed pointers reach the parameter objects themselves. They
    // all start null and must be filled before a block reads them.
    struct VoiceParameters
    {
        std::atomic<float>* velRandomize = nullptr;
        std::atomic<float>* euclideanSteps = nullptr;
        std::atomic<float>* euclideanPulses = nullptr;
        std::atomic<float>* euclideanStart = nullptr;
        juce::AudioParameterChoice* clockRatio = nullptr;
        juce::AudioParameterFloat* shift = nullptr;
        juce::AudioParameterFloat* humanize = nullptr;
        juce::AudioParameterFloat* swing = nullptr;
        std::atomic<float>* density = nullptr;
        std::atomic<float>* chaos = nullptr;
        std::atomic<float>* blend = nullptr;
        std::atomic<float>* probabilityPre = nullptr;
        std::atomic<float>* probabilityPost = nullptr;
        std::atomic<float>* velValue = nullptr;
    };

    // The values the block reads of a voice's parameters, taken whenever a parameter changes.
    struct VoiceSettings
    {
        float blend = 0.0f;
        // Percent, as HitGates expects, so the default of 100 stands for full probability at
        // either gate.
        float probabilityPre = 100.0f;
        float probabilityPost = 100.0f;
        bool delayed = false;
    };

    // What the last full voice step found, so a block of the same tempo and length can test
    // whether it stays on its sixteenth by comparisons alone. Cleared whenever the clock
    // settings, the sources' patterns or their steps change.
    struct QuietStep
    {
        double bpm = 0.0;
        // No block has a negative length, so a cleared record cannot match one and the voice takes
        // the full step.
        int32_t numSamples = -1;
        double shiftBeats = 0.0;
        // At 120 BPM and 48000 Hz this is 120 / (60 * 48000), about 0.0000417, before any clock
        // ratio. A 512-sample block then covers about 0.021 beats of a sixteenth's 0.25, so
        // roughly one block in twelve crosses into a new step, which is what makes the quick test
        // worthwhile.
        double beatsPerSample = 0.0;
        bool shifted = false;
        int64_t sixteenth = -1; // the one both sources are on; -1 when unknown
    };

    // Follows output devices appearing and disappearing (standalone only).
    class OutputDeviceWatcher : public juce::Timer
    {
    public:
        explicit OutputDeviceWatcher(CorvaneZeltVeskProcessor& p)
            : processor(&p)
        {
        }
        void timerCallback() override;

    private:
        CorvaneZeltVeskProcessor* processor;
    };

    // Marks the kit mapping modified on the message thread after a note parameter changed; an
    // updater rather than one posted message per change, since hosts automate on the audio thread.
    struct NoteChangeNotifier : juce::AsyncUpdater
    {
        explicit NoteChangeNotifier(CorvaneZeltVeskProcessor& p)
            : processor(p)
        {
        }
        // An AsyncUpdater must not go away with an update pending. Cancelling in this destructor,
        // not the base's, stops the callback before the overriding part of the object is gone.
        ~NoteChangeNotifier() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        CorvaneZeltVeskProcessor& processor;
    };

    // Posts linear-drumming results into the editor's queue.
    struct LinearEventSink : LinearDrummingState::EventSink
    {
        explicit LinearEventSink(CorvaneZeltVeskProcessor& p)
            : processor(p)
        {
        }
        // Runs on whichever thread resolves linear drumming and hands the event on at once;
        // nothing is held back here.
        void post(const UiEvent& event) override { processor.pushUiEvent(event); }
        CorvaneZeltVeskProcessor& processor;
    };

    void openSettings();
    void registerParameterListeners();
    void cacheParameterIds();
    void cacheParameterPointers();
    void updateEngines();
    void serveAuditions(const int* channels, double bpm, double ppq);
    void refreshVoiceSettings();
    void processVoice(int index, int numSamples);
    void endChangedNote(int index);
    void restartVoice(int index);
    void stepVoice(int index, int numSamples);
    bool staysOnStep(int index, const VoiceStep& step, int numSamples) const;
    int quietAdvance(int index, int numSamples) const;
    bool passSilentStep(int index);
    void passUnchosenPulse(int index);
    UiEvent voiceStepEvent(int index) const;
    void noteQuietStep(int index, const VoiceStep& step, int numSamples, bool onStep);
    bool generateSourceHits(int index, const VoiceStep& step, int numSamples);
    void blendSourceHits(int index, int skipSamples);
    void pushHitCandidate(int voice, int sampleOffset, int note, uint8_t velocity);
    void resolveLinearDrumming();
    void evaluateHits(const int* channels);
    void postNoteScheduled(int voice, int note, int velocity);
    void postGateResult(UiEvent::Kind kind, int voice, bool passed);
    void scheduleNote(int voice, int note, int velocity, int sampleOffset, int channel);
    int currentStep(int voice) const;
    uint32_t nextSeed();

    UiEventFeed uiEventFeed;
    SharedSettings sharedSettings;

    // Linear drumming marks a hit as suppressed rather than removing it, so the entry is still
    // present when the hits are evaluated.
    std::vector<HitCandidate> hitList;
    // Fixed-size scratch, so stepping a voice needs no allocation. Entries at or beyond the
    // matching count are leftovers from an earlier step and must not be read.
    std::array<TopographicHit, 128> topographicHits {};
    std::array<int32_t, maxCollectedNoteOns> topographicOffsets {};
    // EuclideanSequencer::generate takes no size and may write up to maxHits offsets, so this
    // array must not be made smaller.
    std::array<int32_t, EuclideanSequencer::maxHits> euclideanOffsets {};
    std::array<int32_t, 2 * maxCollectedNoteOns> blendedOffsets {};
    int32_t topographicCount = 0;
    int32_t euclideanCount = 0;

    std::unique_ptr<AccentBender> accentBender;

    // Kept as finished strings because putting an ID together allocates, which the audio thread
    // has to avoid.
    juce::String linearGridId;
    std::array<juce::String, 3> linearPriorityIds;
    int32_t linearGrid = 2;
    std::array<int32_t, 3> linearPriorities { 0, 0, 0 };

    // The same default as EuclideanSequencer's own rate. The two must be changed together, or note
    // lengths and hit offsets would be measured at different rates.
    double currentSampleRate = 44100.0;

    std::array<juce::String, 3> velRandomizeIds;
    std::array<VoiceParameters, 3> voiceParameters {};
    std::array<VoiceSettings, 3> voiceSettings {};
    std::array<QuietStep, 3> quietSteps {};
    std::atomic<float>* noteDurationValue = nullptr;

    core::modules::midi::NoteScheduler scheduler { 1024 };
    VeskNoteSink noteSink { *this };
    juce::MidiBuffer* currentBlockMidi = nullptr;
    // 64 bits wide because a signed 32-bit sample count would overflow after about 12.4 hours at
    // 48000 Hz.
    int64_t sampleClock = 0;

    std::unique_ptr<StandaloneMidiOutput> midiOutput;
    // Declared after midiOutput so that it is destroyed first: its timer callback uses midiOutput
    // without testing for null.
    std::unique_ptr<OutputDeviceWatcher> outputDeviceWatcher;

    // A ring under the spin lock: while no blocks run, the oldest requests give way to new ones.
    std::array<AuditionRequest, auditionCapacity> auditionQueue {};
    // Head, count and the ring describe one queue, so they are read and changed together under
    // auditionLock.
    size_t auditionHead = 0;
    size_t auditionCount = 0;
    juce::SpinLock auditionLock;
    // Atomic so that a block can find out whether requests wait without taking the lock.
    std::atomic<bool> auditionsWaiting { false }; // set under the lock with every request
    // As large as the ring, so even a full queue fits when the requests are taken out.
    std::array<AuditionRequest, auditionCapacity> auditionWork {};

    std::array<int, 768> scheduleOrder {};

    std::optional<uint32_t> seedSequence;
    UnitRandom random;
    LinearEventSink linearEventSink { *this };
    NoteChangeNotifier noteChangeNotifier { *this };
    // Shared rather than a plain member: a posted message holds its own reference and can still
    // read the flag after the processor has been deleted.
    std::shared_ptr<std::atomic<bool>> aliveFlag = std::make_shared<std::atomic<bool>>(true);
    std::unique_ptr<core::bindings::update::UpdateCheck> updateCheck;

    // A copy would be wrong even if the members allowed it, since the sinks, the watcher and the
    // notifier hold the address of this very object.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CorvaneZeltVeskProcessor)
};
