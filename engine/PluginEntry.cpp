#include "engine/CorvaneZeltVeskProcessor.h"

// The JUCE standalone wrapper creates the processor through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new CorvaneZeltVeskProcessor(); }
