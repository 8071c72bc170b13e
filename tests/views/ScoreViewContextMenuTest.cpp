// The score view's context menus, opened by a real right click: the items
// of an object's menu by kind, the marked object's menu, the score's menu,
// the enabling and checking by the commands' update handlers, and the
// chosen command's run.
#include "resources/CommandIds.h"
#include "tests/views/GraphicObjectsFixture.h"

#include "graphics/GraphicFactory.h"

#include <QAction>
#include <QDir>
#include <QMenu>

using objecttest::CBox;

namespace {

// What the menu showed: one line per item, "-" for a separator, submenu
// items indented; a trailing "*" for a disabled item, "[x]" for a checked
// one.
std::vector<std::string> Describe(const QMenu& menu, const std::string& indent = {})
{
    std::vector<std::string> lines;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines.push_back(indent + "-");
            continue;
        }
        std::string line = indent + action->text().toStdString();
        if (action->isChecked())
            line += " [x]";
        if (!action->isEnabled())
            line += " *";
        lines.push_back(line);
        // A submenu's items follow their parent at once, two blanks further in, so "Order" is
        // followed by "  Behind notes". The expected lists in the tests depend on this flat order.
        if (action->menu())
            for (const std::string& inner : Describe(*action->menu(), indent + "  "))
                lines.push_back(inner);
    }
    return lines;
}

// Searches depth first, so commands inside a submenu are found too. It does not look at whether
// the action is enabled, which lets a test choose a disabled item and see what the view makes of
// it.
QAction* FindCommand(const QMenu& menu, unsigned id)
{
    for (QAction* action : menu.actions()) {
        if (ScoreView::ContextCommandOf(action) == id)
            return action;
        if (action->menu())
            if (QAction* inner = FindCommand(*action->menu(), id))
                return inner;
    }
    return nullptr;
}

}  // namespace

// Replaces the running of the menu by a function that answers at once, so no test waits for a
// user. A right click makes the view build its menu and pass it to this function, which records
// the items, saves a picture if asked, and returns the action for the command in choose. With
// choose at 0 it returns null, as when a menu is closed without a choice.
class ContextMenuTest : public GraphicObjectsTest {
protected:
    void SetUp() override
    {
        GraphicObjectsTest::SetUp();
        ScoreView::SetContextMenuRunner([this](QMenu& menu, const QPoint&) -> QAction* {
            shown = Describe(menu);
            ++opened;
            if (grabTo) {
                // The menu is never popped up here, so it is given its proper size before the
                // picture is taken.
                menu.adjustSize();
                menu.grab().save(QString::fromStdString(grabTo));
            }
            return choose ? FindCommand(menu, choose) : nullptr;
        });
    }
    void TearDown() override
    {
        // A test's routing can hold references to that test's local variables, so it must not stay
        // installed after the test has ended.
        ScoreView::SetContextCommandRouting({});
        GraphicObjectsTest::TearDown();
    }

    std::vector<std::string> shown;
    int opened = 0;
    unsigned choose = 0;
    // Only the pointer is kept; the string behind it has to live until the right click is over.
    const char* grabTo = nullptr;
};

