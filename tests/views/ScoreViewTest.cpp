// The score view: first cursor placement, hints, zoom commands, caret,
// selection marking, overlays, undo commands and the plain click and drag.
#include "resources/StringIds.h"
#include "tests/views/ScoreViewFixture.h"

#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "model/selection/UpdateHint.h"
#include "platform/dc/Region.h"
#include "views/framework/SurfaceDC.h"
#include "views/score/PositionTip.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace {

// An action without any effect: Redo only reports success. It gives the undo manager a step to
// name, undo and redo while the music stays as it is.
struct NoopAction : CUndoAction {
    bool Redo(ScoreAddress&, bool) override { return true; }
};

// Qt mouse events take logical coordinates, the view's mapping gives device pixels. The division
// truncates: at ratio 2 device x 101 becomes 50, so converting back can land one pixel off.
QPoint Logical(ScoreView* v, CPoint device)
{
    const double ratio = v->GetDevicePixelRatio();
    return QPoint(int(device.x / ratio), int(device.y / ratio));
}

// A mouse message to the view's client area.
void SendMouse(ScoreView* v, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers, QPoint at)
{
    // sendEvent delivers at once instead of queueing, so the event may live on the stack and the
    // view's state can be checked right after the call.
    QMouseEvent event(type, QPointF(at), v->viewport()->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(v->viewport(), &event);
}

void Click(ScoreView* v, Qt::KeyboardModifiers modifiers, QPoint at)
{
    SendMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, modifiers, at);
    // Qt reports the buttons still held after the event: on the release the left button is the
    // cause, but no longer among the held ones.
    SendMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, modifiers, at);
}

// The device pixel of a document point in the view.
CPoint DevicePoint(ScoreView* v, CPoint doc)
{
    // The mapping converts its argument in place. doc is a copy, so the caller's point keeps its
    // document coordinates.
    v->GetMapping().DocToDevicePoint(doc);
    return doc;
}

}  // namespace

TEST_F(ScoreViewTest, TheFirstActivationPutsTheCursorOnTheFirstNote)
{
    AddNotes({0, 1, 2});
    ASSERT_TRUE(view->IsInitialPlacementPending());
    Activate(view);
    EXPECT_FALSE(view->IsInitialPlacementPending());
    // Clef and time signature come first.
    EXPECT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, 2}));
    EXPECT_EQ(view->GetSelection().GetAnchor(), (ScoreAddress{0, 0, 0, 2}));

    // Without notes the cursor stands behind the signatures.
    auto* second = MakeView(QRect(0, 0, 300, 200));
    // Takes the three notes, elements 2 to 4, out of the voice. They come back as plain pointers
    // that the test has to delete; only the two signatures remain, so the cursor is expected at
    // element 2.
    for (CVoiceItem* note : Voice()->DetachElements(2, 3))
        delete note;
    // The second view still has its own first placement to make, although the first view has
    // already made one on the same score.
    second->OnActivateView(true, second, view);
    EXPECT_EQ(second->GetSelection().GetEnd().element, Voice()->GetCount());
}

TEST_F(ScoreViewTest, TheFirstPlacementWaitsWhileANewDocumentIsBeingMade)
{
    AddNotes({0});
    bool pending = true;
    // The hook is shared by all score views and captures the local flag by reference. Changing
    // pending later therefore changes the answer, and the hook has to be cleared before the test
    // returns.
    ScoreView::SetNewDocumentPendingHook([&] { return pending; });
    Activate(view);
    EXPECT_TRUE(view->IsInitialPlacementPending());
    pending = false;
    // Placement is tried on activation, so clearing the flag alone moves nothing. The view is
    // deactivated and activated again to give it a second try.
    view->OnActivateView(false, nullptr, view);
    view->OnActivateView(true, view, nullptr);
    EXPECT_FALSE(view->IsInitialPlacementPending());
    EXPECT_EQ(view->GetSelection().GetEnd().element, 2);
    ScoreView::SetNewDocumentPendingHook({});
}

TEST_F(ScoreViewTest, AScoreWithoutSystemsShowsNothingAndDoesNotFail)
{
    score->DeleteSystems();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    // A cursor left over from a score that had more music: system 3, staff 2, voice 1, element 7.
    // Activation has to set it back to the default address instead of following it into systems
    // that do not exist.
    view->GetSelection().GetEnd().Set(3, 2, 1, 7);
    int statusCalls = 0;
    // Counts only calls that carry a real page. A call with a negative page merely clears the
    // display and adds 0.
    ScoreView::SetCursorPositionHook([&](CDuration, int page, int) { statusCalls += page >= 0; });
    Activate(view);
    EXPECT_EQ(view->GetSelection().GetEnd(), ScoreAddress());
    EXPECT_FALSE(view->IsInitialPlacementPending());
    EXPECT_NE(CCaret::Owner(), view);
    EXPECT_EQ(statusCalls, 0);
    CRgn region;
    // From here on the calls that normally look up a system run one after another on the empty
    // score. The region query has to report failure, scrolling has to stay at the origin, and the
    // hint, the click and the painting have to return without a system to work on.
    EXPECT_FALSE(view->GetSelectionRegion(view->GetSelection(), region));
    view->ScrollCursorIntoView();
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    view->OnUpdate(nullptr, CUpdateHint::HintCode, CUpdateHint(CUpdateHint::kindSystem, 0, 0).GetWord());
    view->OnLButtonDown(MK_LBUTTON, CPoint(50, 50));
    view->OnLButtonUp(0, CPoint(50, 50));
    (void)Surface(view);
    ScoreView::SetCursorPositionHook({});
}

