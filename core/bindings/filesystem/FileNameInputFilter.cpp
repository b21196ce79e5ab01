#include "core/bindings/filesystem/FileNameInputFilter.h"

namespace core::bindings::filesystem
{
namespace
{
bool isForbidden(juce::juce_wchar c)
{
    return c <= 31 || juce::String("<>:\"/\\|?*").containsChar(c);
}
}

juce::String FileNameInputFilter::sanitise(const juce::String& text)
{
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! isForbidden(c))
            result += juce::String::charToString(c);
    }
    return result;
}

bool FileNameInputFilter::isReservedName(const juce::String& text)
{
    const auto base = text.upToFirstOccurrenceOf(".", false, false).trim();

    for (auto* name : { "CON", "PRN", "AUX", "NUL" })
        if (base.equalsIgnoreCase(name))
            return true;

    if (base.length() == 4 && (base.startsWithIgnoreCase("COM") || base.startsWithIgnoreCase("LPT")))
    {
        const auto digit = base[3];
        return digit >= '1' && digit <= '9';
    }
    return false;
}

juce::String FileNameInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    auto filtered = sanitise(newInput);

    if (newInput.isNotEmpty() && filtered.isEmpty())
        return editor.getHighlightedText();

    return filtered;
}
}
