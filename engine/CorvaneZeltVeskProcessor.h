#pragma once

#include "core/modules/midi/NoteScheduler.h"
#include "engine/AuditionRequest.h"
#include "engine/UiEvent.h"
#include "engine/VoiceState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CorvaneZeltVeskProcessor;

// The processor's sink for the note scheduler: writes into the block's MIDI buffer.
class VeskNoteSink : public core::modules::midi::NoteScheduler::NoteSink
{
public:
    explicit VeskNoteSink(CorvaneZeltVeskProcessor& p) : processor(&p) {}
    void noteOn(const core::modules::midi::NoteMessage& message) override;
    int noteOff(const core::modules::midi::NoteMessage& message) override;

private:
    CorvaneZeltVeskProcessor* processor;
};

void writeNoteToBuffer(juce::MidiBuffer& midi, const core::modules::midi::NoteMessage& message, int channel);

class CorvaneZeltVeskProcessor : public juce::AudioProcessor,
                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int eventQueueSize = 512;

    CorvaneZeltVeskProcessor();
    ~CorvaneZeltVeskProcessor() override;

    const juce::String getName() const override { return "Corvane Zelt Vesk"; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void parameterChanged(const juce::String& parameterId, float newValue) override;

    bool isStandalone() const noexcept { return wrapperType == wrapperType_Standalone; }

    void pushUiEvent(const UiEvent& event);
    void auditionVoice(int voice, int note);
    double getNoteLengthSamples() const;
    void allNotesOff(juce::MidiBuffer& midi);
    void setMidiOutputChannel(int channel);
    void saveLastPresetToSettings();

    juce::MidiBuffer* getCurrentBlockMidi() const noexcept { return currentBlockMidi; }

    // Shared with the editor and the overlays.
    std::function<void()> onMidiOutputChanged;

    juce::AbstractFifo eventFifo { eventQueueSize };
    std::array<UiEvent, eventQueueSize> eventSlots {};
    std::atomic<bool> editorPresent { false };
    std::atomic<int32_t> droppedEvents { 0 };

    juce::AudioProcessorValueTreeState parameters;

    std::array<VoiceState, 3> voices;

    std::atomic<bool> linearPrioritiesChanged { true };
    std::atomic<bool> parametersChanged { false };

    std::function<void(bool)> onBeatMonitorChanged;
    std::atomic<bool> xyMapAnimation { true };
    std::atomic<int32_t> chaosType { 0 };
    juce::String themeName { "Dark" };
    std::function<void(const juce::String&)> onThemeChanged;
    std::function<void()> onSettingsRefresh;
    std::atomic<int32_t> editorWidth { 0 };
    std::atomic<int32_t> editorHeight { 0 };

    std::atomic<float> internalClockSync { 1.0f };
    std::atomic<float> internalTempo { 120.0f };
    std::atomic<float> beatMonitorValue { 1.0f };

    std::atomic<bool> allNotesOffRequested { false };

private:
    void registerParameterListeners();
    void cacheParameterIds();
    void cacheParameterPointers();
    void updateEngines();
    void serveAuditions();
    void postNoteScheduled(int voice, int note, int velocity, double bpm, double ppq);

    double currentSampleRate = 44100.0;

    std::atomic<float>* noteDurationValue = nullptr;
    std::array<std::atomic<float>*, 3> probabilityPostValue {};

    core::modules::midi::NoteScheduler scheduler { 1024 };
    VeskNoteSink noteSink { *this };
    juce::MidiBuffer* currentBlockMidi = nullptr;
    int64_t sampleClock = 0;

    std::vector<AuditionRequest> auditionQueue;
    juce::SpinLock auditionLock;
    std::vector<AuditionRequest> auditionWork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CorvaneZeltVeskProcessor)
};