TEST_F(ContextMenuTest, AnObjectsMenuHasTheItemsOfItsKind)
{
    FourNotes();
    CBox* box = AddBox(3);
    // The box is the only object at its note, so the four moves in the order are disabled, while
    // "Behind notes" stays available.
    const std::vector<std::string> head = {
        "Edit...",
        "Order",
        "  Behind notes",
        "  -",
        "  In front of notes *",
        "  One level up *",
        "  To background *",
        "  One level back *",
        "Copy to Gallery...",
    };
    const std::vector<std::string> tail = {"-", "Delete"};
    struct Case {
        int type;
        bool group;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {graphicSlur, false, {"Mirror", "Adapt to notes"}},
        {graphicTupletBracket, false, {"Adapt to notes"}},
        {graphicGroup, true, {"Ungroup"}},
        {graphicLine, false, {}},
    };
    const std::string dir = MELVORA_TEST_OUTPUT_DIR;
    QDir().mkpath(QString::fromStdString(dir));
    const std::string picture = dir + "/object-context-menu.png";
    for (const Case& c : cases) {
        auto* object = new CBox(box->m_offset, c.type);
        object->m_bGroup = c.group;
        // Removing the object from the chord does not delete it, so that is done here. The new one
        // takes the same offset, and box always names the object now on the chord.
        ChordAt(3)->RemoveGraphic(box);
        delete box;
        box = object;
        ChordAt(3)->AddGraphic(box);
        // The last right click left the deleted object as the view's context object; that state is
        // dropped before the next click can use the old pointer.
        view->DropObjectState();
        grabTo = c.type == graphicSlur ? picture.c_str() : nullptr;
        RightClick(Centre(box));
        // The nine head lines, the kind's own lines and the two tail lines make up the menu: 9 + 2
        // + 2 = 13 for a slur, 9 + 0 + 2 = 11 for a line.
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(shown, expected) << c.type;
        EXPECT_EQ(GetScoreViewShared().contextObject, box);
        EXPECT_TRUE(GetScoreViewShared().hoverWanted);
    }
    EXPECT_EQ(opened, 4);
    // Nothing is chosen in the four menus, so opening and closing them must not record a step.
    EXPECT_EQ(score->GetUndoManager().GetStepCount(), 0);
}

TEST_F(ContextMenuTest, WithObjectsMarkedTheMenuIsTheMarkedObjects)
{
    FourNotes();
    CBox* first = AddBox(3);
    CBox* second = AddBox(3, CRect(400, -1400, 900, -900));
    CBox* other = AddBox(5, CRect(-300, -1400, 300, -900), graphicSlur);

    // One marked: its menu, wherever the click is.
    Click(Centre(first));
    RightClick(Centre(other));
    EXPECT_EQ(GetScoreViewShared().contextObject, first);
    // "Mirror" appears only for a slur, and the slur is the object under the pointer, so its
    // absence shows that the marked box decides the menu.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Mirror"), 0) << "not the slur's menu";
    EXPECT_FALSE(GetScoreViewShared().hoverWanted);

    // Delete chosen: the marked object goes, not the one under the pointer.
    choose = ID_DELETE_MARKED;
    RightClick(Centre(other));
    // With the first box gone the second moves to index 0 of the chord. The slur on item 5 is
    // still there although the click was on it.
    EXPECT_EQ(ChordAt(3)->GetGraphicAt(0), second);
    ASSERT_NE(ChordAt(5)->GetGraphics(), nullptr);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Delete"}));
    choose = 0;

    // Two marked: only Group.
    Click(Centre(second));
    AddBox(3, CRect(-300, -600, 300, -500));
    // The box just added is at index 1 behind the second one. Shift adds it to the marked objects
    // instead of replacing the mark, which gives the two that Group needs.
    Click(Centre(ChordAt(3)->GetGraphicAt(1)), Qt::ShiftModifier);
    ASSERT_EQ(view->GetMarkedCount(), 2);
    RightClick(Pixel(At(2)->GetPosition()));
    EXPECT_EQ(shown, (std::vector<std::string>{"Group"}));
}

TEST_F(ContextMenuTest, DeleteOnAnObjectsMenuTakesThatObjectNotANote)
{
    FourNotes();
    CBox* box = AddBox(3);
    AddBox(4);
    // The cursor stands on the same note as the box, so a Delete that went by the cursor would
    // take the note and lower the item count. The box on item 4 shows that neighbours are left
    // alone.
    CursorAt(3);
    const int count = Voice()->GetCount();
    choose = ID_DELETE_MARKED;
    RightClick(Centre(box));
    EXPECT_EQ(ChordAt(3)->GetGraphics(), nullptr);
    ASSERT_NE(ChordAt(4)->GetGraphics(), nullptr);
    EXPECT_EQ(Voice()->GetCount(), count);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Box Delete"}));
    view->OnEditUndo();
    EXPECT_NE(ChordAt(3)->GetGraphics(), nullptr);
}

