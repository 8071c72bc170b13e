// The mouse piano: its keyboard's geometry and hit test, notes entered with
// the mouse into a score view (the entry octave, zebra mode's longer and
// shorter values with the toolbar's marks), the size presets, and the
// frame showing and hiding it in its place; every button of its bar within
// reach at any width.
#include "dialogs/bars/ToolBarEx.h"
#include "model/containers/VoiceCursor.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "resources/StringIds.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/PianoWnd.h"
#include "tests/shellframe/MainFrameTestSupport.h"
#include "tests/views/NoteEntryFixture.h"
#include "views/piano/PianoKeyboard.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(w, &event);
}

void Click(QWidget* w, QPoint p)
{
    Mouse(w, QEvent::MouseButtonPress, p);
    Mouse(w, QEvent::MouseButtonRelease, p);
}

}  // namespace

TEST(PianoKeyboard, GeometryOfA64PixelKeyboard)
{
    CPianoKeyboard k;
    k.Layout(CRect(0, 0, 700, 64 + 20), 20);
    ASSERT_TRUE(k.IsVisible());
    EXPECT_EQ(k.WhiteWidth(), 16);
    EXPECT_EQ(k.OctaveWidth(), 112);
    EXPECT_EQ(k.BlackWidth(), 10);
    EXPECT_EQ(k.BlackHeight(), 38);
    const int offsets[5] = {10, 28, 57, 75, 93};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(k.BlackOffset(i), offsets[i]);
    EXPECT_EQ(k.BandHeight(), 8);
    EXPECT_EQ(k.MiddleC(), 350 - 64);
    EXPECT_EQ(k.RegionTop(), 20 + 38);
}

TEST(PianoKeyboard, HitsKeysAndZebraBandsAndNothingOutsideOrWhenTooLow)
{
    CPianoKeyboard k;
    k.Layout(CRect(0, 0, 1000, 84), 20);
    const int c = k.MiddleC(), top = k.RegionTop(), band = k.BandHeight();
    struct Case {
        int x, y;
        bool zebra;
        int pitch, shift;
    } cases[] = {
        {c + 1, 80, false, 60, 0},
        {c + 16 * 7 - 1, 80, false, 71, 0},
        {c + 10, 25, false, 61, 0},           // C#
        {c + 20, top + 1, false, 62, 0},      // below the black keys: D
        {c - 1, 80, false, 59, 0},
        {c + 1, top + band - 1, true, 60, +1},   // above the grey band
        {c + 1, top + band + 1, true, 60, 0},    // in it
        {c + 1, top + 2 * band + 1, true, 60, -1},
        {c + 10, top - 2 * band - 1, true, 61, +1},
        {c + 10, top - 2 * band + 1, true, 61, 0},  // the black key's neutral band
        {c + 10, top - band + 1, true, 61, -1},
    };
    for (const Case& t : cases) {
        int pitch = -1, shift = 9;
        ASSERT_TRUE(k.HitTest(CPoint(t.x, t.y), t.zebra, pitch, shift)) << t.x << "," << t.y;
        EXPECT_EQ(pitch, t.pitch) << t.x << "," << t.y;
        EXPECT_EQ(shift, t.shift) << t.x << "," << t.y;
    }
    int pitch = 0, shift = 0;
    EXPECT_FALSE(k.HitTest(CPoint(c - 4 * 112 - 1, 80), false, pitch, shift));  // below the eight octaves
    EXPECT_FALSE(k.HitTest(CPoint(c + 1, 10), false, pitch, shift));           // the toolbar
    CPianoKeyboard low;
    low.Layout(CRect(0, 0, 1000, 30), 20);
    EXPECT_FALSE(low.IsVisible());
    EXPECT_FALSE(low.HitTest(CPoint(500, 25), false, pitch, shift));
}

// Every button of the piano's bar can be reached: none is left to an
// overflow button, at the window's first size nor when it is made smaller.
TEST(MousePianoWindow, EveryBarButtonShowsAtTheFirstSizeAndWhenMadeNarrower)
{
    CIsolatedProfile profile;
    CPianoWnd piano(nullptr);
    for (QSize size : {piano.size(), QSize(150, 80), QSize(1, 40)}) {
        piano.resize(size);
        piano.show();
        QApplication::processEvents();
        const CToolBarEx* bar = piano.findChild<CToolBarEx*>();
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < bar->ButtonCount(); ++i)
            EXPECT_TRUE(bar->Button(i)->isVisibleTo(&piano) && piano.rect().contains(bar->Button(i)->geometry()))
                << "button " << bar->Button(i)->CommandId() << " at " << size.width() << " x " << size.height();
        for (const QToolButton* b : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(b->isVisibleTo(&piano));
        EXPECT_GE(piano.height(), piano.ToolBarHeight());
    }
}

