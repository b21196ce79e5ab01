/*
 * Keeps one shared word, "BOOM" until a caller writes another through the reference.
 */
#include "editor/widgets/LastDrumWord.h"

juce::String& lastDrumWord()
{
    static juce::String word { "BOOM" };
    return word;
}
