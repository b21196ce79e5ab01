/*
 * Gives the editor tests a processor and an editor they can create, reopen and tear down, with
 * short ways to set and read parameters and sample pixels. A test normally starts with open, which
 * makes the processor if there is none; the helpers dereference the pointers unchecked, so they
 * need that to have happened.
 */
#pragma once

#include "editor/CorvaneZeltVeskEditor.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace zeltvesk::test
{
// A real processor of either kind and its editor, on a fresh data root.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no editor is built without a
        // display.
        ASSERT_TRUE(juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
            << "needs an X display (run under xvfb-run)";
        useFreshDataRoot();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

public:
    void makeProcessor(bool standalone)
    {
        // JUCE reads this type while the processor is being constructed, so it is set just before
        // and put back right after, or later processors would inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin(standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                : juce::AudioProcessor::wrapperType_Undefined);
        processor = std::make_unique<CorvaneZeltVeskProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    }

    // The flag counts only when this call makes the processor; an existing one keeps its kind. A
    // second call builds the new editor before the old one is destroyed, and references to the old
    // one then dangle.
    CorvaneZeltVeskEditor& open(bool standalone = false)
    {
        if (processor == nullptr)
            makeProcessor(standalone);
        editor = std::make_unique<CorvaneZeltVeskEditor>(*processor);
        return *editor;
    }

    SharedSettings& settings() { return processor->getSharedSettings(); }

    juce::Colour pixel(int x, int y)
    {
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        return image.getPixelAt(x, y);
    }

    void setParameter(const juce::String& id, float plainValue)
    {
        auto* p = processor->parameters.getParameter(id);
        // ASSERT_NE returns from this helper only; the calling test runs on, marked as failed.
        ASSERT_NE(p, nullptr) << id;
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }

    float parameterValue(const juce::String& id) { return processor->parameters.getRawParameterValue(id)->load(); }

    // Declared before the editor, so that it is destroyed after it: the editor is built on a
    // reference to the processor.
    std::unique_ptr<CorvaneZeltVeskProcessor> processor;
    std::unique_ptr<CorvaneZeltVeskEditor> editor;
};

// Colours compared with a small tolerance: the software renderer antialiases.
inline ::testing::AssertionResult near(juce::Colour actual, juce::uint32 expected, int tolerance = 3)
{
    // Each channel, alpha included, may differ by the tolerance: with 3, a red of 0xf0 accepts
    // 0xed to 0xf3, and with 0 only an exact match passes.
    const juce::Colour e(expected);
    const auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.getRed(), e.getRed()) && close(actual.getGreen(), e.getGreen())
        && close(actual.getBlue(), e.getBlue()) && close(actual.getAlpha(), e.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "0x" << actual.toString() << " != 0x" << e.toString();
}
}