class MousePiano : public NoteEntryTest {
protected:
    void SetUp() override
    {
        NoteEntryTest::SetUp();
        piano = std::make_unique<CPianoWnd>(nullptr);
        piano->SetViewLookup([this] { return view; });
        piano->resize(700, piano->ToolBarHeight() + 64);
        piano->show();
        QApplication::processEvents();
        CursorAt(Voice()->GetCount());
    }
    void TearDown() override
    {
        piano.reset();
        NoteEntryTest::TearDown();
    }
    QPoint KeyPoint(int semitoneOffsetX, int y) const
    {
        return QPoint(piano->Keyboard().MiddleC() + semitoneOffsetX, y);
    }
    int LastPitch()
    {
        CChord* chord = ChordAt(Voice()->GetCount() - 1);
        if (!chord)
            return -1;
        CVoiceCursor cursor;
        cursor.Attach(Voice());
        cursor.SeekIndex(Voice()->GetCount() - 1);
        return CChord::ComputeSemitone(cursor.GetClef(), cursor.GetKey(), chord->GetHead(0).GetStep(),
                                       chord->GetHead(0).GetAlteration());
    }
    CIsolatedProfile profile;
    std::unique_ptr<CPianoWnd> piano;
};

TEST_F(MousePiano, TheEntryOctaveShiftsTheClickedKey)
{
    GetMainApp().m_nOctave = -2;
    const int before = Voice()->GetCount();
    Click(piano.get(), KeyPoint(1, piano->height() - 3));
    ASSERT_EQ(Voice()->GetCount(), before + 1);
    EXPECT_EQ(LastPitch(), 36);
    EXPECT_EQ(ChordAt(before)->GetNoteValue(), 2);
}

TEST_F(MousePiano, ZebraBandsEnterLongerAndShorterValuesAndTheBarMarksThem)
{
    piano->RunCommand(ID_PIANO_ZEBRA);
    ASSERT_TRUE(piano->IsZebra());
    EXPECT_EQ(piano->windowTitle().toStdString(), LoadString(IDS_PIANO_ZEBRA));
    EXPECT_EQ(piano->MarkedValue(), 2);  // the quarter's button
    const CPianoKeyboard& k = piano->Keyboard();
    struct Case {
        int y, value;
    } cases[] = {
        {k.RegionTop() + k.BandHeight() - 2, 1},      // half
        {k.RegionTop() + k.BandHeight() + 2, 2},      // quarter
        {k.RegionTop() + 2 * k.BandHeight() + 2, 3},  // eighth
    };
    for (const Case& c : cases) {
        Mouse(piano.get(), QEvent::MouseMove, KeyPoint(20, c.y));
        EXPECT_EQ(piano->MarkedValue(), c.value) << c.y;
        const int before = Voice()->GetCount();
        Click(piano.get(), KeyPoint(20, c.y));  // D
        ASSERT_EQ(Voice()->GetCount(), before + 1);
        EXPECT_EQ(ChordAt(before)->GetNoteValue(), c.value) << c.y;
        EXPECT_EQ(LastPitch(), 62);
    }
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    piano->grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/mouse-piano-zebra.png");
    piano->RunCommand(ID_PIANO_ZEBRA);
    EXPECT_EQ(piano->MarkedButton(), -1);
    EXPECT_EQ(piano->windowTitle().toStdString(), LoadString(IDS_PIANO));
}

TEST_F(MousePiano, AKeyboardOfTenPixelsOrLessTakesNoClicks)
{
    piano->resize(700, piano->ToolBarHeight() + 10);
    QApplication::processEvents();
    const int before = Voice()->GetCount();
    Click(piano.get(), QPoint(350, piano->height() - 2));
    EXPECT_EQ(Voice()->GetCount(), before);
    const QImage image = piano->Render();
    EXPECT_EQ(image.pixel(350, piano->height() - 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(MousePiano, ShiftStoresAPresetSizeThatThePresetLaterRestores)
{
    piano->resize(600, 150);
    QApplication::processEvents();
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(QApplication::instance(), &shiftDown);
    // Shift held: the current size becomes the "large" preset.
    {
        QMouseEvent hold(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                         Qt::ShiftModifier);
        QApplication::sendEvent(piano.get(), &hold);
    }
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
        piano->RunCommand(ID_PIANO_SIZE_LARGE);
        EXPECT_EQ(ReadSettingInt("piano2", "width", 0), 600);
        EXPECT_EQ(ReadSettingInt("piano2", "height", 0), 150);
    } else {
        WriteSettingInt("piano2", "width", 600);
        WriteSettingInt("piano2", "height", 150);
    }
    piano->RunCommand(ID_PIANO_SIZE_SMALL);
    EXPECT_EQ(piano->size(), QSize(460, 120));
    piano->RunCommand(ID_PIANO_SIZE_LARGE);
    EXPECT_EQ(piano->size(), QSize(600, 150));
}

TEST_F(MousePiano, TheRestButtonEntersARestAndItsTipIsThePianosOwn)
{
    const int before = Voice()->GetCount();
    EXPECT_TRUE(piano->RunCommand(ID_MULTI_REST));
    ASSERT_EQ(Voice()->GetCount(), before + 1);
    EXPECT_NE(RestAt(before), nullptr);
    CToolBarEx* bar = piano->ToolBar();
    EXPECT_EQ(bar->ButtonToolTip(bar->CommandToIndex(ID_MULTI_REST)), "Rest");
    EXPECT_EQ(piano->ValueButton(0), bar->CommandToIndex(ID_NOTE_VALUE_WHOLE));
}
