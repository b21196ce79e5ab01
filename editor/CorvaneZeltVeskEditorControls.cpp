/*
 * Creates the editor's widgets, ties most of them to processor parameters and keeps their values,
 * ranges, labels and colours in step. buildControls comes first: it fills the member pointers that
 * the other methods use, most of them after a null check. A bound slider passes its value to the
 * parameter through its attachment, while clicks on buttons and LEDs go through callbacks that
 * check a weak editor pointer. A change of a steps slider narrows or widens the pulses and start
 * sliders of the same voice. Colours are copied into the widgets, so a changed scheme shows once
 * applyPaletteColours and applyMatrixColours have run.
 */
#include "editor/CorvaneZeltVeskEditor.h"

#include "core/bindings/audio/AudioDeviceStatus.h"

#include "editor/LinearDrummingMatrix.h"
#include "editor/XYPadComponent.h"
#include "editor/widgets/ActivityDot.h"
#include "editor/widgets/DrumIconButton.h"
#include "editor/widgets/LastDrumWord.h"
#include "editor/widgets/PatternLED.h"
#include "editor/widgets/ScrollableClockDisplay.h"
#include "editor/widgets/ScrollableMidiNoteDisplay.h"
#include "editor/widgets/ScrollableNumberDisplay.h"
#include "editor/widgets/SettingsButton.h"
#include "editor/widgets/TransportButton.h"
#include "editor/widgets/VBRandomResetButton.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "engine/params/ParameterIds.h"

#include <optional>

namespace
{
using EditorPointer = juce::Component::SafePointer<CorvaneZeltVeskEditor>;

// In column order from left to right, matching the upper header labels by index. Entry 2 is a
// placeholder, since buildControls replaces it with the text for the current chaos type.
const char* const upperHeaderTexts[11] { "CHANNEL",  "DENSITY", "CHAOS", "BLEND",    "STEPS", "PULSES",
                                         "START ON", "SWING",   "SHIFT", "HUMANIZE", "CLOCK" };
const char* const lowerHeaderTexts[7] { "CHANNEL", "PROB", "LINEAR DRUMMING", "PROB", "LEVEL", "RANDOM", "DRUM NOTE" };
// The first three name the top row of bender knobs and the last two the bottom row, in the same
// order as ParameterIds::benderSliderIds.
const char* const benderHeaderTexts[5] { "1N", "2N", "4N", "4NT", "8N" };
const int defaultNotes[3] { 36, 38, 42 };

// One list per voice, indexed like the voices. The lists may differ in length, because
// auditionFromLed draws its index from the size of the chosen list.
const juce::StringArray drumSoundWords[3] {
    { "PF",    "PUH",   "BUH",    "DOOM",  "GOOM", "DOM",   "BUM",  "BOOM", "BWOOM", "BMMM",
      "THUMP", "UMPH",  "DUM",    "BAP",   "GUH",  "DUG",   "TUM",  "THUD", "DHOM",  "GLOOMP",
      "BUNK",  "WHUMP", "DHOMPF", "BDOOM", "GOMP", "THWUM", "PLUM", "PUK" },
    { "PFTS",  "KAH",   "PSH",    "TSH",   "KUH",   "KA",     "TAK",   "PSHH",   "CLAP",   "TCHAK", "TCH",
      "CHIK",  "KSH",   "KLAK",   "PAKK",  "TAKK",  "BRAP",   "DRAP",  "TCHACK", "PRAT",   "KRAT",  "TWAP",
      "CHRAP", "DATT",  "TSSSHT", "TZZT",  "TZINK", "TCHSSS", "SHTIK", "TZIFF",  "KSSSHT", "TZANG", "TZING",
      "SSSK",  "TUK",   "KLIP",   "KLIK",  "TCHK",  "KTIK",   "PTIK",  "KTAP",   "TLICK",  "CLANG", "CLONK",
      "TINGK", "TLONG", "KLANG",  "PLING", "TLONK", "CHLONG", "KLING", "TZONG" },
    { "TS", "TSS", "TCH", "KTS", "TCHHH", "TCHK", "TAP", "SSS", "TSSSHT", "FSHH", "HFF", "PFFF", "SHFF", "KFFF",
      "FSSHT", "HUSHK", "FROOSH", "KHRSH", "TSA" }
};

// Empty means random seeding. As a function-local static it is built on first use, so seed() can
// read it at any time without depending on initialization order.
std::optional<juce::int64>& testSeed()
{
    static std::optional<juce::int64> seed;
    return seed;
}

// With a test seed set, each generator passed here starts the same sequence, which makes words and
// bender values repeatable.
void seed(juce::Random& random)
{
    if (testSeed().has_value())
        random.setSeed(*testSeed());
    else
        random.setSeedRandomly();
}

// One per thread, seeded on its first use there.
juce::Random& drumWordRandom()
{
    thread_local juce::Random random = [] {
        juce::Random r;
        seed(r);
        return r;
    }();
    return random;
}

// Gives the component the parameter's name as its accessible title, since knobs and displays carry
// no text label of their own. An unknown id leaves the title as it was.
void setTitleFromParameter(juce::Component& component, juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* parameter = tree.getParameter(id))
        component.setTitle(parameter->getName(1024));
}

