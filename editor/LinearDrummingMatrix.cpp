/*
 * Turns presses and drags on a three-by-three grid into voice priorities, with `priorities` as the
 * cache between the LEDs and the parameters. The overlay converts pixels to cells and reports them
 * through two callbacks; the matrix then updates the cache, lights the LEDs and writes the
 * parameters, in that order. In the other direction refreshFromParameters reloads the cache from
 * the parameters. The overlay ignores the mouse until `resized` has given it a cell size.
 */
#include "editor/LinearDrummingMatrix.h"

#include "engine/params/ParameterIds.h"

LinearDrummingMatrix::PriorityMatrixOverlay::PriorityMatrixOverlay() { setInterceptsMouseClicks(true, false); }

LinearDrummingMatrix::PriorityMatrixOverlay::~PriorityMatrixOverlay() = default;

void LinearDrummingMatrix::PriorityMatrixOverlay::mouseDown(const juce::MouseEvent& event)
{
    // Forgetting the last row makes the first cell of a press count as new, even when it is the
    // cell the previous press ended on.
    lastRow = -1;
    mouseDrag(event);
}

void LinearDrummingMatrix::PriorityMatrixOverlay::mouseDrag(const juce::MouseEvent& event)
{
    // Guards the divisions below; the sizes are zero before the first layout or when the matrix is
    // under three pixels wide or high.
    if (columns < 1 || cellWidth < 1 || cellHeight < 1)
        return;
    // Integer division truncates toward zero: just above or left of the grid still counts as 0.
    const int row = event.y / cellHeight;
    const int column = event.x / cellWidth;
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return;
    // A drag delivers many events inside one cell; only entering another cell reports it.
    if (row == lastRow && column == lastColumn)
        return;
    lastRow = row;
    lastColumn = column;
    if (onCellSelected)
        onCellSelected(row, column);
}

void LinearDrummingMatrix::PriorityMatrixOverlay::mouseUp(const juce::MouseEvent&) { lastRow = -1; }

void LinearDrummingMatrix::PriorityMatrixOverlay::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (columns < 1 || cellWidth < 1)
        return;
    const int column = event.x / cellWidth;
    if (column < 0 || column >= columns)
        return;
    if (onColumnDoubleClicked)
        onColumnDoubleClicked(column);
}

LinearDrummingMatrix::LinearDrummingMatrix(juce::AudioProcessorValueTreeState& tree,
                                           std::function<void()> prioritiesPushed)
    : parameterTree(&tree),
      onPrioritiesPushed(std::move(prioritiesPushed))
{
    for (int v = 0; v < 3; ++v)
    {
        // A missing parameter stays null; its row then reads as priority 0 and is skipped when
        // writing.
        priorityParameters[(size_t) v] = tree.getParameter(ParameterIds::linearPriorityIds[v]);
        const auto* parameter = priorityParameters[(size_t) v];
        const juce::String name = parameter != nullptr ? parameter->getName(1024) : juce::String();
        for (int c = 0; c < 3; ++c)
        {
            auto led = std::make_unique<PriorityLEDButton>();
            led->setTitle(name + " Priority " + juce::String(c + 1));
            addAndMakeVisible(*led);
            leds[(size_t) v][(size_t) c] = std::move(led);
        }
    }

    overlay = std::make_unique<PriorityMatrixOverlay>();
    overlay->onCellSelected = [this](int row, int column) {
        // A host change since the last tick must not be overwritten by the cached rows.
        refreshFromParameters();
        // Pressing the LED that is already lit writes nothing, so the host sees no empty gesture.
        if (priorities[(size_t) row] == column)
            return;
        priorities[(size_t) row] = column;
        syncLeds();
        pushPrioritiesToParameters();
    };
    overlay->onColumnDoubleClicked = [this](int column) {
        // All three rows are replaced, so the cache needs no refresh first.
        priorities.fill(column);
        syncLeds();
        pushPrioritiesToParameters();
    };
    // Added after the LEDs, which places it on top of them.
    addAndMakeVisible(*overlay);

    refreshFromParameters();
}

LinearDrummingMatrix::~LinearDrummingMatrix() = default;

void LinearDrummingMatrix::refreshFromParameters()
{
    for (size_t v = 0; v < 3; ++v)
    {
        const auto* parameter = priorityParameters[v];
        // Rounds the normalised value to the nearest of three columns: 0.2 gives 0.9 and column 0,
        // 0.3 gives 1.1 and column 1. The limit keeps the result a valid column.
        priorities[v] = parameter != nullptr ? juce::jlimit(0, 2, (int) (2.0f * parameter->getValue() + 0.5f)) : 0;
    }
    syncLeds();
}

void LinearDrummingMatrix::syncLeds()
{
    for (size_t v = 0; v < 3; ++v)
    {
        for (size_t c = 0; c < 3; ++c)
        {
            auto& led = *leds[v][c];
            const bool lit = priorities[v] == (int) c;
            // Repainting only LEDs that flip keeps repeated refreshes cheap.
            if (led.lit != lit)
            {
                led.lit = lit;
                led.repaint();
            }
        }
    }
}

void LinearDrummingMatrix::pushPrioritiesToParameters()
{
    for (size_t v = 0; v < 3; ++v)
    {
        if (auto* parameter = priorityParameters[v])
        {
            parameter->beginChangeGesture();
            // Inverse of the rounding in refreshFromParameters: columns 0, 1 and 2 become 0, 0.5
            // and 1. All three rows are written, changed or not, each inside its own gesture.
            parameter->setValueNotifyingHost((float) priorities[v] * 0.5f);
            parameter->endChangeGesture();
        }
    }
    if (onPrioritiesPushed)
        onPrioritiesPushed();
}

void LinearDrummingMatrix::setVoiceColours(const ColorScheme& scheme)
{
    const juce::Colour colours[3] { scheme.bd, scheme.sn, scheme.hh };
    for (size_t v = 0; v < 3; ++v)
        for (auto& led : leds[v])
            led->ledColour = colours[v];
    repaint();
}

void LinearDrummingMatrix::paint(juce::Graphics&) {}

void LinearDrummingMatrix::resized()
{
    const int cellHeight = getHeight() / 3;
    const int cellWidth = getWidth() / 3;
    // The LED takes 40 percent of the cell height but at least 12 pixels, unless the cell less 4
    // pixels is smaller. A 100 by 50 cell gives 20, a 10 by 10 cell gives 6, and a cell under 4
    // pixels gives 0.
    const int size =
        juce::jmax(0, juce::jmin(juce::jmin(cellHeight, cellWidth) - 4, juce::jmax((int) (0.4 * cellHeight), 12)));
    for (int v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c)
            leds[(size_t) v][(size_t) c]->setBounds(c * cellWidth + (cellWidth - size) / 2,
                                                    v * cellHeight + (cellHeight - size) / 2, size, size);

    overlay->setBounds(0, 0, getWidth(), getHeight());
    overlay->rows = 3;
    overlay->columns = 3;
    // The same truncated sizes place the LEDs, so hit cells and LEDs agree; at width 100 the cells
    // are 33 wide and pixel 99 falls outside the grid.
    overlay->cellWidth = cellWidth;
    overlay->cellHeight = cellHeight;
}
