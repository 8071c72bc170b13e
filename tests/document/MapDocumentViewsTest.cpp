// The document base and its views: updates, extent, titles, the new
// document and the modified flag as derived documents see it.
#include "document/MapDocument.h"
#include "resources/StringIds.h"
#include "tests/document/MapDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The defaulted comparison lets a test check a whole list of updates, sender pointer included,
// with one EXPECT_EQ.
struct Update {
    CDocumentView* sender;
    int code;
    uint32_t value;
    bool operator==(const Update&) const = default;
};

class CRecordingView : public CMapDocumentView {
public:
    void OnUpdate(CDocumentView* sender, int hintCode, uint32_t hintValue) override
    {
        // Recorded before the callback runs, since onUpdate may remove or delete views, and the
        // entry must be there whatever it does.
        updates.push_back({sender, hintCode, hintValue});
        if (onUpdate)
            onUpdate();
    }
    void OnUpdateFrameTitle() override { ++titleUpdates; }
    void SetDocExtent(int32_t width, int32_t height) override { extents.push_back({width, height}); }

    std::vector<Update> updates;
    std::vector<CSize> extents;
    int titleUpdates = 0;
    std::function<void()> onUpdate;
};

// A view that is not a zoom-and-scroll view.
class CPlainView : public CDocumentView {
public:
    void OnUpdate(CDocumentView*, int, uint32_t) override { ++updates; }
    int updates = 0;
};

// What a derived document does with the flag: it retitles on a change.
class CCountingDocument : public CMapDocument {
public:
    void SetModifiedFlag(bool modified) override
    {
        calls.push_back(modified);
        CMapDocument::SetModifiedFlag(modified);
    }
    // Only counts: the base version is not called, so a test sees that the call arrived and not
    // what it empties.
    void DeleteContents() override { ++deletes; }
    std::vector<bool> calls;
    int deletes = 0;
};

class MapDocumentViewsTest : public ::testing::Test {
protected:
    // Declared before the guard that points to it: members are destroyed in reverse order, so the
    // previous source is installed again before this one goes.
    CNoPrinterSource noPrinter;
    ScopedPrinterSource printer{noPrinter};
};

TEST_F(MapDocumentViewsTest, UpdatesReachEveryViewButTheSender)
{
    CMapDocument doc;
    CRecordingView a, b;
    CPlainView plain;
    doc.AddView(a);
    doc.AddView(b);
    doc.AddView(plain);
    doc.AddView(a);  // once only
    ASSERT_EQ(doc.GetViews().size(), 3u);
    EXPECT_EQ(a.GetDocument(), &doc);

    doc.UpdateAllViews(&a, 1, 0x50020000u);
    EXPECT_TRUE(a.updates.empty());
    EXPECT_EQ(b.updates, (std::vector<Update>{{&a, 1, 0x50020000u}}));
    EXPECT_EQ(plain.updates, 1);

    // With no sender nobody is left out. View a, skipped above, now holds exactly one entry, and
    // the code and value left out arrive as 0.
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(a.updates, (std::vector<Update>{{nullptr, 0, 0}}));
}

TEST_F(MapDocumentViewsTest, ViewsMayLeaveWhileBeingUpdated)
{
    CMapDocument doc;
    CRecordingView first;
    // On the heap, so that the callback of another view can delete it in the middle of an update.
    auto* second = new CRecordingView;
    CRecordingView third;
    doc.AddView(first);
    doc.AddView(*second);
    doc.AddView(third);
    // The first view closes the second one (its pane, say) on the update.
    first.onUpdate = [&] {
        delete second;
        // The callback runs again in the second UpdateAllViews below; the null makes that delete
        // harmless.
        second = nullptr;
    };
    doc.UpdateAllViews(nullptr);
    // Nothing called RemoveView: deleting the view alone took it off the document's list, 3 down
    // to 2.
    EXPECT_EQ(doc.GetViews().size(), 2u);
    // Exactly one update: the shortened list neither skips the view after the deleted one nor
    // visits it twice.
    EXPECT_EQ(third.updates.size(), 1u);

    // Here a view takes itself off the list while its own OnUpdate is still running.
    third.onUpdate = [&] { doc.RemoveView(third); };
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(third.GetDocument(), nullptr);
    EXPECT_EQ(doc.GetViews().size(), 1u);
}

TEST_F(MapDocumentViewsTest, ViewsOutliveTheirDocument)
{
    CRecordingView view;
    {
        CMapDocument doc;
        doc.AddView(view);
    }
    EXPECT_EQ(view.GetDocument(), nullptr);

    // A view moved to another document leaves the first.
    CMapDocument one, two;
    one.AddView(view);
    two.AddView(view);
    // A view belongs to one document at a time, so adding it to the second takes it off the first
    // one's list.
    EXPECT_TRUE(one.GetViews().empty());
    EXPECT_EQ(view.GetDocument(), &two);
}