TEST_F(ScoreViewTest, AHintForASystemThatIsGoneIsIgnored)
{
    AddNotes({0, 1});
    Activate(view);
    const QImage before = Surface(view);
    // The score has one system, index 0. The loop tries the first index behind it, one further off
    // and the largest value that fits in 16 bits.
    for (int system : {1, 5, 0xFFFF})
        view->OnUpdate(nullptr, CUpdateHint::HintCode, CUpdateHint(CUpdateHint::kindSystem, system, 0).GetWord());
    CRect pending;
    // No update rectangle means that nothing was even marked for repainting; the picture
    // comparison alone would not notice a needless repaint with the same result.
    EXPECT_FALSE(view->GetUpdateRect(pending));
    EXPECT_SAME_PICTURE(Surface(view), before);
    // Any other code repaints the whole view.
    view->OnUpdate(nullptr, 0, 0);
    EXPECT_TRUE(view->GetUpdateRect(pending));
}

TEST_F(ScoreViewTest, ZoomCommandsSetTheirZoom)
{
    Activate(view);
    struct Case {
        unsigned command;
        int32_t zoom;
    };
    // Zoom is counted in hundredths of a percent: 10000 is 100 %. The application's m_nZoom holds
    // whole percents, which is why the dialog case below expects 20000 in the view and 200 there.
    for (const Case c : {Case{ID_ZOOM_SHORTCUT_2, 10000}, Case{ID_ZOOM_SHORTCUT_1, 15000},
                         Case{ID_ZOOM_SHORTCUT_3, 5000}}) {
        EXPECT_TRUE(view->OnCommand(c.command));
        EXPECT_EQ(view->GetZoom(), c.zoom) << c.command;
    }
    // The dialog: choice 0 is the first preset, -1 changes nothing, the fit
    // choices ask the fits.
    int choice = 0;
    // Stands in for the user whenever a modal dialog would open. It reads choice by reference, so
    // setting the variable before a command decides how the dialog is answered.
    SetModalRunner([&](QDialog& dialog) {
        if (choice < 0)
            return IDCANCEL;
        // The radio buttons have consecutive ids from 1401, so choice 0 checks 1401. The
        // dynamic_cast to a reference throws if some other kind of dialog is shown, while the cast
        // of the item itself is unchecked.
        static_cast<QAbstractButton*>(dynamic_cast<CDialogX&>(dialog).GetDlgItem(1401 + choice))->setChecked(true);
        return IDOK;
    });
    view->OnCommand(ID_VIEW_ZOOM);
    EXPECT_EQ(view->GetZoom(), 20000);
    EXPECT_EQ(GetMainApp().m_nZoom, 200);
    choice = -1;
    view->OnCommand(ID_VIEW_ZOOM);
    EXPECT_EQ(view->GetZoom(), 20000);
    choice = ScoreView::ZoomChoiceFullPage;
    // Worked out before the command runs, so that the expected value cannot depend on the zoom the
    // command sets.
    const int32_t fit = view->GetZoomPagesAcross(0);
    view->OnCommand(ID_VIEW_ZOOM);
    EXPECT_EQ(view->GetZoom(), fit);
    SetModalRunner({});
}

TEST_F(ScoreViewTest, TheCaretsHaveTheirSizesAt100Percent)
{
    // The expected sizes are whole pixels and hold for 96 dpi only. On another screen the test is
    // skipped rather than failed.
    if (view->GetScreenDpiX() != 96 || view->GetScreenDpiY() != 96)
        GTEST_SKIP() << "the screen is not 96 dpi";
    AddNotes({0, 2, 4});
    Activate(view);
    view->ApplyZoom(10000);
    view->UpdateCaret(true);
    ASSERT_EQ(CCaret::Owner(), view);
    EXPECT_TRUE(CCaret::IsShown());
    EXPECT_EQ(CCaret::GetSize().cx, 2);
    // Six line distances of 200 units for a staff of one voice.
    EXPECT_EQ(CCaret::GetSize().cy, 45);

    // A single head: ten caret widths.
    view->UpdateCaret(false);
    view->GetSelection().SetSingleHead(0);
    view->UpdateCaret(true);
    // 19 and not 20: the width is multiplied by ten before it is rounded to pixels, whereas the 2
    // above is already rounded. The height is about one line distance, 45 / 6 = 7.5, rounded to 8.
    EXPECT_EQ(CCaret::GetSize().cx, 19);
    EXPECT_EQ(CCaret::GetSize().cy, 8);

    // A range shows no caret.
    view->UpdateCaret(false);
    view->GetSelection().SetSingleHead(CSelection::NoHead);
    Select(view, 2, 4);
    view->UpdateCaret(true);
    EXPECT_FALSE(CCaret::IsShown());
}