std::unique_ptr<juce::Label> makeLabel(const juce::String& text)
{
    auto label = std::make_unique<juce::Label>();
    label->setText(text, juce::dontSendNotification);
    label->setJustificationType(juce::Justification::centred);
    return label;
}

// Voices 0 and 1 have their own colour and any other index falls through to the third, so the
// function accepts every number.
juce::Colour voiceColour(const ColorScheme& scheme, int voice)
{
    return voice == 0 ? scheme.bd : voice == 1 ? scheme.sn : scheme.hh;
}
}

// The index is used unchecked, so voice must be 0, 1 or 2.
const juce::StringArray& CorvaneZeltVeskEditor::getDrumSoundWords(int voice) { return drumSoundWords[voice]; }

// Type 1 reads "CHAOS HW" and every other value "CHAOS ZELT", so an unexpected setting still gets
// a header.
juce::String CorvaneZeltVeskEditor::chaosHeaderText(int chaosType)
{
    return juce::String("CHAOS ") + (chaosType == 1 ? "HW" : "ZELT");
}

// The seed is stored before the reseed, because seed() reads it from there. Only the calling
// thread's word generator restarts now; another thread's generator picks the seed up if it is
// first used later. Passing an empty optional brings random seeding back.
void CorvaneZeltVeskEditor::setRandomSeedForTesting(std::optional<juce::int64> seedToUse)
{
    testSeed() = seedToUse;
    seed(drumWordRandom());
}

