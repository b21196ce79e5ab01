#include <juce_gui_basics/juce_gui_basics.h>

// A plain JUCE window of the editor's size that paints one colour: the floor a window of this
// toolkit costs on the machine, for tools/bench_window_cpu.sh to compare the program against.
class PlainWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Plain Window"; }
    const juce::String getApplicationVersion() override { return "1.0"; }

    void initialise(const juce::String&) override
    {
        window = std::make_unique<Window>();
        window->setVisible(true);
    }

    void shutdown() override { window = nullptr; }

private:
    struct Content : juce::Component
    {
        Content() { setSize(1050, 467); }
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff313135)); }
    };

    struct Window : juce::DocumentWindow
    {
        Window()
            : DocumentWindow("Plain Window", juce::Colours::black, juce::DocumentWindow::closeButton)
        {
            setUsingNativeTitleBar(false);
            setContentOwned(new Content(), true);
            setResizable(true, false);
            centreWithSize(getWidth(), getHeight());
        }

        void closeButtonPressed() override { juce::JUCEApplication::quit(); }
    };

    std::unique_ptr<Window> window;
};

START_JUCE_APPLICATION(PlainWindowApp)