TEST_F(ScoreViewTest, TheSelectionMarkingInvertsOnlyWhatChanged)
{
    AddNotes({0, 1, 2, 3, 4});
    Activate(view);
    const QImage clean = Surface(view);
    // The end of a range is exclusive: this marks elements 2 and 3, the first two notes. The next
    // call lengthens the range to elements 2 to 5.
    Select(view, 2, 4);
    const QImage two = Surface(view);
    EXPECT_NE(two, clean);
    Select(view, 2, 6);
    EXPECT_OTHER_PICTURE(Surface(view), two);
    // What is on the screen now is exactly the new region: inverting it
    // once gives the clean picture back.
    view->InvertSelection();
    EXPECT_SAME_PICTURE(Surface(view), clean);
    // Puts the marking back, so that the screen again agrees with the selection the view believes
    // to be marked. Without this the steps below would start from the wrong state.
    view->InvertSelection();

    // A full repaint keeps the marking.
    view->Invalidate(true);
    // Inverting is its own opposite, so one more inversion gives the clean picture only if the
    // repaint drew the marking exactly once. A repaint that left it out or drew it twice would
    // fail the comparison that follows.
    const QImage repainted = Surface(view);
    view->InvertSelection();
    EXPECT_SAME_PICTURE(Surface(view), clean);
    view->InvertSelection();
    EXPECT_SAME_PICTURE(Surface(view), repainted);

    // Going back to a cursor takes the marking away.
    Select(view, 6, 6);
    EXPECT_SAME_PICTURE(Surface(view), clean);
}

TEST_F(ScoreViewTest, OnlyTheActiveViewMarksItsSelectionAndRunsTheTimer)
{
    AddNotes({0, 1, 2, 3});
    auto* other = MakeView(QRect(0, 0, 800, 600));
    // Both views are children in the same area. The second one goes to the back so that it does
    // not cover the view whose surface is compared.
    other->lower();
    Activate(view);
    const QImage clean = Surface(view);
    Select(view, 2, 5);
    EXPECT_OTHER_PICTURE(Surface(view), clean);
    EXPECT_TRUE(view->IsTimerRunning());

    // A change of active view takes two calls: first the old view is deactivated and told its
    // successor, then the new one is activated. The old view has to remove its marking and stop
    // its timer in this step.
    view->OnActivateView(false, other, view);
    Activate(other);
    EXPECT_SAME_PICTURE(Surface(view), clean);
    EXPECT_FALSE(view->IsTimerRunning());
    EXPECT_TRUE(other->IsTimerRunning());
    EXPECT_EQ(ScoreView::GetActiveScoreView(), other);

    other->OnActivateView(false, view, other);
    Activate(view);
    // No new selection was made: the marking comes back from the range that the view kept while it
    // was inactive.
    EXPECT_OTHER_PICTURE(Surface(view), clean);
}

TEST_F(ScoreViewTest, OverlaysDrawnTwiceRestoreEveryPixelAndSurviveARepaint)
{
    AddNotes({0, 1, 2});
    Activate(view);
    const QImage clean = Surface(view);
    // One state object serves all score views, so whatever an overlay leaves in it would still be
    // there for the next overlay.
    ScoreViewShared& shared = GetScoreViewShared();

    // An overlay has a single function for drawing and erasing, because drawing it a second time
    // restores the pixels. Each lambda sets the same geometry before both calls; with other
    // coordinates the second call would miss the first drawing and leave remains.
    struct Overlay {
        const char* name;
        std::function<void()> toggle;
    };
    const std::vector<Overlay> overlays = {
        {"ledger guide",
         [&] {
             shared.guideSpacing = 200;
             shared.guidePoint = CPoint(3000, 4000);
             view->ToggleLedgerGuide();
         }},
        {"rubber band",
         [&] {
             shared.rubberBand = CRect(40, 50, 200, 90);
             view->ToggleRubberBand();
         }},
        {"crosshair",
         [&] {
             view->m_bCrosshair = 1;
             view->DrawCrosshair(nullptr, true);
         }},
    };
    for (const Overlay& o : overlays) {
        o.toggle();
        const QImage on = Surface(view);
        // The overlay has to be visible at all, otherwise the comparisons with the clean picture
        // would pass without proving anything.
        EXPECT_OTHER_PICTURE(on, clean) << o.name;
        o.toggle();
        EXPECT_SAME_PICTURE(Surface(view), clean) << o.name;
        // On, a full repaint, then off again: the repaint drew it back.
        o.toggle();
        view->Invalidate(true);
        EXPECT_SAME_PICTURE(Surface(view), on) << o.name;
        o.toggle();
        EXPECT_SAME_PICTURE(Surface(view), clean) << o.name;
        // Clears by hand what the lambdas set. The crosshair's lambda writes 1 to m_bCrosshair
        // even when it erases, and a guide spacing left at 200 would reach into the next round.
        shared.guideSpacing = 0;
        shared.guideOwner = nullptr;
        view->m_bCrosshair = 0;
    }
}