void CorvaneZeltVeskEditor::buildControls()
{
    // The callbacks below capture this pointer by value. It turns null when the editor is deleted,
    // so a callback that fires late returns instead of touching a dead editor.
    const EditorPointer self(this);
    auto& tree = processor.parameters;
    const auto& scheme = getSettings().colourScheme;

    // The member keeps ownership of the label; root merely shows it as a child.
    auto addLabel = [this](std::unique_ptr<juce::Label>& label, const juce::String& text) {
        label = makeLabel(text);
        root.addAndMakeVisible(*label);
    };

    auto addKnob = [&](std::unique_ptr<juce::Slider>& knob, std::unique_ptr<SliderAttachment>& attachment,
                       const juce::String& id, VeskLookAndFeel& look, juce::Colour fill) {
        // Without a text box the knob shows no number, and with the wheel off, scrolling over the
        // panel cannot change a value by accident.
        knob = std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob->setScrollWheelEnabled(false);
        knob->setLookAndFeel(&look);
        knob->setColour(juce::Slider::rotarySliderFillColourId, fill);
        // A missing parameter leaves the knob visible but unbound: it turns without changing
        // anything in the processor.
        if (tree.getParameter(id) != nullptr)
            attachment = std::make_unique<SliderAttachment>(tree, id, *knob);
        setTitleFromParameter(*knob, tree, id);
        root.addAndMakeVisible(*knob);
    };

    auto bindDisplay = [&](ScrollableParameterDisplay& display, std::unique_ptr<SliderAttachment>& attachment,
                           const juce::String& id, juce::Colour colour) {
        // The colour is a plain field of the display, so setting it does not redraw anything and
        // the repaint has to be asked for.
        display.textColour = colour;
        display.repaint();
        if (tree.getParameter(id) != nullptr)
            attachment = std::make_unique<SliderAttachment>(tree, id, display.slider);
        setTitleFromParameter(display.slider, tree, id);
        // The display keeps the parameter itself beside the attachment on its inner slider. The
        // pointer is null when the id is unknown.
        display.parameter = tree.getParameter(id);
        root.addAndMakeVisible(display);
    };

    addLabel(xyMapHeader, "XY MAP");
    xyMapHeader->setName("xyMapHeader");

    auto* xParameter = tree.getParameter(ParameterIds::topographicX);
    auto* yParameter = tree.getParameter(ParameterIds::topographicY);
    // The pad takes both parameters by reference, so it is created only when both exist. Later
    // code therefore checks xyPad for null.
    if (xParameter != nullptr && yParameter != nullptr)
    {
        xyPad = std::make_unique<XYPadComponent>(*xParameter, *yParameter, tree);
        setTitleFromParameter(*xyPad, tree, ParameterIds::topographicX);
        root.addAndMakeVisible(*xyPad);
    }

    // In a plugin the host runs the transport, so the button stays null there, and layoutControls
    // uses that to move the other buttons one column to the right.
    if (processor.isStandalone())
    {
        transportButton = std::make_unique<TransportButton>();
        // Without an audio device no block runs, so the clock does not play whatever its switch says.
        transportButton->isPlaying = [self] {
            return self != nullptr && self->processor.internalClock != nullptr
                && self->processor.internalClock->isRunning()
                && core::bindings::audio::AudioDeviceStatus::shared().isOpen();
        };
        transportButton->onClick = [self](bool play) {
            if (self == nullptr)
                return;
            if (self->processor.internalClock != nullptr)
                self->processor.internalClock->setRunning(play);
            // Speeds the editor timer up at once, so the first events after a start are not held
            // back by the slow resting interval.
            self->wake();
            // Shows the clicked state right away rather than at the next poll. If the audio device
            // is closed, that poll finds the clock not playing, whatever was clicked.
            if (self->transportButton->playing != play)
            {
                self->transportButton->playing = play;
                self->transportButton->repaint();
            }
        };
        // Only this window starts and stops the clock; the poll is a check, a few times a second.
        transportButton->startTimer(250);
        root.addAndMakeVisible(*transportButton);
    }

    settingsButton = std::make_unique<SettingsButton>();
    settingsButton->onClick = [self](bool open) {
        if (self != nullptr)
            self->onSettingsToggled(open);
    };
    root.addAndMakeVisible(*settingsButton);

    addLabel(titleLabel, "Corvane Zelt Vesk");
    titleLabel->setName("title");
    if (processor.isStandalone())
    {
        addLabel(audioDeviceNotice, "No audio device: choose one in Options");
        audioDeviceNotice->setName("audioDeviceNotice");
        // Visibility matters beyond drawing: layoutPanel gives the title its full height when the
        // notice is hidden and splits the space when it is shown.
        audioDeviceNotice->setVisible(! core::bindings::audio::AudioDeviceStatus::shared().isOpen());
        core::bindings::audio::AudioDeviceStatus::shared().addChangeListener(this);
    }

    drumIconButton = std::make_unique<DrumIconButton>();
    drumIconButton->onClick = [self] {
        if (self != nullptr)
            self->onDrumIconClicked();
    };
    root.addAndMakeVisible(*drumIconButton);

    for (int i = 0; i < 11; ++i)
        addLabel(upperHeaders[(size_t) i], upperHeaderTexts[i]);
    // Remembers which type the header shows, so timerCallback rewrites the text only after the
    // setting has changed.
    shownChaosType = getSettings().chaosType.load();
    auto& chaosHeader = *upperHeaders[2];
    chaosHeader.setName("chaosHeader");
    chaosHeader.setText(chaosHeaderText(shownChaosType), juce::dontSendNotification);
    // Lets the longer text be squeezed to half its width before it is cut off with an ellipsis in
    // a narrow column.
    chaosHeader.setMinimumHorizontalScale(0.5f);

    for (int i = 0; i < 7; ++i)
        addLabel(lowerHeaders[(size_t) i], lowerHeaderTexts[i]);
    // Starts with the word that auditionFromLed stored last, so the label is not tied to the life
    // of a single label object.
    addLabel(drumWordLabel, lastDrumWord());
    for (int i = 0; i < 3; ++i)
        addLabel(benderHeaders[(size_t) i], benderHeaderTexts[i]);

    for (int v = 0; v < 3; ++v)
    {
        auto& voice = voiceControls[(size_t) v];
        const auto colour = voiceColour(scheme, v);
        // The mapping manager's instrument name wins; the built-in voice label stands in when
        // there is no manager.
        const auto name = processor.midiMappingManager != nullptr ? processor.midiMappingManager->getInstrumentName(v)
                                                                  : juce::String(ParameterIds::voiceLabels[v]);
        auto id = [v](const char* suffix) { return ParameterIds::voice(v, suffix); };
        // One slot for each binding below: six knobs, three number displays, the clock, four more
        // knobs and the note, 15 in all. The iterator moves on even when a parameter is missing,
        // so a new binding needs the size raised too, or the iterator runs past the end.
        voice.attachments.resize(15);
        auto attachment = voice.attachments.begin();

        addLabel(voice.nameA, name);
        addLabel(voice.nameB, name);

        addKnob(voice.knobs[densityKnob], *attachment++, ParameterIds::densityIds[v], patternKnobLookAndFeel, colour);
        addKnob(voice.knobs[chaosKnob], *attachment++, id(ParameterIds::chaos), patternKnobLookAndFeel, colour);
        addKnob(voice.knobs[blendKnob], *attachment++, id(ParameterIds::engineProbability), bipolarKnobLookAndFeel,
                colour);
        addKnob(voice.knobs[swingKnob], *attachment++, id(ParameterIds::swing), bipolarKnobLookAndFeel, colour);
        addKnob(voice.knobs[shiftKnob], *attachment++, id(ParameterIds::shift), bipolarKnobLookAndFeel, colour);
        addKnob(voice.knobs[humanizeKnob], *attachment++, id(ParameterIds::humanize), patternKnobLookAndFeel, colour);
        // Finer travel and their own resting values, set after the attachment set its defaults.
        for (auto [knob, rest] :
             { std::pair { swingKnob, 0.0 }, std::pair { shiftKnob, 63.0 }, std::pair { humanizeKnob, 0.0 } })
        {
            voice.knobs[knob]->setDoubleClickReturnValue(true, rest);
            // The value is the distance in pixels for the full range. JUCE's default is 250, so
            // these knobs need 5.4 times the movement for the same change.
            voice.knobs[knob]->setMouseDragSensitivity(1350);
        }

        // The steps keep their parameter's range; pulses and start follow the steps (coupling below).
        auto addNumber = [&](std::unique_ptr<ScrollableNumberDisplay>& display, const char* suffix, double low,
                             double resting) {
            display = std::make_unique<ScrollableNumberDisplay>();
            // Must come before bindDisplay. The attachment replaces this range with the
            // parameter's own, so the 32 set here lasts only when the parameter is missing.
            display->slider.setRange(low, 32.0, 1.0);
            display->kinetic.rangeMin = low;
            display->kinetic.rangeMax = 32.0;
            display->defaultValue = resting;
            bindDisplay(*display, *attachment++, id(suffix), colour);
        };
        addNumber(voice.steps, ParameterIds::euclideanSteps, 2.0, 16.0);
        // The 32 is a first upper limit; updateEuclideanRanges lowers it to the step count at the
        // end of buildControls.
        addNumber(voice.pulses, ParameterIds::euclideanPulses, 0.0, 4.0);
        addNumber(voice.start, ParameterIds::euclideanStart, 1.0, 1.0);

        voice.clock = std::make_unique<ScrollableClockDisplay>();
        bindDisplay(*voice.clock, *attachment++, id(ParameterIds::clockRatio), colour);

        addKnob(voice.knobs[probabilityPreKnob], *attachment++, id(ParameterIds::probabilityPre),
                patternKnobLookAndFeel, colour);
        addKnob(voice.knobs[probabilityPostKnob], *attachment++, id(ParameterIds::probabilityPost),
                patternKnobLookAndFeel, colour);
        addKnob(voice.knobs[levelKnob], *attachment++, id(ParameterIds::velValue), patternKnobLookAndFeel, colour);
        addKnob(voice.knobs[randomKnob], *attachment++, id(ParameterIds::velRandomize), patternKnobLookAndFeel, colour);

        voice.note = std::make_unique<ScrollableMidiNoteDisplay>();
        // Each voice returns to its own default note, not the display's 36.
        voice.note->defaultValue = defaultNotes[v];
        voice.note->onLiveNoteChange = [self, v](int note) {
            if (self == nullptr)
                return;
            // The note under the pointer is passed along, so what sounds is the step just reached
            // in the drag.
            self->processor.auditionVoice(v, note);
            self->wake();
        };
        bindDisplay(*voice.note, *attachment++, id(ParameterIds::note), colour);

        voice.led = std::make_unique<PatternLED>();
        voice.led->setLedColour(colour);
        voice.led->onClick = [self, v] {
            if (self != nullptr)
                self->auditionFromLed(v);
        };
        // While the LED is held, its drag edits the voice's note live, so each step is heard.
        voice.led->onPress = [self, v](const juce::MouseEvent& event) {
            if (self == nullptr)
                return;
            auto& note = *self->voiceControls[(size_t) v].note;
            // Set before mouseDown so that the whole gesture runs in live mode; onRelease clears
            // it only after mouseUp has finished with the display.
            note.liveMode = true;
            // The event arrives in the LED's coordinates and is converted to the display's,
            // because the display handles it as if it had been pressed itself.
            note.mouseDown(event.getEventRelativeTo(&note));
        };
        voice.led->onDrag = [self, v](const juce::MouseEvent& event) {
            if (self == nullptr)
                return;
            auto& note = *self->voiceControls[(size_t) v].note;
            note.mouseDrag(event.getEventRelativeTo(&note));
        };
        voice.led->onRelease = [self, v](const juce::MouseEvent& event) {
            if (self == nullptr)
                return;
            auto& note = *self->voiceControls[(size_t) v].note;
            note.mouseUp(event.getEventRelativeTo(&note));
            note.liveMode = false;
        };
        root.addAndMakeVisible(*voice.led);
    }

    // The matrix reports a changed order by raising a flag that the processor can pick up later,
    // so the editor does no work on the engine's data here.
    matrix = std::make_unique<LinearDrummingMatrix>(tree, [self] {
        if (self != nullptr)
            self->processor.linearPrioritiesChanged.store(true);
    });
    root.addAndMakeVisible(*matrix);

    // The bender knobs belong to no voice, so they take the accent colour instead of a voice
    // colour.
    for (int i = 0; i < 5; ++i)
        addKnob(benderKnobs[(size_t) i], benderAttachments[(size_t) i], ParameterIds::benderSliderIds[i],
                bipolarKnobLookAndFeel, scheme.accent);

    for (int i = 3; i < 5; ++i)
        addLabel(benderHeaders[(size_t) i], benderHeaderTexts[i]);
    addLabel(benderActionLabel, "RANDOMIZE");

    benderButton = std::make_unique<VBRandomResetButton>();
    // A starting guess: updateBenderMode corrects it on a timer tick if the attached knobs already
    // hold values.
    benderButton->setMode("RANDOM");
    benderButton->setTitle("VELOCITY BENDER RANDOMIZE");
    benderButton->onClick = [self] {
        if (self != nullptr)
            self->randomizeOrResetBender();
    };
    root.addAndMakeVisible(*benderButton);

    // Added after the knobs so that the dots draw on top where they overlap. They let mouse clicks
    // through, so a knob beneath a dot can still be grabbed.
    for (int v = 0; v < 3; ++v)
        for (auto& dot : voiceControls[(size_t) v].dots)
        {
            dot = std::make_unique<ActivityDot>();
            dot->ownColour = dot->flashColour = voiceColour(scheme, v);
            dot->setInterceptsMouseClicks(false, false);
            root.addAndMakeVisible(*dot);
        }

    if (processor.midiMappingManager != nullptr)
        processor.midiMappingManager->addInstrumentNameListener(this);
    // Added after the attachments have set their first values, so those do not trigger the
    // coupling while the other displays are still being built. The loop that follows makes the
    // first pass for all three voices.
    for (auto& voice : voiceControls)
        voice.steps->slider.addListener(this);
    for (int v = 0; v < 3; ++v)
        updateEuclideanRanges(v);
    // The setting is stored as a float and read as a switch that is on from 0.5. It is copied
    // here, and showEvent tests the copy.
    beatMonitor = getSettings().beatMonitorValue.load() >= 0.5f;
    installProcessorCallbacks();
}

