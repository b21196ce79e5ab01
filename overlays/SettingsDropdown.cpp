/*
 * Shows one chosen item in a box and, on a press, lays a scrolling list of the items over the
 * window. openList hands the list copies of the items, the selected id and the font, so later
 * changes to the box do not reach a list that is already open. A release on a row runs onSelect,
 * which stores the id and calls onChange, and then dismiss, which ends the modal state and
 * detaches the list. The last step, onDismiss, lets the box delete it, so a non-null list pointer
 * means the list is open.
 */
#include "overlays/SettingsDropdown.h"

#include "library/ColorScheme.h"
#include "library/ThemeColourIds.h"

namespace
{
const juce::String guiRootId { "zeltVeskGuiRoot" };
}

SettingsDropdown::DropdownList::DropdownList()
{
    // False keeps the viewport from deleting the content, which is a member of the list.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(viewport);
}

// Passing false makes the test hold even when another modal component lies on top of this one.
SettingsDropdown::DropdownList::~DropdownList()
{
    if (isCurrentlyModal(false))
        exitModalState(0);
}

// 1.8 font heights, rounded down, but at least 22: the default 14-point font gives 25, a 12-point
// font 21 and so 22. Painting, hit testing and sizing share this value and must keep doing so, or
// clicks would miss the rows drawn.
int SettingsDropdown::DropdownList::getRowHeight() const { return juce::jmax(22, (int) (font.getHeight() * 1.8f)); }

void SettingsDropdown::DropdownList::paint(juce::Graphics& g)
{
    g.setColour(findColour(ThemeColourIds::backgroundColourId));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);
    g.setColour(findColour(ThemeColourIds::borderColourId));
    g.drawRoundedRectangle(0.5f, 0.5f, (float) juce::jmax(getWidth() - 1, 0), (float) juce::jmax(getHeight() - 1, 0),
                           6.0f, 1.0f);
}

void SettingsDropdown::DropdownList::resized()
{
    // The 2-pixel frame on each side is the 4 that openList adds to the rows' height. Five rows of
    // 25 make a list of 129 and a viewport of 125, so they fit without a scroll bar. When they
    // don't fit, the content gives up the bar's width so that no row runs beneath it.
    viewport.setBounds(2, 2, juce::jmax(getWidth() - 4, 0), juce::jmax(getHeight() - 4, 0));
    const int contentHeight = getRowHeight() * (int) items.size();
    int contentWidth = viewport.getWidth();
    if (contentHeight > viewport.getHeight())
        contentWidth -= viewport.getScrollBarThickness();
    content.setSize(contentWidth, contentHeight);
}

void SettingsDropdown::DropdownList::inputAttemptWhenModal()
{
    // Dismissing at once would end the modal state before JUCE delivers this press, which would
    // then reach the box (and open the list again) or the panel behind it.
    juce::MessageManager::callAsync([safeThis = juce::Component::SafePointer<DropdownList>(this)] {
        // The list may have been dismissed and deleted between the press and this call.
        if (safeThis != nullptr)
            safeThis->dismiss();
    });
}

void SettingsDropdown::DropdownList::dismiss()
{
    exitModalState(0);
    setVisible(false);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    if (onDismiss)
    {
        // The callback deletes this list, and its onDismiss member with it, so a copy is run to
        // keep the lambda alive until it returns. No member may be touched after the call.
        const auto callback = onDismiss;
        callback();
    }
}

void SettingsDropdown::DropdownList::ListContent::mouseMove(const juce::MouseEvent& event)
{
    // The row is not clamped: a value past the last item matches none in paint and lights nothing.
    const int row = event.y / list.getRowHeight();
    if (row != list.hoverRow)
    {
        list.hoverRow = row;
        repaint();
    }
}

void SettingsDropdown::DropdownList::ListContent::mouseExit(const juce::MouseEvent&)
{
    list.hoverRow = -1;
    repaint();
}

void SettingsDropdown::DropdownList::ListContent::mouseDown(const juce::MouseEvent&) { rule.pressed(); }

void SettingsDropdown::DropdownList::ListContent::mouseDrag(const juce::MouseEvent& event) { rule.dragging(event); }

void SettingsDropdown::DropdownList::ListContent::mouseUp(const juce::MouseEvent& event)
{
    if (! rule.releaseChooses())
        return;

    // The row comes from where the press began, not where it ended. With 25-pixel rows, a press at
    // y 49 released at y 52 chooses row 1, though the release lies in row 2.
    const int row = event.getMouseDownPosition().y / list.getRowHeight();
    if (row >= 0 && row < (int) list.items.size() && list.onSelect)
        list.onSelect(list.items[(size_t) row].id);
    // A click outside the rows closes the list too, without a choice. This must stay the last
    // statement, since dismiss can delete the list and this component with it.
    list.dismiss();
}

