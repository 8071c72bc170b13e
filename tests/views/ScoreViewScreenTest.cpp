// What the screen shows while music is typed, with real key events and the
// idle repaint running between the keys as in the program: no old picture
// left under a repaint of a scrolled view, the caret kept in view, the
// colours of the bar markers with colour information, and the lines of a
// staff whose voice has become empty.
#include "tests/views/NoteEntryFixture.h"

#include "model/app/AppState.h"
#include "model/signs/BarMarker.h"

#include <QMouseEvent>

namespace {

// Pixels inked in one picture and blank in the other. Drawing the same
// picture twice only darkens the soft edges of the glyphs a little, which
// this does not count; an old note, flag or rest left on the screen, or one
// missing, it counts.
int Ghosts(const QImage& a, const QImage& b, QRect* where = nullptr)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(a.pixel(x, y));
            const int gb = qGray(b.pixel(x, y));
            if ((ga < 128 && gb > 192) || (gb < 128 && ga > 192)) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
        }
    if (where)
        *where = box;
    return count;
}

std::string Where(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

int CountColour(const QImage& image, COLORREF colour)
{
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == wanted;
    return count;
}

}  // namespace

class ScoreViewScreenTest : public NoteEntryTest {
protected:
    void SetUp() override
    {
        m_savedColourView = GetMainApp().m_nColorView;
        GetMainApp().m_nColorView = 0;
        NoteEntryTest::SetUp();
    }
    void TearDown() override
    {
        NoteEntryTest::TearDown();
        GetMainApp().m_nColorView = m_savedColourView;
    }

    // The idle work the program runs between two events.
    void Idle()
    {
        RunIdle();
        QApplication::processEvents();
    }
    // Each character typed with its key, the idle work after each.
    void TypeIdle(const std::string& text)
    {
        for (char c : text) {
            Type(std::string(1, c));
            Idle();
        }
    }
    void KeyIdle(int key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            Key(key);
            Idle();
        }
    }
    // The menu command an accelerator sends (Ctrl+Z, F11).
    void CommandIdle(unsigned id)
    {
        view->OnCommand(id);
        Idle();
    }
    void ClickAt(CPoint doc)
    {
        view->GetMapping().DocToDevicePoint(doc);
        const double ratio = view->GetDevicePixelRatio();
        const QPointF at(doc.x / ratio, doc.y / ratio);
        const QPointF global = view->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
        Idle();
    }

    // What the window shows now against what a full repaint draws.
    int GhostsAgainstFullRepaint(QRect* where)
    {
        const QImage shown = Surface(view);
        view->Invalidate(true);
        return Ghosts(shown, Surface(view), where);
    }

    CStaff* Staff() const { return score->GetSystem(0)->GetStaff(0); }

private:
    int m_savedColourView = 0;
};