TEST_F(ScoreViewTest, SelectionRegionsStayWithinTheSixteenBitRange)
{
    AddNotes({0, 1, 2, 3});
    Activate(view);
    // The largest zoom gives the largest device coordinates, so it is here that a region would
    // first pass 32767, the highest signed 16-bit value.
    view->ApplyZoom(CMapView::MaxZoom);
    CSelection whole;
    whole.GetAnchor().Set(0, 0, 0, 0);
    whole.GetEnd().Set(0, 0, 0, 0);
    whole.SetBlock(true);
    // This selection is a block whose two ends are both element 0. It may have no region at all,
    // which is accepted; only a region that does come back has its limits checked.
    for (const CSelection& s : {whole}) {
        CRgn region;
        if (!view->GetSelectionRegion(s, region))
            continue;
        CRect box;
        region.GetRgnBox(box);
        EXPECT_LE(box.right, 32767);
        EXPECT_LE(box.bottom, 32767);
    }
    CSelection range;
    range.GetAnchor().Set(0, 0, 0, 2);
    range.GetEnd().Set(0, 0, 0, 6);
    CRgn region;
    // Unlike the block above, this range over four notes must have a region. The width check rules
    // out that the limits are met by a region that has become empty.
    ASSERT_TRUE(view->GetSelectionRegion(range, region));
    CRect box;
    region.GetRgnBox(box);
    EXPECT_LE(box.right, 32767);
    EXPECT_LE(box.bottom, 32767);
    EXPECT_GT(box.Width(), 0);
}

TEST_F(ScoreViewTest, TheSelectionFactsFollowTheSelection)
{
    // The value 99 makes a rest. Behind the two signatures the voice holds chords at 2 and 3, the
    // rest at 4 and a chord at 5.
    AddNotes({0, 1, 99, 2});
    static_cast<CChord*>(Voice()->GetAt(2))->SetArticulation(CChord::artStaccato);
    static_cast<CChord*>(Voice()->GetAt(5))->SetArticulation(CChord::artStaccatoTenuto);
    Activate(view);

    Select(view, 2, 4);  // two chords, one staccato
    // A reference, not a copy: the checks below read the same object again after each change of
    // the selection.
    const CSelectionFacts& f = view->GetSelectionFacts();
    EXPECT_EQ(f.chord, 1);
    EXPECT_EQ(f.duration, 1);
    // The facts have four values: 1 if all selected objects have the property, 0 if none has it, 2
    // if they differ, -1 if nothing selected can have it. Here element 2 is staccato and element 3
    // is not, which gives 2.
    EXPECT_EQ(f.staccato, 2);
    EXPECT_EQ(f.tenuto, 0);
    EXPECT_EQ(f.mute, 0);
    EXPECT_EQ(f.invisible, 0);

    Select(view, 4, 5);  // the rest alone
    EXPECT_EQ(f.chord, 0);
    EXPECT_EQ(f.duration, 1);
    // A rest has a duration but no articulation or accidental, so these are -1 and not 0. Small
    // size does apply to a rest and is simply off.
    EXPECT_EQ(f.staccato, -1);
    EXPECT_EQ(f.forcedAccidental, -1);
    EXPECT_EQ(f.small, 0);
    // The chord before the rest takes part in the beam states only.
    EXPECT_EQ(f.autoBeam, 1);

    Select(view, 5, 5);  // a cursor: only the system's justification
    EXPECT_EQ(f.duration, 0);
    EXPECT_EQ(f.staccato, -1);
    EXPECT_NE(f.justification, -1);

    // A single head stands for its chord, and only that head counts.
    view->GetPrevSelection() = view->GetSelection();
    view->GetSelection().SetSingleHead(0);
    view->UpdateSelectionDisplay();
    EXPECT_EQ(f.chordOrHead, 1);
    // Element 5 carries staccato and tenuto together in one articulation value, so both facts are
    // 1.
    EXPECT_EQ(f.staccato, 1);
    EXPECT_EQ(f.tenuto, 1);
    EXPECT_EQ(f.mute, 0);
}