TEST_F(ContextMenuTest, TheScoresMenuOnAnEmptyPlace)
{
    FourNotes();
    const std::vector<std::string> formats = {"Score... *", "System...", "Stave lines (space)...",
                                              "Voices (lyric verses)..."};
    const std::string dir = MELVORA_TEST_OUTPUT_DIR;
    const std::string picture = dir + "/score-context-menu.png";
    grabTo = picture.c_str();
    CursorAt(6);
    RightClick(Pixel(At(3)->GetPosition()));
    EXPECT_EQ(shown, formats);
    EXPECT_EQ(GetScoreViewShared().contextObject, nullptr);
    grabTo = nullptr;

    // With notes selected, the Notes/Rests sheet too.
    Select(view, 2, 4);
    RightClick(Pixel(At(3)->GetPosition()));
    std::vector<std::string> withNotes = formats;
    withNotes.push_back("Notes/Rests... *");
    EXPECT_EQ(shown, withNotes);

    // Without systems, only the score's sheet.
    CursorAt(6);
    score->DeleteSystems();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    // There is no item left whose position could be clicked, so a fixed point is used.
    RightClick(CPoint(100, 100));
    EXPECT_EQ(shown, (std::vector<std::string>{"Score... *"}));
}

TEST_F(ContextMenuTest, TheCommandsUpdateHandlersEnableAndCheckTheItemsAndRunThem)
{
    FourNotes();
    CBox* back = AddBox(3);
    CBox* front = AddBox(3, CRect(400, -1400, 900, -900));
    // Both boxes are put in the same layer, so only their order at the note decides which moves
    // are possible.
    front->SetBehindNotes(false);
    back->SetBehindNotes(false);
    std::vector<unsigned> run;
    // At -1 the handler leaves the check mark to the view; 0 or more sets it explicitly.
    int checkOf32870 = -1;
    ScoreView::SetContextCommandRouting({
        [&](ScoreView&, unsigned id, ScoreView::ContextCommandState& state) {
            // Every item is enabled here, yet the moves an object cannot make still come out
            // disabled: the handler does not override the object's place in the order.
            state.enabled = true;
            if (id == ID_BEHIND_NOTES && checkOf32870 >= 0) {
                state.checkSet = true;
                state.check = checkOf32870;
            }
        },
        [&](ScoreView&, unsigned id) { run.push_back(id); },
    });
    // The first of the note's objects is at the back: it can only go up.
    RightClick(Centre(back));
    const std::vector<std::string> order = {shown.begin() + 2, shown.begin() + 8};
    EXPECT_EQ(order, (std::vector<std::string>{"  Behind notes", "  -", "  In front of notes", "  One level up",
                                              "  To background *", "  One level back *"}));
    RightClick(Centre(front));
    const std::vector<std::string> frontOrder = {shown.begin() + 2, shown.begin() + 8};
    EXPECT_EQ(frontOrder, (std::vector<std::string>{"  Behind notes", "  -", "  In front of notes *",
                                                   "  One level up *", "  To background", "  One level back"}));

    // Behind notes shows the object's layer unless its handler says.
    // (An object behind the notes is hit on its frame only.)
    front->SetBehindNotes(true);
    // One pixel in from the left edge at half the height lies on the frame; the centre would miss
    // the object.
    const CPoint onFrame(Pixels(front->GetRect()).left + 1, Centre(front).y);
    RightClick(onFrame);
    EXPECT_EQ(shown[2], "  Behind notes [x]");
    // The object is still behind the notes, so the missing mark can only come from the handler's
    // explicit 0.
    checkOf32870 = 0;
    RightClick(onFrame);
    EXPECT_EQ(shown[2], "  Behind notes");

    // The chosen item's command runs after the menu has closed; a refused
    // one does not.
    choose = ID_EDIT_OBJECTS;
    RightClick(onFrame);
    choose = ID_ONE_FORWARD;
    RightClick(onFrame);
    // The list was never cleared, so its single entry covers both clicks: the first command ran
    // once and the second not at all.
    EXPECT_EQ(run, (std::vector<unsigned>{ID_EDIT_OBJECTS}));
}