// Runs for drags and for host or preset changes alike, since the attachment moves the slider in
// both cases. The editor listens to the steps sliders alone in this code, so the values written to
// pulses and start do not lead back here.
void CorvaneZeltVeskEditor::sliderValueChanged(juce::Slider* slider)
{
    for (int v = 0; v < 3; ++v)
        if (voiceControls[(size_t) v].steps != nullptr && slider == &voiceControls[(size_t) v].steps->slider)
            updateEuclideanRanges(v);
}

// Keeps pulses within 0 to steps and start within 1 to steps. If steps drops from 16 to 8 with
// pulses at 12 and start at 10, both become 8 and their parameters follow. Raising steps to 16
// again widens the ranges but does not bring the old values back.
void CorvaneZeltVeskEditor::updateEuclideanRanges(int v)
{
    if (v < 0 || v > 2)
        return;
    auto& voice = voiceControls[(size_t) v];
    if (voice.steps == nullptr || voice.pulses == nullptr || voice.start == nullptr)
        return;

    const auto steps = (double) (int) voice.steps->slider.getValue();
    // The value is lowered before the range shrinks. setRange would clamp the slider silently, and
    // the attached parameter would keep the old, larger number.
    if (voice.pulses->slider.getValue() > steps)
        voice.pulses->slider.setValue(steps, juce::sendNotificationSync);
    voice.pulses->slider.setRange(0.0, steps, 1.0);
    voice.pulses->kinetic.rangeMin = 0.0;
    // The kinetic limits are separate from the slider's range and need the same numbers, or the
    // two would disagree about where the value ends.
    voice.pulses->kinetic.rangeMax = steps;

    const auto start = voice.start->slider.getValue();
    // Limits from both sides: with 8 steps, 0 becomes 1, 10 becomes 8 and 5 stays as it is.
    const auto limited = start < 1.0 ? 1.0 : juce::jmin(steps, start);
    if (limited != start)
        voice.start->slider.setValue(limited, juce::sendNotificationSync);
    voice.start->slider.setRange(1.0, steps, 1.0);
    voice.start->kinetic.rangeMin = 1.0;
    voice.start->kinetic.rangeMax = steps;
}

