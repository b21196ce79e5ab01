/*
 * Exercises the panel that shows and edits an item's author and description. Each test fills a
 * fake data source, opens the overlay on it, presses the edit button and then ends the edit,
 * either directly or through another action. Results are read from the source's call log and from
 * the overlay's own state, so a test can tell what was written, to which item, and what the panel
 * shows afterwards.
 */
#include "tests/overlays/BrowserTestSupport.h"

namespace zeltvesk::test
{
namespace
{
// Needs an item that may be edited to be shown already. A failed ASSERT leaves only this helper,
// not the calling test. The edit stays open on return; the caller decides how it ends.
void editInfo(BrowserRig& f, const juce::String& author, const juce::String& description)
{
    f.overlay.infoEditButton.mouseDown(mouseAt(f.overlay.infoEditButton, 5, 5));
    ASSERT_TRUE(f.overlay.infoEditing);
    f.overlay.authorEditor->setText(author);
    f.overlay.descriptionEditor->setText(description);
}
}

TEST(BrowserInfoPanel, NoticeOnlyForFullProductPresetsOnAWidePanel)
{
    struct Case
    {
        const char* rootTag;
        int width;
        bool notice;
    };
    for (const auto& c : { Case { "CorvaneZelt", 1050, true }, Case { "CorvaneZeltVesk", 1050, false },
                           Case { "", 1050, false }, Case { "CorvaneZelt", 140, false } })
    {
        SCOPED_TRACE(juce::String(c.rootTag) + " " + juce::String(c.width));
        BrowserRig f(c.width, 467);
        f.source.addItem("Beat").rootTag = c.rootTag;
        f.source.makeCurrent("Beat", {});
        f.open();
        const auto layout = UnifiedBrowserOverlay::computeLayout(c.width, 467);
        // How far the edit button is pushed down from its usual place. At 1050 by 467 that place
        // is y 64 + 36 = 100, so the drop is 0 without a notice.
        const int drop = f.overlay.infoEditButton.getY() - layout.h - layout.r;
        if (c.notice)
        {
            EXPECT_EQ(f.overlay.infoNotice, UnifiedBrowserOverlay::noticeText);
            EXPECT_GT(drop, 14);
            // The notice is wrapped to the panel width less 16, here 228 - 16 = 212, and its
            // height is the whole drop.
            EXPECT_EQ(drop, f.overlay.getNoticeHeight(layout.q - 16));
        }
        else
            EXPECT_EQ(drop, 0);
    }
    // The two spaces after the comma belong to the expected text.
    EXPECT_TRUE(UnifiedBrowserOverlay::noticeText.contains("Harmonic Drumming,  and some"));
}

TEST(BrowserInfoPanel, FactoryItemsCannotBeEdited)
{
    BrowserRig f;
    f.source.addItem("Simple", "[Factory] Simple");
    f.source.makeCurrent("Simple", "[Factory] Simple");
    f.open();
    EXPECT_TRUE(f.overlay.infoShown);
    EXPECT_FALSE(f.overlay.infoEditButton.enabled);
    // The press goes straight to the button's handler, so the handler itself has to respect the
    // disabled state.
    f.overlay.infoEditButton.mouseDown(mouseAt(f.overlay.infoEditButton, 5, 5));
    EXPECT_FALSE(f.overlay.infoEditing);
}

TEST(BrowserInfoPanel, UnchangedTextWritesNothingAndControlsAreDropped)
{
    BrowserRig f;
    auto& item = f.source.addItem("Beat");
    item.author = "same";
    item.description = "text";
    f.source.makeCurrent("Beat", {});
    f.open();

    // Both fields are trimmed before they are compared with the stored text, so added outer spaces
    // or a final line break don't count as a change.
    editInfo(f, " same ", "text\n");
    f.overlay.commitInfoEdits();
    EXPECT_EQ(f.source.count("writeItemInfo"), 0);
    EXPECT_EQ(f.overlay.authorEditor, nullptr);

    // A tab survives, CR LF becomes a single LF, and control character 7 is dropped. The cleaned
    // text goes both to the item and to the current info, as Beat is the current item.
    editInfo(f, "me", juce::String("two\tlines\r\nhere") + juce::String::charToString(7));
    f.overlay.commitInfoEdits();
    EXPECT_TRUE(f.source.called("writeItemInfo Beat [me] [two\tlines\nhere]"));
    EXPECT_TRUE(f.source.called("setCurrentInfo [me] [two\tlines\nhere]"));
    EXPECT_EQ(f.overlay.infoAuthor, "me");
}

TEST(BrowserInfoPanel, PanelShowsWhatTheFileHoldsAfterAFailedWrite)
{
    BrowserRig f;
    f.source.addItem("Beat").author = "old";
    f.source.makeCurrent("Beat", {});
    f.open();
    // The write is attempted and fails; the panel then has to go back to the stored author rather
    // than keep the typed one.
    f.source.failWrite = true;
    editInfo(f, "new", {});
    f.overlay.commitInfoEdits();
    EXPECT_TRUE(f.source.called("writeItemInfo Beat [new] []"));
    EXPECT_EQ(f.overlay.infoAuthor, "old");
}

TEST(BrowserInfoPanel, EditsGoToTheItemTheyWereStartedOn)
{
    // Ways of leaving an edit without committing it explicitly. Each must save the typed text,
    // Escape included, and must do so before its own effect, such as moving the selection or
    // deleting the item.
    const std::pair<const char*, std::function<void(BrowserRig&)>> endings[] = {
        { "another row", [](BrowserRig& f) { clickKey(f.column(0), "Y"); } },
        { "escape", [](BrowserRig& f) { f.overlay.keyPressed(juce::KeyPress(27)); } },
        { "save as", [](BrowserRig& f) { f.overlay.startSaveAs(); } },
        { "show favourites",
          [](BrowserRig& f) { f.overlay.favoritesToggle.mouseDown(mouseAt(f.overlay.favoritesToggle, 2, 2)); } },
        { "delete",
          [](BrowserRig& f) {
              // triggerClick() only posts the click, so messages must be pumped before the result
              // shows.
              f.overlay.deleteButton.triggerClick();
              f.overlay.deleteButton.triggerClick();
              pumpMessages(20);
          } },
    };
    for (const auto& [ending, end] : endings)
    {
        SCOPED_TRACE(ending);
        BrowserRig f;
        f.source.addItem("X");
        f.source.addItem("Y");
        f.open();
        clickKey(f.column(0), "X");
        editInfo(f, "Ann", "about X");
        end(f);
        // The write names X even when the selection has moved on to Y, and happens exactly once
        // however the edit ended.
        EXPECT_TRUE(f.source.called("writeItemInfo X [Ann] [about X]"));
        EXPECT_EQ(f.source.count("writeItemInfo"), 1);
        EXPECT_FALSE(f.overlay.infoEditing);
    }
}

TEST(BrowserInfoPanel, DeselectingRemovesTheDescriptionView)
{
    BrowserRig f;
    f.source.addItem("X").description = "words";
    f.open();
    clickKey(f.column(0), "X");
    ASSERT_NE(f.overlay.descriptionContent, nullptr);
    EXPECT_EQ(f.overlay.descriptionContent->text, "words");
    EXPECT_TRUE(f.overlay.infoEditButton.isVisible());
    // A second click on the selected row deselects it, which takes away the description view and
    // hides the edit button.
    clickKey(f.column(0), "X");
    EXPECT_EQ(f.overlay.descriptionViewport, nullptr);
    EXPECT_FALSE(f.overlay.infoEditButton.isVisible());
}
}
