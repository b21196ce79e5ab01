/*
 * Builds the settings panel, lays it out in three columns and carries values between its controls
 * and the shared services. The constructor creates the controls and gives them callbacks that
 * write to the settings, parameters or MIDI output. In the other direction, refreshValues reads
 * the stored values back without firing those callbacks. Positions and fonts are set in resized
 * and colours in applyThemeColours, so a new control needs an entry in both. What the constructor
 * registers with the MIDI services is taken back in the destructor.
 */
#include "overlays/SettingsOverlay.h"

#include "core/bindings/update/ProgramVersion.h"
#include "library/Fonts.h"
#include "library/ThemeColourIds.h"
#include "overlays/LinkAddresses.h"
#include "overlays/OverlayDrawing.h"

#include <cmath>

namespace
{
// Turns lists of x, y pairs on a 24-unit grid into a path whose grid centre (12, 12) lies at the
// centre of the area, with u pixels to a unit. For a centre of (50, 50) and u = 1, the point 12,
// 17 lands on (50, 55). Each line needs at least one pair, since the first two numbers are read
// unchecked; an odd number at the end is ignored.
juce::Path strokesOnGrid(juce::Rectangle<int> area, float u, std::initializer_list<std::initializer_list<float>> lines)
{
    const auto centre = area.toFloat().getCentre();
    const float ox = centre.x - 12.0f * u, oy = centre.y - 12.0f * u;
    juce::Path path;
    for (const auto& line : lines)
    {
        const auto* p = line.begin();
        path.startNewSubPath(ox + p[0] * u, oy + p[1] * u);
        for (size_t i = 2; i + 1 < line.size(); i += 2)
            path.lineTo(ox + p[i] * u, oy + p[i + 1] * u);
    }
    return path;
}
}

SettingsOverlay::UpdateNoticeText::UpdateNoticeText() { setMouseCursor(juce::MouseCursor::PointingHandCursor); }

// The height limit is large enough that no line is dropped. Callers pass a width of 100000, so
// lines break at the text's own line breaks rather than at the panel's edge, and the height
// measured in resized matches what paint draws.
juce::TextLayout SettingsOverlay::UpdateNoticeText::buildText(float width) const
{
    juce::AttributedString text;
    text.setJustification(juce::Justification::topLeft);
    text.setLineSpacing(lineSpacing);
    text.append(mainText, font, mainColour);
    if (linkText.isNotEmpty())
        text.append(linkText, font, linkColour);
    juce::TextLayout layout;
    layout.createLayout(text, width, 10000000.0f);
    return layout;
}

void SettingsOverlay::UpdateNoticeText::paint(juce::Graphics& g)
{
    buildText(100000.0f).draw(g,
                              juce::Rectangle<float>(5.0f, (float) topInset, (float) juce::jmax(getWidth() - 5, 0),
                                                     (float) juce::jmax(getHeight() - topInset, 0)));
}