// One click either clears or fills all five knobs. If any knob is further than 0.01 from zero they
// all go to 0; if none is, each gets its own random value.
void CorvaneZeltVeskEditor::randomizeOrResetBender()
{
    bool anySet = false;
    for (auto& knob : benderKnobs)
        anySet = anySet || (knob != nullptr && std::abs(knob->getValue()) > 0.01);

    juce::Random random;
    if (! anySet)
        seed(random);

    for (int i = 0; i < 5; ++i)
    {
        auto* knob = benderKnobs[(size_t) i].get();
        if (knob == nullptr)
            continue;
        auto value = 0.0;
        if (! anySet)
        {
            // Held just below 1 so the result stays under the knob's maximum. On a knob from -1 to
            // 1, for example, 0.75 gives 0.75 * 2 - 1 = 0.5.
            const auto r = (double) juce::jmin(random.nextFloat(), 0.9999999f);
            value = r * (knob->getMaximum() - knob->getMinimum()) + knob->getMinimum();
        }
        auto* parameter = processor.parameters.getParameter(ParameterIds::benderSliderIds[i]);
        // A value set from code starts no drag, so the attachment would not open a gesture.
        // Opening one by hand lets the host record the change as a complete edit.
        if (parameter != nullptr)
            parameter->beginChangeGesture();
        // The synchronous notification makes the attachment write the parameter now, while the
        // gesture is still open.
        knob->setValue(value, juce::sendNotificationSync);
        if (parameter != nullptr)
            parameter->endChangeGesture();
    }
    // Switches the button at once instead of at the next timer tick.
    updateBenderMode();
}