TEST_F(ScoreViewTest, UndoAndRedoNameTheirStepAndKeepTheCursorInTheScore)
{
    AddNotes({0, 1});
    Activate(view);
    std::string text;
    // The text is filled in even when the function returns false, so the menu has something to
    // show for a disabled entry.
    EXPECT_FALSE(view->GetUndoMenuText(false, text));
    EXPECT_EQ(text, "&Undo: Not possible\tCtrl+Z");
    EXPECT_FALSE(view->GetUndoMenuText(true, text));
    EXPECT_EQ(text, "&Redo: Not possible\tCtrl+Y");

    ASSERT_TRUE(score->AddAction(std::make_unique<NoopAction>()));
    // Closing the step gives it its name: the menu text is made from this string id and not from
    // the action.
    score->CloseUndoStep(IDS_INSERT_NOTE);
    EXPECT_TRUE(view->GetUndoMenuText(false, text));
    EXPECT_EQ(text, "&Undo: Insert note\tCtrl+Z");

    // Undo forgets objects that the swap may have freed.
    int fake = 0;
    GetScoreViewShared().hoverObject = reinterpret_cast<CGraphicObject*>(&fake);
    GetScoreViewShared().contextObject = reinterpret_cast<CGraphicObject*>(&fake);
    // Both ends lie outside the score: the voice has four elements, and there is no system 4.
    // After the undo both are expected at element 4, the end of the voice.
    view->GetSelection().GetEnd().Set(0, 0, 0, 40);
    view->GetSelection().GetAnchor().Set(4, 0, 0, 40);
    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(GetScoreViewShared().hoverObject, nullptr);
    EXPECT_EQ(GetScoreViewShared().contextObject, nullptr);
    EXPECT_EQ(view->GetSelection().GetEnd(), (ScoreAddress{0, 0, 0, Voice()->GetCount()}));
    EXPECT_EQ(view->GetSelection().GetAnchor(), (ScoreAddress{0, 0, 0, Voice()->GetCount()}));
    EXPECT_FALSE(view->GetUndoMenuText(false, text));
    EXPECT_TRUE(view->GetUndoMenuText(true, text));
    EXPECT_EQ(text, "&Redo: Insert note\tCtrl+Y");

    // Opens a range from element 0 to the cursor. Redo has to close it again, leaving the anchor
    // on the cursor.
    view->GetSelection().GetAnchor().Set(0, 0, 0, 0);
    view->OnCommand(ID_EDIT_REDO);
    EXPECT_EQ(view->GetSelection().GetAnchor(), view->GetSelection().GetEnd());
    EXPECT_TRUE(view->GetUndoMenuText(false, text));
}

TEST_F(ScoreViewTest, AClickPlacesTheCursorAndADragSelects)
{
    AddNotes({0, 1, 2, 3, 4});
    Activate(view);
    view->OnLButtonUp(0, CPoint(0, 0));  // the first release lets moves count

    const CVoiceItem* third = Voice()->GetAt(4);
    const CPoint notePoint = third->GetPosition();
    const CPoint device = DevicePoint(view, notePoint);
    Click(view, Qt::NoModifier, Logical(view, device));
    // The expected address is taken from the pixel that was clicked, converted back to the
    // document, and not from the note's own position, because rounding to pixels may have moved
    // the point a little.
    CPoint doc = device;
    view->GetMapping().DeviceToDocPoint(doc);
    ScoreAddress expected;
    score->CursorFromPoint(expected, doc);
    EXPECT_TRUE(view->GetSelection().IsEmpty());
    EXPECT_EQ(view->GetSelection().GetEnd(), expected);

    // Press on the second note, drag to the fifth, release.
    const CPoint from = DevicePoint(view, Voice()->GetAt(3)->GetPosition());
    const CPoint to = DevicePoint(view, Voice()->GetAt(6)->GetPosition());
    SendMouse(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, Logical(view, from));
    // Read after the press and before the move: the press sets the anchor, and the drag may change
    // only the other end.
    const ScoreAddress anchor = view->GetSelection().GetAnchor();
    // Qt names no button as the cause of a move; the held left button is reported in the second
    // argument. That one tells a drag from plain hovering.
    SendMouse(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, Logical(view, to));
    SendMouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, Logical(view, to));
    EXPECT_FALSE(view->GetSelection().IsEmpty());
    EXPECT_EQ(view->GetSelection().GetAnchor(), anchor);
    EXPECT_GT(view->GetSelection().GetEnd().element, anchor.element);

    // Shift+click extends from the anchor.
    Click(view, Qt::ShiftModifier, Logical(view, device));
    // The anchor is still the one from the press on the second note. The Shift+click moves the end
    // alone, back to the third note.
    EXPECT_EQ(view->GetSelection().GetAnchor(), anchor);
}