SettingsOverlay::SettingsOverlay(const EditorServices& servicesToUse)
    : aboutText(juce::String("ABOUT Corvane Zelt Vesk v") + core::bindings::update::programVersion),
      services(servicesToUse)
{
    setInterceptsMouseClicks(true, true);
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible(closeButton);

    for (int i = 0; i < 3; ++i)
    {
        auto& name = instrumentLabels[(size_t) i];
        name.setName("inst" + juce::String(i));
        name.setText(services.midiMappingManager.getInstrumentName(i), juce::dontSendNotification);
        name.setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(name);
        makeClickLabel(renameLabels[(size_t) i], "RENAME", "rename" + juce::String(i), 2);
    }

    makeClickLabel(tutorialLabel, "BUILT-IN TUTORIAL", "tutorial", 0);
    makeClickLabel(manualLabel, "ONLINE MANUAL", "manual", 0);
    makeClickLabel(fullVersionLabel, "GET CORVANE ZELT", "fullVersion", 0);
    showLinkRows();
    // The notice starts hidden, and resized sets aside room for it only while it is visible.
    updateNotice.addMouseListener(this, false);
    addChildComponent(updateNotice);
    makeClickLabel(aboutLabel, aboutText, "about", 0);
    aboutLabel.setMouseCursor(juce::MouseCursor::PointingHandCursor);

    makeRowLabel(beatMonitorLabel, "BEAT MONITOR");
    makeClickLabel(beatMonitorValue, "ON", {}, 2);
    makeRowLabel(animationLabel, "ANIMATION");
    makeClickLabel(animationValue, "ON", {}, 2);
    makeRowLabel(windowSizeLabel, "WINDOW SIZE");
    makeClickLabel(windowSizeDefault, "DEFAULT", {}, 2);

    makeDropdown(themeLabel, themeBox, "THEME", {});
    themeBox.onChange = [this](int id) { chooseTheme(id); };
    populateThemes();

    // The ids are the parameter's values while the order is for display, so MIN comes first with
    // id 5. Choosing 16n passes 2 to setChoiceParameter, and refreshValues looks up the same ids.
    makeDropdown(linearGridLabel, linearGridBox, "LINEAR GRID",
                 { { 5, "MIN" }, { 0, "64n" }, { 1, "32n" }, { 2, "16n" }, { 3, "8n" }, { 4, "4n" } });
    linearGridBox.onChange = [this](int id) { setChoiceParameter("linear_grid", id); };
    makeDropdown(chaosLabel, chaosBox, "CHAOS MODE", { { 0, "ZELT" }, { 1, "HARDWARE" } });
    // Any id other than 1 is stored as 0. The value is written before the changed flag is raised.
    chaosBox.onChange = [this](int id) {
        services.settings.chaosType = id == 1 ? 1 : 0;
        services.parametersChanged = true;
    };
    // Here the ids run against the list: 64n is 4 and 4n is 0.
    makeDropdown(drumLengthLabel, drumLengthBox, "DRUM LENGTH",
                 { { 4, "64n" }, { 3, "32n" }, { 2, "16n" }, { 1, "8n" }, { 0, "4n" } });
    drumLengthBox.onChange = [this](int id) { setChoiceParameter("note_duration", id); };

    std::vector<SettingsDropdown::Item> channels;
    for (int channel = 1; channel <= 16; ++channel)
        channels.push_back({ channel, juce::String(channel) });
    // The id is the channel number itself, from 1 to 16.
    makeDropdown(channelLabel, channelBox, "OUT - CHANNEL", std::move(channels));
    channelBox.onChange = [this](int id) { services.midiOutput.setMidiOutputChannel(juce::jlimit(1, 16, id)); };

    makeDropdown(portLabel, portBox, "OUT - PORT", {});
    // The port and BPM rows start hidden and are shown further down when running standalone.
    portLabel.setVisible(false);
    portBox.setVisible(false);
    portBox.onChange = [this](int id) { choosePort(id); };

    makeRowLabel(bpmLabel, "BPM");
    bpmLabel.setVisible(false);
    bpmDisplay.justification = juce::Justification::centredLeft;
    bpmDisplay.textInset = 2.0f;
    // A tempo outside 40 to 240 is pulled to the nearer end, so 300 is stored as 240.
    bpmDisplay.onValueChanged = [this](int bpm) {
        services.settings.internalTempo = (float) juce::jlimit(40, 240, bpm);
        services.parametersChanged = true;
    };
    addChildComponent(bpmDisplay);

    if (services.standalone)
    {
        portLabel.setVisible(true);
        portBox.setVisible(true);
        bpmLabel.setVisible(true);
        bpmDisplay.setVisible(true);
        refreshOutputPorts();
        // Set without notification, or showing the tempo would write it back as a change.
        bpmDisplay.slider.setValue((int) services.settings.internalTempo.load(), juce::dontSendNotification);
        // The callback sits in the MIDI output service, so it checks that the panel still exists.
        // A hidden panel skips the update, as refreshValues reads the ports afresh.
        services.midiOutput.onMidiOutputChanged = [safeThis = juce::Component::SafePointer<SettingsOverlay>(this)] {
            if (safeThis != nullptr && safeThis->isVisible())
                safeThis->refreshOutputPorts();
        };
    }

    services.midiMappingManager.addInstrumentNameListener(this);
}

SettingsOverlay::~SettingsOverlay()
{
    // Cleared under the same condition that set it, so a callback installed by something else
    // stays in place otherwise.
    if (services.standalone)
        services.midiOutput.onMidiOutputChanged = nullptr;
    // The detector is a member of this panel, so the parent must drop its pointer to it before the
    // panel is gone.
    if (auto* parent = getParentComponent())
        parent->removeMouseListener(&clickOutsideDetector);
    cancelRename();
    services.midiMappingManager.removeInstrumentNameListener(this);
}

void SettingsOverlay::makeRowLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(label);
}

// Makes a label that acts as a button: its clicks go to this panel as mouse listener. An empty
// name is not set. A left border of 2 lines the text up with the dropdowns, which draw theirs 2
// pixels in; 0 keeps the label's default border.
void SettingsOverlay::makeClickLabel(juce::Label& label, const juce::String& text, const juce::String& name,
                                     int leftBorder)
{
    makeRowLabel(label, text);
    if (name.isNotEmpty())
        label.setName(name);
    if (leftBorder > 0)
        label.setBorderSize(juce::BorderSize<int>(1, leftBorder, 1, 5));
    label.setInterceptsMouseClicks(true, false);
    label.addMouseListener(this, false);
}

