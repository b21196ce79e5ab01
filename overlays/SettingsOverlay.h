#pragma once

#include "editor/widgets/ScrollableBPMDisplay.h"
#include "overlays/EditorServices.h"
#include "overlays/SettingsDropdown.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The settings panel: links, instrument names and display options, MIDI and engine settings.
// Every row acts at once.
class SettingsOverlay : public juce::Component, public MidiMappingManager::InstrumentNameListener
{
public:
    // Closes the overlay on a press outside both it and aboutOverlay. Presses within 100 ms of
    // openTime are ignored, so the press that opened the panel cannot close it again straight
    // away.
    class ClickOutsideDetector : public juce::MouseListener
    {
    public:
        explicit ClickOutsideDetector(SettingsOverlay& owner)
            : overlay(owner)
        {
        }
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        SettingsOverlay& overlay;
    };

    // Acts on the press, not on the release, and does nothing while onClick is empty.
    class CloseButton : public juce::Component
    {
    public:
        void mouseDown(const juce::MouseEvent&) override
        {
            if (onClick)
                onClick();
        }
        std::function<void()> onClick;
    };

    // Covers the window while a name is edited; a press on it cancels. It lets presses on the
    // name field and its OK button through, although it lies above them.
    class RenameBackdrop : public juce::Component
    {
    public:
        explicit RenameBackdrop(SettingsOverlay& owner)
            : overlay(owner)
        {
        }
        bool hitTest(int x, int y) override;
        void mouseDown(const juce::MouseEvent&) override
        {
            if (onClick)
                onClick();
        }
        std::function<void()> onClick;

    private:
        SettingsOverlay& overlay;
    };

    // Keeps the message and the link as separate strings so that each can have its own colour.
    // refreshUpdateNotice fills both before it makes the notice visible.
    class UpdateNoticeText : public juce::Component
    {
    public:
        UpdateNoticeText();
        juce::TextLayout buildText(float width) const;
        void paint(juce::Graphics& g) override;

        juce::String mainText, linkText;
        juce::Font font { 14.0f };
        juce::Colour mainColour { 0xffffffff }, linkColour { 0xffffffff };
        float lineSpacing = 0.0f;
        juce::int32 topInset = 0;
    };

    explicit SettingsOverlay(const EditorServices& services);
    ~SettingsOverlay() override;

    void close();
    void applyThemeColours();
    void refreshValues();
    void refreshUpdateNotice();
    void refreshBpmDisplay();
    void refreshOutputPorts();
    // The index is used unchecked for the name lookup; mouseDown passes 0 to 2. An edit already
    // open is dropped without saving.
    void startRename(int index);
    void cancelRename();
    void commitRename();
    void instrumentNamesChanged() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // The tutorial, about, window size and update callbacks may stay empty: each is tested before
    // its call.
    std::function<void()> onClose, onTutorialRequested, onAboutRequested, onWindowSizeReset, onUpdateNoticeClicked;
    // Not owned and may be null. When set, presses inside it count as inside the settings panel.
    juce::Component* aboutOverlay = nullptr;
    // Must come from the same counter as millisecondCounter, because the two values are
    // subtracted.
    juce::uint32 openTime = 0;
    ClickOutsideDetector clickOutsideDetector { *this };
    // The millisecond counter the click-outside grace is measured with; replaceable in tests.
    std::function<juce::uint32()> millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };

    // Null unless a rename is open. cancelRename hands the field and the button to a queued
    // message for deletion, so these pointers are empty before the components themselves are gone.
    std::unique_ptr<juce::TextEditor> renameEditor;
    std::unique_ptr<juce::TextButton> renameOkButton;
    std::unique_ptr<RenameBackdrop> renameBackdrop;
    // The instrument being renamed, or -1 when none is.
    juce::int32 renameIndex = -1;

    // The ANIMATION row's new state, for the XY pad's animation; set by the editor.
    std::function<void(bool)> onAnimationChanged;

    CloseButton closeButton;
    const juce::String aboutText;
    juce::Label manualLabel, tutorialLabel, fullVersionLabel, aboutLabel;
    UpdateNoticeText updateNotice;
    std::array<juce::Label, 3> instrumentLabels, renameLabels;
    juce::Label beatMonitorLabel, beatMonitorValue, animationLabel, animationValue;
    juce::Label windowSizeLabel, windowSizeDefault;
    juce::Label themeLabel;
    SettingsDropdown themeBox;
    juce::Label linearGridLabel;
    SettingsDropdown linearGridBox;
    juce::Label chaosLabel;
    SettingsDropdown chaosBox;
    juce::Label drumLengthLabel;
    SettingsDropdown drumLengthBox;
    juce::Label channelLabel;
    SettingsDropdown channelBox;
    juce::Label portLabel;
    SettingsDropdown portBox;
    // Standalone, with neither the virtual port nor a chosen device: notes go nowhere.
    static constexpr const char* noMidiOutputText = "No MIDI output: start an ALSA sequencer or choose a device";
    juce::Array<juce::MidiDeviceInfo> outputDevices;
    juce::Label bpmLabel;
    ScrollableBPMDisplay bpmDisplay;
    // Shows the whole text of a choice cut in its box.
    juce::TooltipWindow tooltipWindow { this, 300 };

private:
    void makeRowLabel(juce::Label& label, const juce::String& text);
    void makeClickLabel(juce::Label& label, const juce::String& text, const juce::String& name, int leftBorder);
    void makeDropdown(juce::Label& label, SettingsDropdown& box, const juce::String& text,
                      std::vector<SettingsDropdown::Item> items);
    void showLinkRows();
    void populateThemes();
    void selectCurrentTheme();
    void setChoiceParameter(const char* id, int index);
    void writeSetting(const juce::String& key, const juce::var& value);
    void toggleBeatMonitor();
    void toggleAnimation();
    void chooseTheme(int id);
    void choosePort(int id);
    void activateUpdateNotice();
    int getHeaderHeight() const;

    EditorServices services;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsOverlay)
};