TEST_F(ScoreViewTest, ThePositionTipShowsPageAndSystemWhileTheThumbIsDragged)
{
    AddNotes({0});
    Activate(view);
    CToolTipWnd* tip = CToolTipWnd::Get();
    view->OnVertThumbTrack(0, false);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->m_strLine1, "Page 1");
    EXPECT_EQ(tip->m_strLine2, "System 1");
    const QFontMetrics fm(QApplication::font());
    // The tip's size follows the application font: two columns, each six wide letters, and two
    // lines, each four pixels higher than the font. With a font height of 16 the tip is 40 pixels
    // high.
    EXPECT_EQ(tip->width(), 2 * fm.horizontalAdvance(QStringLiteral("XXXXXX")));
    EXPECT_EQ(tip->height(), 2 * (fm.height() + 4));
    const QRect placed = tip->geometry();
    // Further track messages repaint the lines but leave the tip in place.
    view->OnVertThumbTrack(10, false);
    EXPECT_EQ(tip->geometry(), placed);
    EXPECT_TRUE(tip->isVisible());
    // The count stays at 1 although two track messages have come, so the single final message, the
    // one with true, is enough to hide the tip.
    EXPECT_EQ(GetScoreViewShared().tipShowCount, 1);
    view->OnVertThumbTrack(10, true);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(GetScoreViewShared().tipShowCount, 0);
}

TEST_F(ScoreViewTest, TheStatusBarGetsTheCursorsTimePageAndSystem)
{
    AddNotes({0, 1, 2});
    Activate(view);
    CDuration shown;
    // -9 is neither an index nor the -1 that stands for no position, so a hook that is never
    // called cannot pass for a correct answer.
    int page = -9, system = -9;
    ScoreView::SetCursorPositionHook([&](CDuration t, int p, int s) {
        shown = t;
        page = p;
        system = s;
    });
    struct Case {
        int element;
        int expectedFrom;  // start time of this element, -1: the end of the last
    };
    // Element 0 is the clef at time zero and element 3 the second note. Element 5 is the place
    // behind the last note, where no element starts: its time is the start of element 4 plus that
    // note's duration.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{5, -1}}) {
        view->GetSelection().GetEnd().Set(0, 0, 0, c.element);
        view->ShowCursorInfo();
        CDuration expected = Voice()->GetTimeAt(c.expectedFrom < 0 ? 4 : c.expectedFrom);
        if (c.expectedFrom < 0)
            expected.Add(Voice()->GetAt(4)->GetDuration());
        if (c.element == 0)
            expected = CDuration();
        EXPECT_EQ(shown.GetTicks(), expected.GetTicks()) << c.element;
        EXPECT_EQ(page, 0);
        EXPECT_EQ(system, 0);
    }
    // Leaving the view clears the position.
    view->OnActivateView(false, nullptr, view);
    // Deactivation reports system -1 through the same hook, so the hook may be removed only after
    // this check.
    EXPECT_EQ(system, -1);
    ScoreView::SetCursorPositionHook({});
}

TEST_F(ScoreViewTest, ThePointerShapeFollowsTheEntryModes)
{
    CMainApp& app = GetMainApp();
    // Both modes belong to the application and not to this view. They are saved here and put back
    // at the end so that later tests find them unchanged.
    const bool chordMode = app.m_bChordMode, mouseEntry = app.m_bMouseEntry;
    // The shape set here takes precedence over the usual choice. UpdateCursorShape hands it out
    // and resets it, so the second call already falls back to the arrow.
    SetScoreCursor(219);
    EXPECT_EQ(view->UpdateCursorShape(), 219);
    // The one-shot shape is used once.
    EXPECT_EQ(view->UpdateCursorShape(), ScoreView::CursorArrow);
    app.m_bChordMode = true;
    EXPECT_EQ(view->UpdateCursorShape(), ScoreView::CursorChordMode);
    // Chord mode stays on from here, but mouse entry now decides the shape: first whether the
    // pointer is between elements, then whether it is on something other than a chord, and
    // otherwise the chord shape.
    app.m_bMouseEntry = true;
    view->m_bEntryBetween = 1;
    EXPECT_EQ(view->UpdateCursorShape(), ScoreView::CursorBetweenElements);
    view->m_bEntryBetween = 0;
    view->m_bEntryNotChord = 1;
    EXPECT_EQ(view->UpdateCursorShape(), ScoreView::CursorOnOtherElement);
    view->m_bEntryNotChord = 0;
    EXPECT_EQ(view->UpdateCursorShape(), ScoreView::CursorOnChord);
    view->m_bLyricsEditing = 1;
    SetScoreCursor(220);
    // Lyrics editing wins over the entry modes and the one-shot shape. The one-shot shape is used
    // up all the same, so it cannot turn up later when the editing ends.
    EXPECT_EQ(view->UpdateCursorShape(), ScoreView::CursorIBeam);
    EXPECT_EQ(GetScoreViewShared().oneShotCursor, 0);
    view->m_bLyricsEditing = 0;
    app.m_bChordMode = chordMode;
    app.m_bMouseEntry = mouseEntry;
}