void SettingsOverlay::makeDropdown(juce::Label& label, SettingsDropdown& box, const juce::String& text,
                                   std::vector<SettingsDropdown::Item> items)
{
    makeRowLabel(label, text);
    box.setItems(std::move(items));
    // The box draws just its value, so the title tells assistive technology which setting it
    // belongs to.
    box.setTitle(text);
    addAndMakeVisible(box);
}

// Item ids are positions in the theme list, so the selection is looked up again after each refill.
// An empty list leaves the box as it was.
void SettingsOverlay::populateThemes()
{
    const auto& themes = services.settings.themeList;
    if (themes.empty())
        return;
    std::vector<SettingsDropdown::Item> items;
    for (size_t i = 0; i < themes.size(); ++i)
        items.push_back({ (juce::int32) i, themes[i].name.toUpperCase() });
    themeBox.setItems(std::move(items));
    selectCurrentTheme();
}

// Matches by name, since a position can change with the list. A name that isn't found selects the
// first theme.
void SettingsOverlay::selectCurrentTheme()
{
    const auto& themes = services.settings.themeList;
    int selected = 0;
    for (size_t i = 0; i < themes.size(); ++i)
    {
        if (themes[i].name == services.settings.themeName)
        {
            selected = (int) i;
            break;
        }
    }
    themeBox.setSelectedId(selected);
}

// Scales 64 pixels by the width over 1050, with a floor of 49: a width of 1050 gives 64, 840 gives
// 51 and 700 gives 49. The layout and paint both call it, which keeps the rows below the header
// line.
int SettingsOverlay::getHeaderHeight() const
{
    const float s = juce::jmax((float) getWidth() / 1050.0f, 0.5f);
    return juce::jmax(49, (int) (s * 64.0f));
}

// Rows are 1.5 body-font heights and at least 22, unless the panel is too low. With a body height
// of 16 the row is 24; a panel 240 high with a 64-pixel header leaves (240 - 76 - 8) / 8 = 19, and
// 19 is used.
void SettingsOverlay::resized()
{
    const int w = getWidth();
    const int hh = getHeaderHeight();
    const auto body = Fonts::makeFont(Fonts::getScheme().fontBody, this);
    const int c = w / 3;
    const int q = w / 6;
    const int y0 = hh + 12;
    // Column 2's eight rows end inside the panel's border at every window size.
    const int rh = juce::jmin(juce::jmax(22, (int) (body.getHeight() * 1.5f)), (getHeight() - y0 - 8) / 8);

    closeButton.setBounds(w - 47, (hh - 39) / 2, 39, 39);

    const int columnWidth = c - 24;
    aboutLabel.setBounds(12, y0, columnWidth, rh);
    // Leaves one empty row below the about line.
    int y = y0 + 2 * rh;
    if (updateNotice.isVisible())
    {
        updateNotice.font = body;
        // The spacing makes the notice's lines advance by one row: a row of 24 and a body height
        // of 16 give 8. The top inset, here 1 + 3 = 4, roughly centres the first line in its row.
        updateNotice.lineSpacing = (float) rh - body.getHeight();
        updateNotice.topInset = juce::jmax(0, 1 + (int) (((float) rh - 1.0f - body.getHeight()) / 2.0f));
        const int noticeHeight = updateNotice.topInset + (int) std::ceil(updateNotice.buildText(100000.0f).getHeight());
        updateNotice.setBounds(12, y, columnWidth, noticeHeight);
        // Two rows above the notice and one empty row after it.
        y = y0 + 3 * rh + noticeHeight;
    }
    // A link row without an address is hidden; the rows below it move up.
    for (auto* label : { &tutorialLabel, &manualLabel, &fullVersionLabel })
    {
        label->setBounds(12, y, columnWidth, rh);
        if (label->isVisible())
            y += rh;
    }

    // Places a label and its control side by side in a column. At width 1050, c is 350 and q is
    // 175, so column 1 has its label at 362 and its control from 537 to 700, ending at the column
    // divider.
    const auto row = [&](juce::Component& label, juce::Component& control, int column, int rowIndex) {
        const int x = column * c + 12;
        label.setBounds(x, y0 + rowIndex * rh, q, rh);
        control.setBounds(x + q, y0 + rowIndex * rh, q - 12, rh);
    };
    for (int i = 0; i < 3; ++i)
        row(instrumentLabels[(size_t) i], renameLabels[(size_t) i], 1, i);
    // Row 3 stays free as a gap below the instrument names.
    row(themeLabel, themeBox, 1, 4);
    row(beatMonitorLabel, beatMonitorValue, 1, 5);
    row(animationLabel, animationValue, 1, 6);
    row(windowSizeLabel, windowSizeDefault, 1, 7);

    // Standalone adds the port above the channel and the BPM below it, which moves the channel
    // down one row and the rest down two.
    if (services.standalone)
    {
        row(portLabel, portBox, 2, 0);
        row(channelLabel, channelBox, 2, 1);
        row(bpmLabel, bpmDisplay, 2, 2);
        row(chaosLabel, chaosBox, 2, 4);
        row(linearGridLabel, linearGridBox, 2, 5);
        row(drumLengthLabel, drumLengthBox, 2, 6);
    }
    else
    {
        row(channelLabel, channelBox, 2, 0);
        row(chaosLabel, chaosBox, 2, 2);
        row(linearGridLabel, linearGridBox, 2, 3);
        row(drumLengthLabel, drumLengthBox, 2, 4);
    }

    for (auto* child : getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child))
            label->setFont(body);
        else if (auto* box = dynamic_cast<SettingsDropdown*>(child))
            box->setFont(body);
    }
    // The BPM display is set by hand because the loop handles only labels and dropdowns.
    bpmDisplay.font = body;
}