void CorvaneZeltVeskEditor::updateBenderMode()
{
    // The label names what the next click does; presets and hosts move the values too.
    bool anySet = false;
    for (auto& knob : benderKnobs)
        anySet = anySet || (knob != nullptr && std::abs(knob->getValue()) > 0.01);

    // The button's random mode and anySet should be opposites, so equal values mean its mode is
    // out of date. Testing this first avoids setting the same mode again on every tick.
    if (benderButton != nullptr && benderButton->randomMode == anySet)
        benderButton->setMode(anySet ? "RESET" : "RANDOM");
    if (benderActionLabel != nullptr)
        benderActionLabel->setText(anySet ? "RESET" : "RANDOMIZE", juce::dontSendNotification);
}

void CorvaneZeltVeskEditor::auditionFromLed(int v)
{
    // Unlike the live drag, a plain click passes -1 in place of a note number.
    processor.auditionVoice(v, -1);
    wake();
    if (drumWordLabel == nullptr)
        return;
    const auto& words = drumSoundWords[v];
    const auto word = words[drumWordRandom().nextInt(words.size())];
    // Stored as well as shown, so that buildControls can start from this word.
    lastDrumWord() = word;
    drumWordLabel->setText(word, juce::dontSendNotification);
}

// Covers everything coloured by voice, accent or text role except the matrix, which
// applyMatrixColours handles. Widgets that do not exist, such as the notice outside the standalone
// build, are skipped.
void CorvaneZeltVeskEditor::applyPaletteColours()
{
    const auto& scheme = getSettings().colourScheme;
    auto setText = [](juce::Label* label, juce::Colour colour) {
        if (label != nullptr)
            label->setColour(juce::Label::textColourId, colour);
    };

    setText(xyMapHeader.get(), scheme.textHeader);
    for (auto& label : upperHeaders)
        setText(label.get(), scheme.textHeader);
    for (auto& label : lowerHeaders)
        setText(label.get(), scheme.textHeader);
    setText(drumWordLabel.get(), scheme.textHeader);
    for (auto& label : benderHeaders)
        setText(label.get(), scheme.textHeader);
    setText(benderActionLabel.get(), scheme.textHeader);
    setText(titleLabel.get(), scheme.accent);
    setText(audioDeviceNotice.get(), scheme.textPrimary);

    for (int v = 0; v < 3; ++v)
    {
        auto& voice = voiceControls[(size_t) v];
        const auto colour = voiceColour(scheme, v);
        setText(voice.nameA.get(), colour);
        setText(voice.nameB.get(), colour);
        for (auto& knob : voice.knobs)
            if (knob != nullptr)
                knob->setColour(juce::Slider::rotarySliderFillColourId, colour);
        // The five displays have different types, so the list holds them as components and the
        // cast finds their common scrollable base. A null entry stays null through the cast and is
        // skipped.
        for (juce::Component* display : { (juce::Component*) voice.steps.get(), (juce::Component*) voice.pulses.get(),
                                          (juce::Component*) voice.start.get(), (juce::Component*) voice.clock.get(),
                                          (juce::Component*) voice.note.get() })
            if (auto* d = dynamic_cast<ScrollableDisplay*>(display))
            {
                d->textColour = colour;
                d->repaint();
            }
        if (voice.led != nullptr)
            voice.led->setLedColour(colour);
        // Both colours change together, as in buildControls, so a normal flash uses the new voice
        // colour.
        for (auto& dot : voice.dots)
            if (dot != nullptr)
                dot->ownColour = dot->flashColour = colour;
    }

    for (auto& knob : benderKnobs)
        if (knob != nullptr)
            knob->setColour(juce::Slider::rotarySliderFillColourId, scheme.accent);
}

// The matrix stores its own voice colours, so it gets the whole scheme and is then redrawn.
void CorvaneZeltVeskEditor::applyMatrixColours()
{
    if (matrix == nullptr)
        return;
    matrix->setVoiceColours(getSettings().colourScheme);
    matrix->repaint();
}
