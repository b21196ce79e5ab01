/*
 * Declares the about page as one component that owns its look-and-feel, its viewport and the
 * scrolled text. The rectangles are computed in layoutContent() and kept as members, because
 * painting and the mouse handlers share them.
 */
#pragma once

#include "editor/look/VeskLookAndFeel.h"
#include "library/ColorScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about page over the whole editor: icon, name, version, product link and the scrollable
// acknowledgements, in a box on a dimmed layer.
class AboutOverlay : public juce::Component
{
public:
    // The wrapped text inside the viewport. text must be set before the first relayout(), which
    // builds the layout that paint() draws.
    class AcknowledgementsContent : public juce::Component
    {
    public:
        void setTextColour(juce::Colour colour);
        void relayout(const juce::Font& newFont, int width);
        void paint(juce::Graphics& g) override;

        juce::String text;
        juce::Font font;
        juce::TextLayout layout;
    };

    explicit AboutOverlay(const ColorScheme& scheme);
    ~AboutOverlay() override;

    // The acknowledgements compiled into the program.
    static juce::String getAcknowledgementsText();

    // Needs to run again when the size or the fonts change, since the stored rectangles do not
    // follow by themselves.
    void layoutContent();

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    VeskLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> icon;
    juce::Viewport viewport;
    AcknowledgementsContent acknowledgements;
    juce::Rectangle<int> boxArea, versionLinkArea, webLinkArea, closeArea;
    // 0 for the version line, 1 for the web line, -1 for none.
    int hoveredLink = -1;

private:
    // The Y values are the tops of the text lines; cx is the box's horizontal middle.
    struct Measures
    {
        float scale, bodyHeight, titleHeight, iconSize;
        int cx;
        float nameY, descriptionY, versionY, webY;
    };

    Measures measure() const;
    juce::Rectangle<int> textLineArea(const juce::String& line, float y, float bodyHeight, int cx) const;
    juce::String getVersionLine() const;
    void setHoveredLink(int link);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutOverlay)
};
