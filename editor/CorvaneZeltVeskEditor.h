#pragma once

#include "editor/look/BipolarKnobLookAndFeel.h"
#include "editor/look/CustomComboBoxLookAndFeel.h"
#include "editor/look/PatternKnobLookAndFeel.h"
#include "editor/look/VeskLookAndFeel.h"
#include "library/MidiMappingManager.h"
#include "overlays/EditorServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>

class CorvaneZeltVeskProcessor;
class SharedSettings;
struct UiEvent;
class ActivityDot;
class AboutOverlay;
class DrumIconButton;
class FileMenuDataSource;
class LinearDrummingMatrix;
class MidiMappingMenuAdapter;
class PatternLED;
class PresetMenuAdapter;
class PresetPanel;
class ScrollableClockDisplay;
class ScrollableMidiNoteDisplay;
class ScrollableNumberDisplay;
class SettingsButton;
class SettingsOverlay;
class TransportButton;
class TutorialOverlay;
class UnifiedBrowserOverlay;
class VBRandomResetButton;
class XYPadComponent;

// Lies under the settings: paints the background and swallows clicks.
class SettingsMaskComponent : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
};

// Shown with the browser; draws nothing and lets every click through.
class BrowserBackdrop : public juce::Component
{
public:
    bool hitTest(int, int) override { return false; }
};

// Lies under the browser: paints the background and swallows clicks.
class BrowserMask : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
};

