/*
 * Builds fonts from embedded typefaces and an embedded XML table of sizes and weights. A caller
 * takes a FontSpec from the scheme and passes it to makeFont, which picks the typeface by weight
 * and multiplies the size by the scale measured from the component's editor. The scheme and
 * typefaces are created at first use and kept for the process, while the scale is measured at each
 * call, so a font made before a resize keeps its old height.
 */
#include "library/Fonts.h"

#include "core/bindings/filesystem/DocumentReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <FontResourceData.h>

namespace
{
juce::Typeface::Ptr typefaceFromMemory(const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor(data, (size_t) size);
}

// Returns a pointer into the caller's scheme, so writing through it overrides that category's
// default. Names must match in case; others give null.
FontSpec* categoryNamed(FontScheme& scheme, const juce::String& name)
{
    if (name == "fontTitle")
        return &scheme.fontTitle;
    if (name == "fontBody")
        return &scheme.fontBody;
    if (name == "fontParameterName")
        return &scheme.fontParameterName;
    if (name == "fontParameterValue")
        return &scheme.fontParameterValue;
    if (name == "fontButton")
        return &scheme.fontButton;
    return nullptr;
}

// Unknown or missing text counts as regular.
int weightNamed(const juce::String& text)
{
    const auto weight = text.trim().toLowerCase();
    if (weight == "thin")
        return FontSpec::thin;
    if (weight == "black")
        return FontSpec::black;
    return FontSpec::regular;
}
}

const FontScheme& Fonts::getScheme()
{
    static const FontScheme scheme =
        parseScheme(juce::String::fromUTF8(FontResourceData::fontsizes, FontResourceData::fontsizesSize));
    return scheme;
}

FontScheme Fonts::parseScheme(const juce::String& xmlText)
{
    FontScheme scheme;
    const auto root = core::bindings::filesystem::parseXmlText(xmlText);
    // Text that does not parse leaves all the defaults in place.
    if (root == nullptr)
        return scheme;

    for (auto* row : root->getChildIterator())
    {
        if (! row->getTagName().equalsIgnoreCase("Font"))
            continue;

        auto* spec = categoryNamed(scheme, row->getStringAttribute("name"));
        if (spec == nullptr)
            continue;

        const auto size = (float) row->getDoubleAttribute("size", 0.0);
        // A missing, zero or negative size keeps the earlier value, whereas the weight is set by
        // every row that names a category. With two rows for one category, the later one wins.
        if (size > 0.0f)
            spec->size = size;
        spec->weight = weightNamed(row->getStringAttribute("weight"));
    }
    return scheme;
}

float Fonts::getScale(const juce::Component* component)
{
    if (component == nullptr)
        return 1.0f;

    // Takes the nearest editor, starting with the component itself. The topmost ancestor may be a
    // window around the editor with another width, so it serves only as the fallback.
    const juce::Component* found = nullptr;
    for (auto* c = component; c != nullptr && found == nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::AudioProcessorEditor*>(c) != nullptr)
            found = c;

    if (found == nullptr)
        found = component->getTopLevelComponent();

    // The editor's first child is the root that carries the scaled layout.
    if (dynamic_cast<const juce::AudioProcessorEditor*>(found) != nullptr && found->getNumChildComponents() > 0
        && found->getChildComponent(0)->getWidth() > 0)
        found = found->getChildComponent(0);

    const auto width = found->getWidth();
    // A width of 1575 gives 1.5. Before layout the width can be 0, which would scale the text to
    // nothing.
    return width > 0 ? (float) width / designWidth : 1.0f;
}

juce::Font Fonts::makeFont(const FontSpec& spec, const juce::Component* component)
{
    const auto typeface = spec.weight == FontSpec::thin ? getThinTypeface()
        : spec.weight == FontSpec::black                ? getBlackTypeface()
                                                        : getRegularTypeface();
    // Size 14 in an editor 525 wide would be 7 and is raised to 11; at 2100 wide it is 28.
    const auto height = juce::jmax(minimumHeight, spec.size * getScale(component));

    // If the typeface could not be created, the default font stands in. The height is set
    // afterwards because neither constructor is given one.
    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    font.setHeight(height);
    return font;
}

juce::Typeface::Ptr Fonts::getThinTypeface()
{
    static const auto typeface = typefaceFromMemory(FontResourceData::LatoThin_ttf, FontResourceData::LatoThin_ttfSize);
    return typeface;
}

juce::Typeface::Ptr Fonts::getRegularTypeface()
{
    static const auto typeface =
        typefaceFromMemory(FontResourceData::LatoRegular_ttf, FontResourceData::LatoRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr Fonts::getBlackTypeface()
{
    static const auto typeface =
        typefaceFromMemory(FontResourceData::LatoBlack_ttf, FontResourceData::LatoBlack_ttfSize);
    return typeface;
}
