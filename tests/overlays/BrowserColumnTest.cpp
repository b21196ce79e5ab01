/*
 * Tests one browser column on its own, with fixed rows and no overlay or data source. Geometry
 * tests compare row positions in pixels, and at scale 1 a row is 36 pixels high. Mouse tests send
 * events straight to the inner list and read the callbacks that the column fires, logged in order
 * as short strings. Painting tests take a snapshot of the list and look for palette colours.
 */
#include "tests/overlays/BrowserTestSupport.h"

namespace zeltvesk::test
{
namespace
{
// The third field marks a folder. Folders stand before items, with the name and the key equal to
// keep the logged events short.
std::vector<FileMenuEntry> threeFoldersTwoItems()
{
    return { { "A", "A", true, false },
             { "B", "B", true, false },
             { "C", "C", true, false },
             { "x", "x", false, false },
             { "y", "y", false, false } };
}

// Logs each callback as one string, so that a test can compare a whole series of clicks, including
// its order. The column is 400 pixels high, more than its rows need, so it has no scroll bar.
struct ColumnFixture
{
    ColumnFixture()
    {
        column.setSize(200, 400);
        column.setEntries(threeFoldersTwoItems(), {}, {});
        column.onFolderSelected = [this](const FileMenuEntry& row) { events.add("folder " + row.key); };
        column.onFolderDeselected = [this] { events.add("folder off"); };
        column.onFileSelected = [this](const FileMenuEntry& row) { events.add("file " + row.key); };
        column.onFileDeselected = [this] { events.add("file off"); };
        column.onFileDoubleClicked = [this](const FileMenuEntry& row) { events.add("open " + row.key); };
        column.onEmptyAreaClicked = [this] { events.add("empty"); };
    }