TEST_F(MapDocumentViewsTest, ExtentIsStoredUnlessBothAreZeroAndAlwaysPassedOn)
{
    CMapDocument doc;
    CRecordingView view;
    CPlainView plain;
    doc.AddView(view);
    doc.AddView(plain);

    doc.SetExtent(42612, 89879);
    EXPECT_EQ(doc.GetExtent(), CSize(42612, 89879));
    doc.SetExtent(0, 0);
    EXPECT_EQ(doc.GetExtent(), CSize(42612, 89879));
    doc.SetExtent(0, 500);
    EXPECT_EQ(doc.GetExtent(), CSize(0, 500));
    // The call with 0, 0 still reaches the view, but with the extent kept from before, hence 42612
    // x 89879 twice. A single zero counts as a real extent and is stored.
    EXPECT_EQ(view.extents, (std::vector<CSize>{{42612, 89879}, {42612, 89879}, {0, 500}}));
    // The extent goes through SetDocExtent and not through OnUpdate, so a view without that method
    // hears nothing.
    EXPECT_EQ(plain.updates, 0);
}

TEST_F(MapDocumentViewsTest, ClosingARecordedStepGoesThroughTheDerivedFlag)
{
    // Declared before the document: an action still held there writes "delete 1" into the log when
    // it is destroyed, so the log must live longer.
    ActionLog log;
    CCountingDocument doc;
    ScoreAddress cursor;
    doc.CloseUndoStep(IDS_INSERT_NOTE);  // nothing recorded: the mark stays
    doc.AddAction(MakeAction(1, log));
    doc.CloseUndoStep(IDS_INSERT_NOTE);
    EXPECT_EQ(doc.calls, (std::vector<bool>{true}));
    doc.calls.clear();

    EXPECT_TRUE(doc.Undo(cursor));
    EXPECT_FALSE(doc.Undo(cursor));  // refused: the flag is not touched
    EXPECT_TRUE(doc.Redo(cursor));
    // Undoing the only step brings the document back to unmodified, redoing it marks it again; the
    // refused Undo between them adds no entry.
    EXPECT_EQ(doc.calls, (std::vector<bool>{false, true}));

    // Clearing the history (after a save, command 32889) leaves the flag.
    doc.calls.clear();
    doc.ClearUndo();
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(MapDocumentViewsTest, NewDocumentEmptiesForgetsThePathAndIsUnmodified)
{
    CCountingDocument doc;
    doc.SetPathName("/home/u/my.scores/Song.qnd", false);
    doc.SetModifiedFlag(true);
    // Drops the entry of the direct call above, so that only what OnNewDocument does is left to
    // compare.
    doc.calls.clear();
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.deletes, 1);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.calls, (std::vector<bool>{false}));
}

TEST_F(MapDocumentViewsTest, PathNameGivesTheTitleAndFeedsTheRecentFiles)
{
    std::vector<std::string> recent;
    // The hook is shared by all documents and this one captures a local list, so the previous one
    // has to be put back before the test ends.
    const auto previous = CDocument::SetRecentFileHook([&](const std::string& p) { recent.push_back(p); });
    CMapDocument doc;
    CRecordingView view;
    doc.AddView(view);

    doc.SetPathName("/home/u/my.scores/Song.qnd");
    EXPECT_EQ(doc.GetTitle(), "Song.qnd");
    // A relative path is made whole against the current folder, once.
    doc.SetPathName("./scores/./Old", true);
    const std::string whole = (std::filesystem::current_path() / "scores" / "Old").string();
    EXPECT_EQ(doc.GetPathName(), whole);
    EXPECT_EQ(doc.GetTitle(), "Old");
    doc.SetPathName("/tmp/Quiet.qnd", false);
    // Quiet.qnd is missing because false keeps a path out of the recent files; the title update
    // still comes for all three paths.
    EXPECT_EQ(recent, (std::vector<std::string>{"/home/u/my.scores/Song.qnd", whole}));
    EXPECT_EQ(view.titleUpdates, 3);

    doc.SetTitle("Score1");
    EXPECT_EQ(doc.GetTitle(), "Score1");
    EXPECT_EQ(view.titleUpdates, 4);
    CDocument::SetRecentFileHook(previous);
}

TEST_F(MapDocumentViewsTest, CreatedByClass)
{
    const auto doc = CMapDocument::CreateObject();
    auto* map = dynamic_cast<CMapDocument*>(doc.get());
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetClassName(), "CMapDocument");
    EXPECT_EQ(map->GetPaperWidth(), 21006);
}

}  // namespace
