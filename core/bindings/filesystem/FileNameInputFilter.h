#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace core::bindings::filesystem
{
// Keeps typed item and folder names usable as file names on every system the library may be
// copied to: forbidden characters never reach the text editor.
class FileNameInputFilter : public juce::TextEditor::InputFilter
{
public:
    // Drops what a library path segment refuses (/ \ control characters, DEL, a leading ~) and
    // < > : " | ? *; everything else stays in place.
    static juce::String sanitise(const juce::String& text);

    // CON, PRN, AUX, NUL, COM1-9 and LPT1-9 (any case) before the first ".", blanks trimmed.
    static bool isReservedName(const juce::String& text);

    // An input made only of forbidden characters gives back the selection, so typing one over a
    // selection does not delete it.
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};
}