TEST_F(ScoreViewScreenTest, RepaintsOfAScrolledViewLeaveNothingOldBehind)
{
    // Click behind the time signature, zoom to 200 %, four times the seven
    // notes in a system as a file brings it, and more until not even the
    // tightest spacing keeps it on the page, then End and Left three times:
    // the system runs past its page's right edge and the view has followed
    // the cursor there.
    CPoint behind = At(1)->GetPosition();
    behind.Offset(600, 0);
    ClickAt(behind);
    view->ApplyZoom(20000);
    Idle();
    const int signs = Voice()->GetCount();
    GrowPastTheSheetAsAFileBringsIt([&] {
        return Voice()->GetCount() >= signs + 28 &&
               score->GetSystem(0)->GetRect().right >
                   score->GetPageContentRect(0).right + score->GetPageContentRect(0).Width() / 2;
    });
    Idle();
    KeyIdle(Qt::Key_End);
    KeyIdle(Qt::Key_Left, 3);
    const CRect content = score->GetPageContentRect(0);
    ASSERT_GT(score->GetSystem(0)->GetRect().right, content.right);
    ASSERT_GT(view->GetScrollPosition().x, content.right);

    QRect where;
    struct Step {
        const char* what;
        std::function<void()> keys;
    };
    const Step steps[] = {
        // A note and a rest inserted in the middle move every later note.
        {"a and space", [&] { TypeIdle("a "); }},
        // The system grows shorter again.
        {"Ctrl+Z takes the rest away", [&] { CommandIdle(ID_EDIT_UNDO); }},
        {"Ctrl+Z takes the note away", [&] { CommandIdle(ID_EDIT_UNDO); }},
        // An eighth with its flag, then a second one: the two are beamed.
        {"8c, then d joins its beam", [&] {
             KeyIdle(Qt::Key_End);
             TypeIdle("8c");
             TypeIdle("d");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.keys();
        EXPECT_EQ(GhostsAgainstFullRepaint(&where), 0) << Where(where);
    }
    const auto* beamed = dynamic_cast<const CDurationItem*>(At(Voice()->GetCount() - 2));
    ASSERT_NE(beamed, nullptr);
    EXPECT_EQ(beamed->GetBeamGroupSize(), 1);
}

TEST_F(ScoreViewScreenTest, TheCaretStaysInViewWhileNotesAndRestsAreTyped)
{
    // Notes and rests typed at the start of a system that runs past the
    // window and its page, as a file brings it, push the cursor past the
    // right edge of the window and on.
    const CRect page = score->GetPageContentRect(0);
    GrowPastTheSheetAsAFileBringsIt([&] { return score->GetSystem(0)->GetRect().right > page.right; });
    Idle();
    const CRect client = view->GetClientRect();
    int scrolls = 0;
    int previousX = view->GetScrollPosition().x;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        TypeIdle(i % 7 == 6 ? " " : std::string(1, "cdefga"[i % 7]));
        ASSERT_TRUE(CCaret::IsShown());
        const CRect caret = CCaret::GetRect();
        EXPECT_GE(caret.left, client.left);
        EXPECT_LE(caret.right, client.right);
        scrolls += view->GetScrollPosition().x != previousX;
        previousX = view->GetScrollPosition().x;
    }
    EXPECT_GT(scrolls, 0);
    // The next cursor key does not jump: the view already shows the cursor.
    const CPoint before = view->GetScrollPosition();
    KeyIdle(Qt::Key_Left);
    EXPECT_EQ(view->GetScrollPosition(), before);
}

TEST_F(ScoreViewScreenTest, ColourInformationShowsWhetherEachBarAddsUp)
{
    // Bar 1 holds four quarters; bar 2 three quarters and a half, five
    // beats: its automatic barline is the incorrect one.
    TypeIdle("cdefgah2c");
    // Every layout makes the markers anew.
    auto marker = [&](int element) {
        const CVoiceItem* item = At(element);
        return item ? dynamic_cast<const CBarMarker*>(item->GetAttachedItem()) : nullptr;
    };
    const int complete = 5, overfull = 9;
    ASSERT_NE(marker(complete), nullptr);
    ASSERT_NE(marker(overfull), nullptr);
    ASSERT_EQ(marker(complete)->GetColourChoice(), 0);
    ASSERT_NE(marker(overfull)->GetColourChoice(), 0);

    const COLORREF correct = g_DisplayColors[2];
    const COLORREF incorrect = g_DisplayColors[3];
    // The pixels of a colour around a marker.
    auto around = [&](int element, const QImage& image, COLORREF colour) {
        if (!marker(element))
            return -1;
        CRect r = marker(element)->GetBoundingRect();
        view->GetMapping().DocToDeviceRect(r);
        r.NormalizeRect();
        return CountColour(image.copy(r.left, r.top, r.Width(), r.Height()), colour);
    };
    struct Case {
        const char* what;
        bool colourInformation;
        bool fullRepaint;
    };
    const Case cases[] = {
        {"F11 repaints the window", true, true},
        {"a note typed repaints the staff", true, false},
        {"F11 again: black", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fullRepaint)
            CommandIdle(ID_VIEW_COLOR_INFO);
        else
            TypeIdle("4d");
        ASSERT_EQ(view->IsColorInfo(), c.colourInformation);
        const QImage shown = Surface(view);
        EXPECT_EQ(around(complete, shown, correct) > 0, c.colourInformation);
        EXPECT_EQ(around(complete, shown, incorrect), 0);
        EXPECT_EQ(around(overfull, shown, incorrect) > 0, c.colourInformation);
        EXPECT_EQ(around(overfull, shown, correct), 0);
    }
}

TEST_F(ScoreViewScreenTest, AStaffWhoseVoiceIsEmptyStillDrawsItsLines)
{
    // Backspace at the end of a new score takes the time signature, then
    // the clef.
    KeyIdle(Qt::Key_Backspace, 2);
    ASSERT_TRUE(Voice()->IsEmpty());
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Delete", "Delete"}));

    const int s = Staff()->GetSpace();
    auto linesShown = [&](const QImage& image) {
        int shown = 0;
        for (int p = -2; p <= 2; ++p) {
            CPoint at = Staff()->GetOrigin();
            at.Offset(s, -p * s);
            view->GetMapping().DocToDevicePoint(at);
            // The line may fall on the pixel row below the point.
            shown += qGray(image.pixel(at.x, at.y)) < 160 || qGray(image.pixel(at.x, at.y + 1)) < 160;
        }
        return shown;
    };
    EXPECT_EQ(linesShown(Surface(view)), 5) << "the idle repaint";
    view->Invalidate(true);
    EXPECT_EQ(linesShown(Surface(view)), 5) << "a full repaint";

    // Typing into the empty staff starts its music again.
    TypeIdle("c");
    EXPECT_EQ(Voice()->GetCount(), 1);
    EXPECT_EQ(linesShown(Surface(view)), 5);
}