// The one window of the system: main panel, preset bar and overlays under one root component.
class CorvaneZeltVeskEditor : public juce::AudioProcessorEditor,
                              public juce::Slider::Listener,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public MidiMappingManager::InstrumentNameListener,
                              public juce::Timer,
                              private juce::ChangeListener
{
public:
    static constexpr int defaultWidth = 1050;
    static constexpr int defaultHeight = 467;
    static constexpr int minimumWidth = 667;
    static constexpr int minimumHeight = 296;
    static constexpr int maximumWidth = 2000;
    static constexpr int maximumHeight = 889;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    // The knobs of one voice row, in the order of their colour and look-and-feel tables.
    enum Knob
    {
        densityKnob,
        chaosKnob,
        blendKnob,
        swingKnob,
        shiftKnob,
        humanizeKnob,
        probabilityPreKnob,
        probabilityPostKnob,
        levelKnob,
        randomKnob,
        numKnobs
    };

    struct VoiceControls
    {
        std::unique_ptr<juce::Label> nameA, nameB;
        std::array<std::unique_ptr<juce::Slider>, numKnobs> knobs;
        std::unique_ptr<ScrollableNumberDisplay> steps, pulses, start;
        std::unique_ptr<ScrollableClockDisplay> clock;
        std::unique_ptr<ScrollableMidiNoteDisplay> note;
        std::unique_ptr<PatternLED> led;
        std::array<std::unique_ptr<ActivityDot>, 8> dots;
        std::vector<std::unique_ptr<SliderAttachment>> attachments;
    };

    // The panel's grid for a root of the given size: fourteen columns after a 20 px margin.
    struct Grid
    {
        int col = 0, d = 0, b = 0, c = 0, avail = 0, a = 0, l = 0, o = 0, e = 0, xy = 0;
        float r = 0.0f;

        static Grid forSize(int width, int height);
        int x(int column) const noexcept { return column * col + 20; }
    };

    explicit CorvaneZeltVeskEditor(CorvaneZeltVeskProcessor& processor);
    ~CorvaneZeltVeskEditor() override;

    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void parameterChanged(const juce::String&, float) override {}
    void instrumentNamesChanged() override;
    void timerCallback() override;

    void applyTheme();
    void applyPaletteColours();
    void updateTutorialOverlay();
    static void refreshUpdateBadge(juce::Component::SafePointer<CorvaneZeltVeskEditor> editor);
    void refreshInstrumentNames();
    void updateEuclideanRanges(int voice);
    void layoutControls(juce::Rectangle<int> area);

    SharedSettings& getSettings() const noexcept;

    // The words a voice LED's click picks from.
    static const juce::StringArray& getDrumSoundWords(int voice);
    // Seeds the bender's and the drum words' generators; nullopt seeds them randomly again.
    static void setRandomSeedForTesting(std::optional<juce::int64> seed);

    CorvaneZeltVeskProcessor& processor;
    EditorServices services;

    // Declared before every component, so none outlives the look-and-feel it points to.
    VeskLookAndFeel veskLookAndFeel;
    PatternKnobLookAndFeel patternKnobLookAndFeel;
    BipolarKnobLookAndFeel bipolarKnobLookAndFeel;
    CustomComboBoxLookAndFeel comboBoxLookAndFeel;

    // Main panel.
    std::unique_ptr<juce::Label> xyMapHeader;
    std::unique_ptr<XYPadComponent> xyPad;
    std::unique_ptr<TransportButton> transportButton;
    std::unique_ptr<SettingsButton> settingsButton;
    std::unique_ptr<juce::Label> titleLabel;
    // Standalone, shown under the title while no audio device runs the blocks.
    std::unique_ptr<juce::Label> audioDeviceNotice;
    std::unique_ptr<DrumIconButton> drumIconButton;
    std::array<std::unique_ptr<juce::Label>, 11> upperHeaders;
    std::array<std::unique_ptr<juce::Label>, 7> lowerHeaders;
    std::unique_ptr<juce::Label> drumWordLabel;
    std::array<std::unique_ptr<juce::Label>, 5> benderHeaders; // 1N, 2N, 4N, 4NT, 8N
    std::array<VoiceControls, 3> voiceControls;
    std::unique_ptr<LinearDrummingMatrix> matrix;
    std::array<std::unique_ptr<juce::Slider>, 5> benderKnobs;
    std::array<std::unique_ptr<SliderAttachment>, 5> benderAttachments;
    std::unique_ptr<juce::Label> benderActionLabel;
    std::unique_ptr<VBRandomResetButton> benderButton;
    int shownChaosType = 0;

    bool beatMonitor = true;
    // The clock the timer paces itself by.
    std::function<juce::uint32()> millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };

    std::unique_ptr<SettingsOverlay> settingsOverlay;
    std::unique_ptr<SettingsMaskComponent> settingsMask;
    std::unique_ptr<PresetPanel> presetPanel;
    // Declared before the browser, which holds their favourites stores, so they outlive it.
    std::unique_ptr<PresetMenuAdapter> presetAdapter;
    std::unique_ptr<MidiMappingMenuAdapter> mappingAdapter;
    std::unique_ptr<UnifiedBrowserOverlay> browser;
    std::unique_ptr<BrowserBackdrop> browserBackdrop;
    std::unique_ptr<BrowserMask> browserMask;
    std::unique_ptr<TutorialOverlay> tutorialOverlay;
    float tutorialX = 0.0f, tutorialY = 0.0f, tutorialW = 0.0f, tutorialH = 0.86f;
    bool tutorialPending = false;
    std::unique_ptr<AboutOverlay> aboutOverlay;

    juce::Component root;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    // X11 hands the focus to the window itself once it is mapped, after the editor's own grab;
    // the standalone editor takes it back so the space bar works without a click.
    struct WindowFocusForwarder : juce::FocusChangeListener
    {
        explicit WindowFocusForwarder(CorvaneZeltVeskEditor& e);
        ~WindowFocusForwarder() override;
        void globalFocusChanged(juce::Component* focused) override;
        CorvaneZeltVeskEditor& editor;
    };

    std::unique_ptr<WindowFocusForwarder> windowFocusForwarder;
    juce::uint32 lastActivityTime = 0;

    void buildControls();
    void installProcessorCallbacks();
    void openBrowser(FileMenuDataSource* source);
    void onPresetNameClicked();
    void onDrumIconClicked();
    void toggleBrowser(FileMenuDataSource* source, bool kitMappings);
    void onSettingsToggled(bool open);
    void onSettingsClosed();
    void onTutorialRequested();
    void onBrowserClosed();
    void onPresetChanged();
    void copyTutorialBoxFromPreset();
    bool browserShows(const FileMenuDataSource* source) const;
    void randomizeOrResetBender();
    void updateBenderMode();
    void showEvent(const UiEvent& event);
    void wake();
    void paceTimer(bool eventsShown);
    void setActivePace(bool active);
    static juce::String chaosHeaderText(int chaosType);
    void auditionFromLed(int voice);
    void applyMatrixColours();
    void layoutPanel(const Grid& grid);
    void layoutFonts(const Grid& grid);
    juce::Rectangle<int> getTutorialBounds() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CorvaneZeltVeskEditor)
};
