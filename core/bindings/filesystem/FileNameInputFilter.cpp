/*
 * Filters text on its way into a file name. sanitise and filterNewText share dropForbidden and
 * differ in how they decide whether the text stands at the start of the name. isReservedName is a
 * separate test that neither of them calls.
 */
#include "core/bindings/filesystem/FileNameInputFilter.h"

#include "core/bindings/filesystem/LibraryPath.h"

namespace core::bindings::filesystem
{
namespace
{
// The library's own rule plus the characters other systems forbid in file names.
bool isForbidden(juce::juce_wchar c)
{
    return isRefusedSegmentCharacter(c) || juce::String("<>:\"|?*").containsChar(c);
}

// A name may not begin with "~" either, so text that lands at the start loses its leading ones.
juce::String dropForbidden(const juce::String& text, bool atStart)
{
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // An empty result means only dropped characters came before, so "/~~a~" at the start
        // becomes "a~".
        if (isForbidden(c) || (c == '~' && atStart && result.isEmpty()))
            continue;
        result += juce::String::charToString(c);
    }
    return result;
}
}

juce::String FileNameInputFilter::sanitise(const juce::String& text) { return dropForbidden(text, true); }

bool FileNameInputFilter::isReservedName(const juce::String& text)
{
    const auto base = text.upToFirstOccurrenceOf(".", false, false).trim();

    for (auto* name : { "CON", "PRN", "AUX", "NUL" })
        if (base.equalsIgnoreCase(name))
            return true;

    // The length test makes base[3] the last character: "COM1" and "lpt9.txt" match, "COM0" and
    // "COM10" do not.
    if (base.length() == 4 && (base.startsWithIgnoreCase("COM") || base.startsWithIgnoreCase("LPT")))
    {
        const auto digit = base[3];
        return digit >= '1' && digit <= '9';
    }
    return false;
}

juce::String FileNameInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    // New text replaces the selection, so it begins the name exactly when the selection, or the
    // bare caret, starts at 0.
    auto filtered = dropForbidden(newInput, editor.getHighlightedRegion().getStart() == 0);

    if (newInput.isNotEmpty() && filtered.isEmpty())
        return editor.getHighlightedText();

    return filtered;
}
}