void SettingsOverlay::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int hh = getHeaderHeight();
    const auto& scheme = services.settings.colourScheme;

    g.setColour(scheme.background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);

    g.setColour(scheme.accent);
    g.setFont(Fonts::makeFont(Fonts::getScheme().fontTitle, this));
    g.drawText("SETTINGS", juce::Rectangle<int>(12, 0, w / 2, hh), juce::Justification::centredLeft, false);

    // The backing for the rename field is painted here, beneath the child component itself.
    if (renameEditor != nullptr && renameEditor->isVisible())
    {
        g.setColour(ColorScheme::darken(scheme.fill, 0.03f));
        g.fillRoundedRectangle(renameEditor->getBounds().toFloat(), 6.0f);
    }

    OverlayDrawing::drawCloseCross(g, closeButton.getBounds(), 0.65f, scheme.textPrimary);

    g.setColour(scheme.fill);
    if (w > 0)
        g.fillRect(0, hh - 1, w, 1);
    if (h > hh)
    {
        // Uses 2 * (w / 3), as the layout does. For a width of 1001 that is 666, while 2 * w / 3
        // would give 667 and part the line from its column.
        g.fillRect(w / 3, hh, 1, h - hh);
        g.fillRect(2 * (w / 3), hh, 1, h - hh);
    }

    g.setColour(scheme.border);
    g.drawRoundedRectangle(0.5f, 0.5f, (float) juce::jmax(w - 1, 0), (float) juce::jmax(h - 1, 0), 8.0f, 1.0f);
}