TEST_F(ScoreViewTest, KeyEventsReachTheViewAsKeyDownAndKeyUpWithTheShiftSide)
{
    Activate(view);
    ScoreViewKeyState& keys = GetScoreViewKeyState();
    struct Case {
        quint32 scanCode;
        quint32 keySym;
        uint8_t left, right;
    };
    // Both keys arrive as Qt::Key_Shift, so only the native codes tell the sides apart: 50 with
    // 0xFFE1 is the left key, 62 with 0xFFE2 the right one.
    for (const Case c : {Case{50, 0xFFE1, 1, 0}, Case{62, 0xFFE2, 0, 1}}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, c.scanCode, c.keySym, 0);
        QApplication::sendEvent(view, &press);
        EXPECT_EQ(keys.leftShift, c.left) << c.scanCode;
        EXPECT_EQ(keys.rightShift, c.right) << c.scanCode;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, c.scanCode, c.keySym, 0);
        QApplication::sendEvent(view, &release);
        EXPECT_EQ(keys.leftShift, 0);
        EXPECT_EQ(keys.rightShift, 0);
    }
    // A held letter counts until its real release; the X server's repeated
    // releases do not end it.
    keys.firstPress = 0;
    // firstPress was just set to 0 and has to stay 0 through the press and the repeated release.
    // Only the real release below turns it to 1.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QApplication::sendEvent(view, &press);
    EXPECT_TRUE(keys.IsHeld('I'));
    // The last argument marks the event as an auto-repeat. It is the only difference from the real
    // release that follows.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"), true);
    QApplication::sendEvent(view, &repeated);
    EXPECT_TRUE(keys.IsHeld('I'));
    EXPECT_EQ(keys.firstPress, 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    QApplication::sendEvent(view, &release);
    EXPECT_FALSE(keys.IsHeld('I'));
    EXPECT_EQ(keys.firstPress, 1);
}

TEST_F(ScoreViewTest, ARepaintHintKeepsTheMarkingExact)
{
    AddNotes({0, 1, 2, 3});
    Activate(view);
    // The staff's flicker-free repaint paints every pixel of its band.
    auto hints = [&] {
        view->OnUpdate(nullptr, CUpdateHint::HintCode,
                       CUpdateHint(CUpdateHint::kindStaffOffscreen, 0, 0).GetWord());
        return Surface(view);
    };
    // The system's own repaint is the reference, unmarked and marked.
    const QImage clean = hints();
    Select(view, 2, 5);
    const QImage marked = hints();
    EXPECT_OTHER_PICTURE(marked, clean);
    // A second hint over an already marked staff must not invert the marking away: the band is
    // painted anew and marked again, which gives the same picture.
    EXPECT_SAME_PICTURE(hints(), marked);
    view->InvertSelection();
    EXPECT_SAME_PICTURE(Surface(view), clean);
}

TEST_F(ScoreViewTest, TheActiveViewKeepsItsMarkingWithoutTheFocus)
{
    AddNotes({0, 1, 2, 3});
    Activate(view);
    const QImage clean = Surface(view);
    Select(view, 2, 5);
    view->OnKillFocus();
    // Repaints without the focus. If the repaint left the marking out, the deactivation below,
    // which removes it by inverting, would draw it instead and the last comparison would fail.
    view->Invalidate(true);
    (void)Surface(view);
    view->OnActivateView(false, nullptr, view);
    EXPECT_SAME_PICTURE(Surface(view), clean);
}

TEST_F(ScoreViewTest, AFullUpdateForgetsTheHoveredAndTheRightClickedObject)
{
    Activate(view);
    int fake = 0;
    ScoreViewShared& shared = GetScoreViewShared();
    // The addresses are made up and only compared with null; neither update may follow them.
    shared.hoverObject = reinterpret_cast<CGraphicObject*>(&fake);
    shared.contextObject = reinterpret_cast<CGraphicObject*>(&fake);
    shared.hoverWanted = true;
    // A repaint hint keeps them: nothing was swapped.
    view->OnUpdate(nullptr, CUpdateHint::HintCode, CUpdateHint(CUpdateHint::kindNothing, 0, 0).GetWord());
    EXPECT_NE(shared.hoverObject, nullptr);
    score->UpdateAllViews(nullptr);
    EXPECT_EQ(shared.hoverObject, nullptr);
    EXPECT_EQ(shared.contextObject, nullptr);
    EXPECT_FALSE(shared.hoverWanted);
    // Without an object the highlight cannot be switched on.
    const QImage before = Surface(view);
    view->ToggleDragFeedback();
    EXPECT_FALSE(shared.hoverShown);
    EXPECT_SAME_PICTURE(Surface(view), before);
}