    BrowserColumn column;
    juce::StringArray events;
};
}

TEST(BrowserColumn, RowHeightFollowsScaleWithAFloor)
{
    BrowserColumn column;
    // Half scale would give 18 pixels, which the floor raises to 26. At 1.5 the height is 36 * 1.5
    // = 54.
    for (const auto& [scale, height] : { std::pair { 0.5f, 26 }, { 1.0f, 36 }, { 1.5f, 54 } })
    {
        column.scale = scale;
        EXPECT_EQ(column.getRowHeight(), height) << scale;
    }
}

TEST(BrowserColumn, ItemsSitOneBlankRowBelowTheFolders)
{
    ColumnFixture f;
    EXPECT_EQ(f.column.getGapIndex(), 3);
    std::vector<int> tops;
    for (int i = 0; i < 5; ++i)
        tops.push_back(f.column.getRowTop(i));
    // The three folders end at 108 and the blank row takes 108 to 143, so the first item starts at
    // 144. Five rows and the gap make 6 * 36 = 216 pixels.
    EXPECT_EQ(tops, (std::vector<int> { 0, 36, 72, 144, 180 }));
    EXPECT_EQ(f.column.getContentHeight(), 216);

    // The upper half of the gap row counts for the first item, the lower half for the last folder.
    EXPECT_EQ(f.column.getRowAt(110), 3);
    // The middle of the gap is at 108 + 18 = 126, and 130 lies below it.
    EXPECT_EQ(f.column.getRowAt(130), 2);

    f.column.setEntries({ { "x", "x", false, false }, { "y", "y", false, false } }, {}, {});
    // Without folders there is nothing to separate, so the items start at the top with no gap.
    EXPECT_EQ(f.column.getGapIndex(), -1);
    EXPECT_EQ(f.column.getRowTop(1), 36);
}

TEST(BrowserColumn, GapLineRunsThroughTheBlankRow)
{
    ColumnFixture f;
    DarkLook look;
    f.column.setLookAndFeel(&look.lookAndFeel);
    const auto image = f.column.list.createComponentSnapshot(f.column.list.getLocalBounds());
    // The look is declared after the column and so is destroyed first; the column has to let go of
    // it before that.
    f.column.setLookAndFeel(nullptr);
    const auto fill = look.lookAndFeel.palette.fill.getARGB();
    EXPECT_TRUE(pixelNear(image, 100, 126, fill, 0));
    EXPECT_FALSE(pixelNear(image, 100, 125, fill, 0));
}

TEST(BrowserColumn, ClicksSelectDeselectAndReportTheRow)
{
    ColumnFixture f;
    clickRow(f.column, 1);
    EXPECT_EQ(f.column.selectedFolderName, "B");
    clickRow(f.column, 1);
    EXPECT_TRUE(f.column.selectedFolderName.isEmpty());
    clickRow(f.column, 0);
    // Moving from a folder to an item clears the folder mark but reports only the new item, so the
    // log has no "folder off" between "folder A" and "file y".
    clickRow(f.column, 4);
    EXPECT_EQ(f.column.selectedFileName, "y");
    EXPECT_TRUE(f.column.selectedFolderName.isEmpty());
    clickRow(f.column, 4);

    // The rows end at 216, so y 300 is in the empty part of the list.
    f.column.list.mouseDown(mouseAt(f.column.list, 20, 300));
    f.column.list.mouseUp(mouseAt(f.column.list, 20, 300));
    EXPECT_EQ(f.events, juce::StringArray({ "folder B", "folder off", "folder A", "file y", "file off", "empty" }));
}

TEST(BrowserColumn, ASixPixelDragStillClicksASevenPixelDragScrolls)
{
    for (const auto& [distance, clicks] : { std::pair { 6.0f, true }, { 7.0f, false } })
    {
        ColumnFixture f;
        auto& list = f.column.list;
        // The press is at y 18 and the longer drag ends at 25, both within the first row. The
        // distance alone decides, not a change of row.
        const juce::Point<float> press { 20.0f, 18.0f };
        const auto moved = press.translated(0.0f, distance);
        list.mouseDown(mouseAt(list, 20, 18));
        list.mouseDrag(dragEvent(list, press, moved));
        list.mouseUp(dragEvent(list, press, moved));
        EXPECT_EQ(f.events.contains("folder A"), clicks) << distance;
    }
}

TEST(BrowserColumn, DoubleClickOpensItemsOnly)
{
    ColumnFixture f;
    f.column.list.mouseDoubleClick(mouseAt(f.column.list, 20, 18, 2));
    // The first item covers y 144 to 179. The double-click before it lands on folder A and must
    // report nothing.
    f.column.list.mouseDoubleClick(mouseAt(f.column.list, 20, 160, 2));
    EXPECT_EQ(f.events, juce::StringArray({ "open x" }));
}

TEST(BrowserColumn, TallContentLeavesRoomForTheScrollBar)
{
    BrowserColumn column;
    column.setSize(200, 100);
    column.setEntries(threeFoldersTwoItems(), {}, {});
    // The rows need 216 pixels but only 100 are visible, so 10 pixels of width go to the scroll
    // bar. At a height of 300 everything fits, and the list grows to fill the column.
    EXPECT_EQ(column.list.getWidth(), 190);
    EXPECT_EQ(column.list.getHeight(), 216);
    column.setSize(200, 300);
    EXPECT_EQ(column.list.getWidth(), 200);
    EXPECT_EQ(column.list.getHeight(), 300);
}

TEST(BrowserColumn, MarksModifiedCurrentItemOnlyInItsFolder)
{
    DarkLook look;
    // Counts the text-coloured pixels in the first row of a column showing the given folder. Both
    // calls draw the same item name, so a difference can only come from the mark.
    const auto paintedRowPixels = [&look](const juce::String& folderPath) {
        BrowserColumn column;
        column.setLookAndFeel(&look.lookAndFeel);
        column.setSize(200, 100);
        column.setEntries({ { "Beat", "F/Beat", false, false } }, {}, {});
        column.folderPath = folderPath;
        column.currentItemName = "Beat";
        column.currentItemFolder = "F";
        column.currentItemModified = true;
        const auto image = column.list.createComponentSnapshot(column.list.getLocalBounds());
        column.setLookAndFeel(nullptr);
        return countPixels(image.getClippedImage({ 8, 0, 168, 36 }), look.lookAndFeel.palette.textPrimary);
    };
    // The " *" adds text pixels only where the column lists the current item's folder.
    EXPECT_GT(paintedRowPixels("F"), paintedRowPixels("G"));
}
}