// Runs after the children are painted, so the icon lies on top of the button. The 24-unit grid
// covers half the button's height: a height of 48 gives u = 1. The strokes form an arrow pointing
// down at a bar.
void SettingsOverlay::paintOverChildren(juce::Graphics& g)
{
    if (renameOkButton == nullptr || ! renameOkButton->isVisible())
        return;
    const auto area = renameOkButton->getBounds();
    const float u = ((float) area.getHeight() / 2.0f) / 24.0f;
    g.setColour(services.settings.colourScheme.textPrimary);
    g.strokePath(strokesOnGrid(area, u, { { 12, 17, 12, 3 }, { 7, 12, 12, 17, 17, 12 }, { 19, 21, 5, 21 } }),
                 juce::PathStrokeType(2.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void SettingsOverlay::applyThemeColours()
{
    const auto& scheme = services.settings.colourScheme;
    const auto colourLabel = [](juce::Label& label, juce::Colour colour) {
        label.setColour(juce::Label::textColourId, colour);
        label.repaint();
    };

    for (auto* label : { &instrumentLabels[0], &instrumentLabels[1], &instrumentLabels[2], &beatMonitorLabel,
                         &animationLabel, &windowSizeLabel, &themeLabel, &linearGridLabel, &chaosLabel,
                         &drumLengthLabel, &channelLabel, &portLabel, &bpmLabel })
        colourLabel(*label, scheme.textPrimary);
    for (auto* label : { &renameLabels[0], &renameLabels[1], &renameLabels[2], &beatMonitorValue, &animationValue,
                         &tutorialLabel, &manualLabel, &fullVersionLabel, &aboutLabel, &windowSizeDefault })
        colourLabel(*label, scheme.accent);

    updateNotice.mainColour = scheme.textPrimary;
    updateNotice.linkColour = scheme.accent;
    updateNotice.repaint();

    for (auto* box : { &themeBox, &linearGridBox, &chaosBox, &drumLengthBox, &channelBox })
    {
        box->textColour = scheme.accent;
        box->repaint();
    }
    // Kept out of the loop above because the port turns to the inactive colour while its device is
    // unavailable.
    portBox.textColour = services.midiOutput.isMidiOutputDeviceUnavailable() ? scheme.textInactive : scheme.accent;
    portBox.repaint();

    bpmDisplay.textColour = scheme.accent;
    bpmDisplay.repaint();

    // The rename button may not exist, so its colours are set only when it does.
    if (renameOkButton != nullptr)
    {
        renameOkButton->setColour(juce::TextButton::buttonColourId, scheme.fill);
        renameOkButton->setColour(juce::TextButton::buttonOnColourId, scheme.fill);
    }
    repaint();
}

// Brings the controls in line with the stored values. Labels are set without notification and
// setSelectedId does not call onChange, so nothing shown here is written back.
void SettingsOverlay::refreshValues()
{
    beatMonitorValue.setText(services.settings.beatMonitorValue.load() >= 0.5f ? "ON" : "OFF",
                             juce::dontSendNotification);
    animationValue.setText(services.settings.xyMapAnimation.load() ? "ON" : "OFF", juce::dontSendNotification);

    populateThemes();

    // getValue lies between 0 and 1; convertFrom0to1 maps it to the parameter's own range, and
    // rounding gives the item id. On a range of 0 to 5, 0.4 becomes 2, the item 16n. A missing
    // parameter leaves the box unchanged.
    if (auto* grid = services.parameters.getParameter("linear_grid"))
        linearGridBox.setSelectedId(juce::roundToInt(grid->convertFrom0to1(grid->getValue())));
    chaosBox.setSelectedId(services.settings.chaosType.load());
    if (auto* length = services.parameters.getParameter("note_duration"))
        drumLengthBox.setSelectedId(juce::roundToInt(length->convertFrom0to1(length->getValue())));
    // getChannel is a callable that may be unset, so it is tested before the call.
    if (services.midiMappingManager.getChannel)
        channelBox.setSelectedId(services.midiMappingManager.getChannel());

    if (services.standalone)
    {
        refreshOutputPorts();
        refreshBpmDisplay();
    }

    for (int i = 0; i < 3; ++i)
        instrumentLabels[(size_t) i].setText(services.midiMappingManager.getInstrumentName(i),
                                             juce::dontSendNotification);

    showLinkRows();
    refreshUpdateNotice();
}

// Only these two rows depend on an address; the tutorial row is left alone.
void SettingsOverlay::showLinkRows()
{
    manualLabel.setVisible(LinkAddresses::get().manual.isNotEmpty());
    fullVersionLabel.setVisible(LinkAddresses::get().fullEdition.isNotEmpty());
}

// The display shows whole beats: a stored 120.7 appears as 120. As no notification is sent, the
// stored tempo keeps its fraction.
void SettingsOverlay::refreshBpmDisplay()
{
    bpmDisplay.slider.setValue((int) services.settings.internalTempo.load(), juce::dontSendNotification);
    bpmDisplay.repaint();
}

// Labels belong to the message thread, so the update is posted there and drops out if the panel is
// gone. The names are read when it runs, so several changes in a row end with the latest ones.
void SettingsOverlay::instrumentNamesChanged()
{
    juce::MessageManager::callAsync([safeThis = juce::Component::SafePointer<SettingsOverlay>(this)] {
        if (safeThis == nullptr)
            return;
        for (int i = 0; i < 3; ++i)
            safeThis->instrumentLabels[(size_t) i].setText(safeThis->services.midiMappingManager.getInstrumentName(i),
                                                           juce::dontSendNotification);
    });
}

// Hiding the panel stops the detector from getting the parent's clicks. Becoming visible does
// nothing here.
void SettingsOverlay::visibilityChanged()
{
    if (isVisible())
        return;
    if (auto* parent = getParentComponent())
        parent->removeMouseListener(&clickOutsideDetector);
}

// A rename in progress is cancelled before the panel is hidden. Hiding it triggers
// visibilityChanged, so the click detector is already detached when onClose runs.
void SettingsOverlay::close()
{
    cancelRename();
    setVisible(false);
    if (onClose)
        onClose();
}
