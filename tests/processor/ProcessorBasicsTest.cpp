/*
 * Pins the plug-in's name and its channels: no audio input and two outputs.
 */
#include "engine/CorvaneZeltVeskProcessor.h"

#include <gtest/gtest.h>

TEST(ProcessorBasics, IdentityAndBuses)
{
    CorvaneZeltVeskProcessor p;
    EXPECT_EQ(p.getName(), juce::String("Corvane Zelt Vesk"));
    EXPECT_EQ(p.getTotalNumInputChannels(), 0);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
}