TEST_F(ScoreViewTest, CtrlClickSelectsTheNearestNoteHead)
{
    AddNotes({0, 1, 2});
    Activate(view);
    view->OnLButtonUp(0, CPoint(0, 0));
    const CPoint device = DevicePoint(view, Voice()->GetAt(3)->GetPosition());
    Click(view, Qt::ControlModifier, Logical(view, device));
    const CSelection& s = view->GetSelection();
    EXPECT_TRUE(s.HasSingleHead());
    EXPECT_EQ(s.GetSingleHead(), 0);
    CPoint doc = device;
    view->GetMapping().DeviceToDocPoint(doc);
    ScoreAddress found;
    CChord* chord = nullptr;
    int head = -1;
    // The expected address, chord and head come from the score's own hit test at the clicked
    // pixel, so the view has to agree with it instead of with a fixed element number.
    ASSERT_TRUE(score->ChordFromPoint(view->GetMapping(), doc, found, chord, head));
    EXPECT_EQ(s.GetEnd(), found);
    EXPECT_EQ(s.GetAnchor(), found);
    EXPECT_EQ(Voice()->GetAt(found.element), chord);
    EXPECT_EQ(s.GetKind(*score), CSelection::kindSingleHead);
    EXPECT_EQ(view->GetSelectionFacts().chordOrHead, 1);
    // A plain click goes back to a cursor without a head.
    Click(view, Qt::NoModifier, Logical(view, device));
    // s refers to the view's live selection, but the question is put to the view again after the
    // second click has replaced the selection.
    EXPECT_FALSE(view->GetSelection().HasSingleHead());
}

TEST_F(ScoreViewTest, EveryKindOfRangeIsMarkedAndUnmarkedExactly)
{
    // Two systems of three staves, each staff with a few notes.
    score->DeleteSystems();
    for (int s = 0; s < 2; ++s) {
        CSystem* system = MakeSystem(*score, 3);
        score->InsertSystemAt(s, system);
        for (int k = 0; k < 3; ++k)
            for (int n = 0; n < 4; ++n)
                system->GetStaff(k)->GetVoice(0)->InsertElement(new CChord(CDurationItem::Quarter, 0, n));
        // The order counts: the staves are placed and the system formatted once the notes are in,
        // the pages are laid out when both systems exist, and the views are told last, before the
        // clean picture is taken.
        system->PlaceStaves();
        system->Format();
    }
    score->LayoutPages(true);
    score->UpdateAllViews(nullptr);
    Activate(view);
    const QImage clean = Surface(view);
    struct Case {
        ScoreAddress anchor, end;
        bool block;
        int kind;
    };
    // The kind follows from how far apart the ends are and from the block flag. Within one voice
    // it is a voice range or a voice block; from staff 0 to staff 1 of one system a time range or
    // a staff block; ends in different systems give whole systems.
    const Case cases[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 3}, false, CSelection::kindVoiceRange},
        {{0, 0, 0, 1}, {0, 1, 0, 3}, false, CSelection::kindTimeRange},
        {{0, 0, 0, 1}, {0, 0, 0, 3}, true, CSelection::kindVoiceBlock},
        {{0, 0, 0, 1}, {0, 1, 0, 3}, true, CSelection::kindStaffBlock},
        {{0, 0, 0, 1}, {1, 1, 0, 2}, false, CSelection::kindSystems},
    };
    for (const Case& c : cases) {
        // Stored before the change so that UpdateSelectionDisplay can take the marking of the
        // previous case off the screen while it draws the new one.
        view->GetPrevSelection() = view->GetSelection();
        view->GetSelection().SetAnchor(c.anchor);
        view->GetSelection().SetEnd(c.end);
        view->GetSelection().SetBlock(c.block);
        ASSERT_EQ(view->GetSelection().GetKind(*score), c.kind);
        CRgn region;
        ASSERT_TRUE(view->GetSelectionRegion(view->GetSelection(), region)) << c.kind;
        CRect box;
        region.GetRgnBox(box);
        EXPECT_GT(box.Width(), 0) << c.kind;
        EXPECT_GT(box.Height(), 0) << c.kind;
        // Reversed, the same region.
        CSelection reversed = view->GetSelection();
        // Exchanges anchor and end, as if the user had dragged backwards. The marked area must not
        // depend on the direction.
        reversed.Swap();
        CRgn other;
        ASSERT_TRUE(view->GetSelectionRegion(reversed, other));
        EXPECT_TRUE(region.EqualRgn(other)) << c.kind;
        view->UpdateSelectionDisplay();
        EXPECT_OTHER_PICTURE(Surface(view), clean);
        view->InvertSelection();
        EXPECT_SAME_PICTURE(Surface(view), clean) << c.kind;
        // Restores the marking, because the next case starts by treating this selection as the one
        // now on the screen.
        view->InvertSelection();
    }
}