void SettingsDropdown::DropdownList::ListContent::paint(juce::Graphics& g)
{
    const int rowHeight = list.getRowHeight();
    const auto hoverFill = ColorScheme::darken(findColour(ThemeColourIds::fillLightColourId), 0.06f);
    g.setFont(list.font);
    for (int i = 0; i < (int) list.items.size(); ++i)
    {
        const auto& item = list.items[(size_t) i];
        const juce::Rectangle<int> row(0, i * rowHeight, getWidth(), rowHeight);
        // The selected row keeps its own fill when hovered, because its id is tested before the
        // hover row.
        g.setColour(item.id == list.selectedId ? findColour(ThemeColourIds::fillLighterColourId)
                        : i == list.hoverRow   ? hoverFill
                                               : findColour(ThemeColourIds::backgroundColourId));
        g.fillRect(row);
        g.setColour(findColour(ThemeColourIds::textPrimaryColourId));
        g.drawText(item.text, juce::Rectangle<int>(12, row.getY(), juce::jmax(getWidth() - 24, 0), rowHeight),
                   juce::Justification::centredLeft, true);
    }
}

SettingsDropdown::SettingsDropdown() { setInterceptsMouseClicks(true, false); }

SettingsDropdown::~SettingsDropdown()
{
    // The open list is a child of the top-level component and its callbacks point to this box, so
    // it has to go first.
    if (list != nullptr)
        list->dismiss();
}

void SettingsDropdown::setItems(std::vector<Item> newItems)
{
    items = std::move(newItems);
    updateTooltip();
    repaint();
}

void SettingsDropdown::setFont(const juce::Font& newFont)
{
    font = newFont;
    updateTooltip();
    repaint();
}

// Does not call onChange, so an owner can show a stored value without writing it back. An id that
// matches no item leaves the box blank.
void SettingsDropdown::setSelectedId(juce::int32 id)
{
    selectedId = id;
    updateTooltip();
    repaint();
}

// Returns the first item with the selected id, or null. The pointer leads into items and is void
// once setItems replaces them.
const SettingsDropdown::Item* SettingsDropdown::findSelected() const
{
    for (const auto& item : items)
        if (item.id == selectedId)
            return &item;
    return nullptr;
}

void SettingsDropdown::updateTooltip()
{
    const auto* item = findSelected();
    // The limit is the width paint gives the text: in a box 100 wide, a text of 97 exceeds 96 and
    // gets the tooltip.
    const bool cut = item != nullptr && font.getStringWidthFloat(item->text) > (float) juce::jmax(getWidth() - 4, 0);
    setTooltip(cut ? item->text : juce::String());
}

void SettingsDropdown::resized() { updateTooltip(); }

void SettingsDropdown::paint(juce::Graphics& g)
{
    if (const auto* item = findSelected())
    {
        g.setColour(textColour);
        g.setFont(font);
        g.drawText(item->text, juce::Rectangle<int>(2, 0, juce::jmax(getWidth() - 4, 0), getHeight()),
                   juce::Justification::centredLeft, true);
    }
}

void SettingsDropdown::mouseDown(const juce::MouseEvent&)
{
    if (list != nullptr)
    {
        list->dismiss();
        return;
    }
    openList();
}

void SettingsDropdown::openList()
{
    list = std::make_unique<DropdownList>();
    list->items = items;
    list->selectedId = selectedId;
    list->font = font;

    // The id is stored before onChange runs, so a handler that asks the box already gets the new
    // choice. Choosing the item already selected calls onChange as well.
    list->onSelect = [this](int id) {
        selectedId = id;
        repaint();
        if (onChange)
            onChange(id);
    };
    list->onDismiss = [this] {
        list->setLookAndFeel(nullptr);
        list.reset();
    };

    auto* top = getTopLevelComponent();

    // The box's effective look-and-feel: its own, an ancestor's, or JUCE's default.
    auto* lookAndFeel = &getLookAndFeel();
    // The list has no parent yet and would later inherit from the top-level component, which can
    // differ from what the box uses. Setting it here also makes the findColour call further down
    // use the box's colours.
    if (&list->getLookAndFeel() != lookAndFeel)
        list->setLookAndFeel(lookAndFeel);

    const auto r = top->getLocalArea(this, getLocalBounds());

    // The lower limit is the bottom edge of the ancestor with the root id, in the top-level
    // component's coordinates, or the whole height of that component if no ancestor has the id.
    int limit = top->getHeight();
    for (auto* c = static_cast<juce::Component*>(this); c != nullptr; c = c->getParentComponent())
    {
        if (c->getComponentID() == guiRootId)
        {
            auto* parent = c->getParentComponent();
            limit = parent != nullptr ? top->getLocalArea(parent, c->getBounds()).getBottom() : c->getHeight();
            break;
        }
    }

    // Every row when they fit above the root's bottom edge, the 5-pixel margin given up for it;
    // otherwise the list ends 5 pixels above that edge and scrolls.
    const int fullHeight = list->getRowHeight() * (int) items.size() + 4;
    // With six rows of 25, fullHeight is 154: a room of 154 shows them all, while a room of 150
    // gives a list of 145 that scrolls. A negative room ends as height 0.
    const int room = limit - r.getBottom();
    const int height = fullHeight <= room ? fullHeight : juce::jmin(fullHeight, room - 5);
    list->setBounds(r.getX(), r.getBottom(), r.getWidth() - 2, juce::jmax(height, 0));
    list->viewport.getVerticalScrollBar().setColour(
        juce::ScrollBar::thumbColourId, ColorScheme::brighten(list->findColour(ThemeColourIds::borderColourId), 0.01f));

    list->setVisible(true);
    top->addChildComponent(list.get());
    list->toFront(false);
    // Modal state is entered without asking for deletion on exit, since the unique_ptr owns the
    // list.
    list->enterModalState(false);
    list->toFront(true);
}
