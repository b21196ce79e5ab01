/*
 * Drives the real editor through the fixture: open() creates it, then a test sets a parameter,
 * calls a widget's callback or passes it a mouse event, and compares widgets with parameters.
 * Where the editor picks up a change by polling, the test calls timerCallback() itself instead of
 * waiting. The last drum word, the audio device status and the random seed are shared beyond a
 * single editor, so tests that set them directly put them back at the end.
 */
#include "tests/editor/EditorFixture.h"

#include "core/bindings/audio/AudioDeviceStatus.h"
#include "editor/LinearDrummingMatrix.h"
#include "editor/XYPadComponent.h"
#include "editor/widgets/LastDrumWord.h"
#include "editor/widgets/PatternLED.h"
#include "editor/widgets/ScrollableClockDisplay.h"
#include "editor/widgets/ScrollableMidiNoteDisplay.h"
#include "editor/widgets/ScrollableNumberDisplay.h"
#include "editor/widgets/TransportButton.h"
#include "editor/widgets/VBRandomResetButton.h"
#include "engine/params/ParameterIds.h"
#include "tests/editor/WidgetTesting.h"

#include <map>

namespace zeltvesk::test
{
namespace
{
using Editor = CorvaneZeltVeskEditor;

class EditorControlsTest : public EditorFixture
{
protected:
    // Every slider the panel binds, the displays' hidden ones included.
    std::vector<juce::Slider*> boundSliders()
    {
        // The pointers belong to the editor's widgets and are valid only while that editor is
        // open.
        std::vector<juce::Slider*> sliders;
        for (auto& voice : editor->voiceControls)
        {
            for (auto& knob : voice.knobs)
                sliders.push_back(knob.get());
            // The displays have different types, and a braced list needs a single one, so each is
            // cast to the shared base that owns `slider`.
            for (ScrollableDisplay* display :
                 { (ScrollableDisplay*) voice.steps.get(), (ScrollableDisplay*) voice.pulses.get(),
                   (ScrollableDisplay*) voice.start.get(), (ScrollableDisplay*) voice.clock.get(),
                   (ScrollableDisplay*) voice.note.get() })
                sliders.push_back(&display->slider);
        }
        for (auto& knob : editor->benderKnobs)
            sliders.push_back(knob.get());
        return sliders;
    }
};

// One counter can listen to several parameters and then holds their total. It must be removed from
// them before it goes out of scope.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override {}
    // The conditional picks which of the two counters is incremented: a gesture's start or its
    // end.
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
    int begins = 0, ends = 0;
};

TEST_F(EditorControlsTest, KnobsTakeTheirLookTravelRestingValueAndColour)
{
    auto& e = open();
    const auto& dark = ColorScheme::getDarkScheme();
    enum Look
    {
        pattern,
        bipolar
    };
    // The expected settings of one knob. `drag` is how many pixels the mouse travels for the full
    // range, so 1350 makes a knob 5.4 times finer than 250. `rest` is the value a double click
    // returns to.
    struct Row
    {
        juce::Slider* knob;
        Look look;
        int drag;
        double rest;
        juce::Colour fill;
    };
    auto& bd = e.voiceControls[0].knobs;
    // Seven knobs of the first voice cover the variations in look, travel and resting value. One
    // knob from each other voice and one bender knob add the remaining colours.
    const Row rows[] {
        { bd[Editor::densityKnob].get(), pattern, 250, 0.0, dark.bd },
        { bd[Editor::chaosKnob].get(), pattern, 250, 0.0, dark.bd },
        { bd[Editor::blendKnob].get(), bipolar, 250, 0.0, dark.bd },
        { bd[Editor::swingKnob].get(), bipolar, 1350, 0.0, dark.bd },
        { bd[Editor::shiftKnob].get(), bipolar, 1350, 63.0, dark.bd },
        { bd[Editor::humanizeKnob].get(), pattern, 1350, 0.0, dark.bd },
        { bd[Editor::probabilityPreKnob].get(), pattern, 250, 100.0, dark.bd },
        { e.voiceControls[1].knobs[Editor::levelKnob].get(), pattern, 250, 120.0, dark.sn },
        { e.voiceControls[2].knobs[Editor::randomKnob].get(), pattern, 250, 0.0, dark.hh },
        { e.benderKnobs[3].get(), bipolar, 250, 0.0, dark.accent },
    };
    for (const auto& row : rows)
    {
        // Asserted before the trace line below, which already dereferences the knob.
        ASSERT_NE(row.knob, nullptr);
        SCOPED_TRACE(row.knob->getTitle().toStdString());
        // Compared by address: knobs must share the editor's own look instances, so another object
        // of the same class would fail.
        auto* look = &row.knob->getLookAndFeel();
        if (row.look == pattern)
            EXPECT_EQ(look, &e.patternKnobLookAndFeel);
        else
            EXPECT_EQ(look, &e.bipolarKnobLookAndFeel);
        EXPECT_EQ(row.knob->getMouseDragSensitivity(), row.drag);
        EXPECT_TRUE(row.knob->isDoubleClickReturnEnabled());
        EXPECT_DOUBLE_EQ(row.knob->getDoubleClickReturnValue(), row.rest);
        EXPECT_EQ(row.knob->findColour(juce::Slider::rotarySliderFillColourId), row.fill);
        EXPECT_EQ(row.knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ(row.knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        // With the wheel off, scrolling over a knob does not change its value.
        EXPECT_FALSE(row.knob->isScrollWheelEnabled());
    }
    EXPECT_EQ(bd[Editor::densityKnob]->getTitle(), "BD Density");
    EXPECT_EQ(e.matrix->leds[0][0]->getTitle(), "BD Linear Drumming Priority 1");
}

TEST_F(EditorControlsTest, EveryShownParameterMovesExactlyOneControl)
{
    auto& e = open();
    juce::StringArray ids;
    for (int v = 0; v < 3; ++v)
    {
        // Density ids come from their own table; the other per-voice ids are built from the voice
        // number and a suffix.
        ids.add(ParameterIds::densityIds[v]);
        for (auto* suffix :
             { ParameterIds::chaos, ParameterIds::engineProbability, ParameterIds::swing, ParameterIds::shift,
               ParameterIds::humanize, ParameterIds::euclideanSteps, ParameterIds::euclideanPulses,
               ParameterIds::euclideanStart, ParameterIds::clockRatio, ParameterIds::probabilityPre,
               ParameterIds::probabilityPost, ParameterIds::velValue, ParameterIds::velRandomize, ParameterIds::note })
            ids.add(ParameterIds::voice(v, suffix));
    }
    for (auto* id : ParameterIds::benderSliderIds)
        ids.add(id);
    // Three voices with 1 + 14 ids each make 45, and the five bender sliders bring the total to
    // 50. This catches a list that was changed by accident.
    ASSERT_EQ(ids.size(), 50);

    const auto sliders = boundSliders();
    for (const auto& id : ids)
    {
        // A snapshot taken for every id, because only the difference made by this one write
        // matters.
        std::vector<double> before;
        for (auto* s : sliders)
            before.push_back(s->getValue());
        auto* p = processor->parameters.getParameter(id);
        const auto old = p->getValue();
        // Jumps to the far end of the range, so the value is sure to change: 0.3 goes to 1 and 0.5
        // goes to 0.
        p->setValueNotifyingHost(old < 0.5f ? 1.0f : 0.0f);

        int moved = 0;
        for (size_t i = 0; i < sliders.size(); ++i)
            moved += sliders[i]->getValue() != before[i] ? 1 : 0;
        // 0 means that no control is bound to the parameter; 2 or more means that a control is
        // bound to the wrong parameter or that one write disturbs another control.
        EXPECT_EQ(moved, 1) << id;
        // Put back so that the next id starts from the same state.
        p->setValueNotifyingHost(old);
    }

    // The XY pad and the priority matrix are not sliders, so they are checked separately. The pad
    // follows at once, while the matrix is read after a timer tick.
    setParameter(ParameterIds::topographicX, 200.0f);
    EXPECT_EQ(e.xyPad->xValue, 200.0f);
    setParameter(ParameterIds::linearPriorityIds[2], 2.0f);
    e.timerCallback();
    EXPECT_EQ(e.matrix->priorities[2], 2);
}

TEST_F(EditorControlsTest, LedClickAuditionsItsVoiceAndShowsOneOfItsWords)
{
    auto& e = open();
    processor->prepareToPlay(48000.0, 512);
    // The callback is called directly, so no mouse event or hold is involved.
    e.voiceControls[1].led->onClick();
    EXPECT_TRUE(Editor::getDrumSoundWords(1).contains(lastDrumWord()));
    EXPECT_EQ(e.drumWordLabel->getText(), lastDrumWord());

    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    processor->processBlock(audio, midi);
    ASSERT_FALSE(midi.isEmpty());
    const auto first = *midi.begin();
    // The audition must sound at the very start of the next block. 0x99 is a note-on on channel 10
    // (0x90 plus channel index 9), 38 is the second voice's default note and 100 is the velocity.
    EXPECT_EQ(first.samplePosition, 0);
    ASSERT_EQ(first.numBytes, 3);
    EXPECT_EQ(first.data[0], 0x99);
    EXPECT_EQ(first.data[1], 38);
    EXPECT_EQ(first.data[2], 100);

    // The next editor starts with the last word.
    const auto word = lastDrumWord();
    // The old editor is destroyed before the new one opens, which leaves `e` dangling; from here
    // on the test goes through `editor`.
    editor.reset();
    open();
    EXPECT_EQ(editor->drumWordLabel->getText(), word);
    lastDrumWord() = "BOOM"; // process-wide: the next test starts from the first word again
}

TEST_F(EditorControlsTest, DrumNoteDoubleClickReturnsEachVoiceToItsOwnNote)
{
    auto& e = open();
    // Three different notes, so a default shared between the voices would fail for at least two of
    // them.
    const double notes[3] { 36.0, 38.0, 42.0 };
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(e.voiceControls[(size_t) v].note->defaultValue, notes[v]);
}

TEST_F(EditorControlsTest, BenderButtonRandomizesThenResetsWithOneGesturePerWrite)
{
    // A fixed seed makes the draw repeatable, so the check for a non-zero knob cannot fail by
    // chance.
    Editor::setRandomSeedForTesting(1234);
    auto& e = open();
    GestureCounter counter;
    std::vector<juce::AudioProcessorParameter*> params;
    for (auto* id : ParameterIds::benderSliderIds)
    {
        params.push_back(processor->parameters.getParameter(id));
        params.back()->addListener(&counter);
    }

    e.benderButton->onClick();
    // Five sliders with one gesture each. Equal begins and ends show that no gesture was left
    // open.
    EXPECT_EQ(counter.begins, 5);
    EXPECT_EQ(counter.ends, 5);
    // The range checks would also pass if the click had done nothing, so at least one knob must
    // have clearly left zero.
    bool anySet = false;
    for (auto& knob : e.benderKnobs)
    {
        EXPECT_GE(knob->getValue(), -1.0);
        EXPECT_LE(knob->getValue(), 1.0);
        anySet = anySet || std::abs(knob->getValue()) > 0.01;
    }
    EXPECT_TRUE(anySet);
    EXPECT_EQ(e.benderActionLabel->getText(), "RESET");
    EXPECT_FALSE(e.benderButton->randomMode);

    e.benderButton->onClick();
    // The counter is not reset, so five gestures from each click add up to 10.
    EXPECT_EQ(counter.begins, 10);
    EXPECT_EQ(counter.ends, 10);
    for (auto& knob : e.benderKnobs)
        EXPECT_EQ(knob->getValue(), 0.0);
    EXPECT_EQ(e.benderActionLabel->getText(), "RANDOMIZE");
    EXPECT_TRUE(e.benderButton->randomMode);

    // 0.005 counts as zero: the next click randomizes.
    e.benderKnobs[2]->setValue(0.005);
    e.timerCallback();
    EXPECT_EQ(e.benderActionLabel->getText(), "RANDOMIZE");

    // The counter is a local variable, so the parameters must not keep a pointer to it.
    for (auto* p : params)
        p->removeListener(&counter);
    // The seed is static and would otherwise carry over into later tests.
    Editor::setRandomSeedForTesting(std::nullopt);
}

TEST_F(EditorControlsTest, BenderLabelFollowsValuesThatAPresetOrHostSets)
{
    auto& e = open();
    setParameter(ParameterIds::benderSliderIds[4], 0.5f);
    // The button was not clicked here, so the label and the mode have to be derived from the
    // slider values on a timer tick.
    e.timerCallback();
    EXPECT_EQ(e.benderActionLabel->getText(), "RESET");
    EXPECT_FALSE(e.benderButton->randomMode);
    setParameter(ParameterIds::benderSliderIds[4], 0.0f);
    e.timerCallback();
    EXPECT_EQ(e.benderActionLabel->getText(), "RANDOMIZE");
}

TEST_F(EditorControlsTest, FewerStepsPullPulsesAndStartDown)
{
    auto& e = open();
    // The start is raised to 5 first so that it has somewhere to fall from. With 3 steps, both the
    // start and the pulses, which begin at 4, must come down to 3.
    setParameter(ParameterIds::voice(0, ParameterIds::euclideanStart), 5.0f);
    setParameter(ParameterIds::voice(0, ParameterIds::euclideanSteps), 3.0f);
    EXPECT_EQ(parameterValue(ParameterIds::voice(0, ParameterIds::euclideanPulses)), 3.0f);
    EXPECT_EQ(parameterValue(ParameterIds::voice(0, ParameterIds::euclideanStart)), 3.0f);
    auto& voice = e.voiceControls[0];
    EXPECT_EQ(voice.pulses->slider.getMaximum(), 3.0);
    // A display holds its range twice, in the slider and in `kinetic`, and both must follow the
    // new step count.
    EXPECT_EQ(voice.pulses->kinetic.rangeMax, 3.0);
    EXPECT_EQ(voice.start->slider.getMaximum(), 3.0);
    EXPECT_EQ(voice.start->kinetic.rangeMin, 1.0);
    // The step display keeps its own range of 2 to 32; only the displays that depend on it shrink.
    EXPECT_EQ(voice.steps->kinetic.rangeMin, 2.0);
    EXPECT_EQ(voice.steps->kinetic.rangeMax, 32.0);
    // Another voice is left alone.
    EXPECT_EQ(parameterValue(ParameterIds::voice(1, ParameterIds::euclideanPulses)), 4.0f);
}

TEST_F(EditorControlsTest, LedHoldPutsTheNoteDisplayInLiveMode)
{
    auto& e = open();
    auto& voice = e.voiceControls[2];
    auto& led = *voice.led;
    const int before = (int) parameterValue(ParameterIds::voice(2, ParameterIds::note));
    // Press and release at the same point: live mode lasts exactly as long as the button is held,
    // and without a drag the note stays as it was.
    led.mouseDown(mouseAt(led, 5, 5));
    EXPECT_TRUE(voice.note->liveMode);
    led.mouseUp(mouseAt(led, 5, 5));
    EXPECT_FALSE(voice.note->liveMode);
    EXPECT_EQ((int) parameterValue(ParameterIds::voice(2, ParameterIds::note)), before);
}

TEST_F(EditorControlsTest, LedHoldAndDragEditsTheNoteLive)
{
    auto& e = open();
    auto& voice = e.voiceControls[2];
    auto& led = *voice.led;
    // Saved because auditioning can replace the process-wide word; it is put back at the end.
    const auto word = lastDrumWord();
    const int before = (int) parameterValue(ParameterIds::voice(2, ParameterIds::note));

    led.mouseDown(mouseAt(led, 5, 5));
    EXPECT_TRUE(voice.note->liveMode);
    std::vector<int> heard;
    // The original callback is kept and called from the replacement, so the test records the notes
    // without silencing the audition.
    const auto audition = voice.note->onLiveNoteChange;
    voice.note->onLiveNoteChange = [&](int note) {
        heard.push_back(note);
        audition(note);
    };
    // Upwards by 200 px at the live speed: every note step is set and auditioned on the way.
    for (int y = 5; y >= -195; y -= 20)
        led.mouseDrag(dragEvent(led, { 5.0f, 5.0f }, { 5.0f, (float) y }));
    const int after = (int) parameterValue(ParameterIds::voice(2, ParameterIds::note));
    EXPECT_NE(after, before);
    ASSERT_FALSE(heard.empty());
    // One call for each note passed: a move from 42 to 50 would need exactly eight. Skipped or
    // repeated notes change the count.
    EXPECT_EQ(heard.size(), (size_t) std::abs(after - before));
    EXPECT_EQ(heard.back(), after);

    led.mouseUp(dragEvent(led, { 5.0f, 5.0f }, { 5.0f, -195.0f }));
    EXPECT_FALSE(voice.note->liveMode);
    // Releasing the button ends live mode but keeps the note that was reached.
    EXPECT_EQ((int) parameterValue(ParameterIds::voice(2, ParameterIds::note)), after);
    lastDrumWord() = word;
}

TEST_F(EditorControlsTest, ChaosHeaderFollowsTheChaosType)
{
    auto& e = open();
    auto* header = e.upperHeaders[2].get();
    // The header is found by its position in the array, so its name is checked first to show that
    // it is the right one.
    EXPECT_EQ(header->getName(), "chaosHeader");
    EXPECT_EQ(header->getText(), "CHAOS ZELT");
    // Written straight into the shared settings, so the header text is checked after a timer tick.
    settings().chaosType = 1;
    e.timerCallback();
    EXPECT_EQ(header->getText(), "CHAOS HW");
    EXPECT_EQ(e.xyMapHeader->getName(), "xyMapHeader");
    EXPECT_EQ(e.titleLabel->getName(), "title");
    EXPECT_EQ(e.titleLabel->getText(), "Corvane Zelt Vesk");
}

TEST_F(EditorControlsTest, WithoutAnAudioDeviceTheWindowSaysSoAndTheTransportDoesNotPlay)
{
    auto& e = open(true);
    ASSERT_NE(e.audioDeviceNotice, nullptr);
    EXPECT_FALSE(e.audioDeviceNotice->isVisible());
    // Taken while the notice is hidden, as the reference for how the two share the space later.
    const auto fullTitle = e.titleLabel->getBounds();
    // The clock is left running for the rest of the test, so any change in the transport button
    // comes from the device status alone.
    processor->internalClock->setRunning(true);
    EXPECT_TRUE(e.transportButton->isPlaying());

    auto& status = core::bindings::audio::AudioDeviceStatus::shared();
    // The editor must react to the status change itself: no timer tick is run before the checks.
    status.setOpen(false);
    EXPECT_TRUE(e.audioDeviceNotice->isVisible());
    EXPECT_EQ(e.audioDeviceNotice->getText(), "No audio device: choose one in Options");
    // The notice takes the lower part of the title's former area: it starts where the shortened
    // title ends and finishes where the full title did.
    EXPECT_EQ(e.audioDeviceNotice->getY(), e.titleLabel->getBottom());
    EXPECT_EQ(e.audioDeviceNotice->getBottom(), fullTitle.getBottom());
    EXPECT_FALSE(e.transportButton->isPlaying());

    // Reopening gives the title its full area back and shows the transport as playing without a
    // restart of the clock. It also leaves the shared status open for later tests.
    status.setOpen(true);
    EXPECT_FALSE(e.audioDeviceNotice->isVisible());
    EXPECT_EQ(e.titleLabel->getBounds(), fullTitle);
    EXPECT_TRUE(e.transportButton->isPlaying());
}
}
}
