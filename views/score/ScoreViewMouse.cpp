// Mouse input of the score view: a click places the cursor or marks the
// graphic object under it, a drag extends the selection or edits the one
// marked object through its tracker, the crosshair can be grabbed and moved,
// the pointer shows what lies under it (with the hover highlight of an
// unmarked object), and the 250 ms timer scrolls while the pointer is
// dragged outside. Mouse entry and the stave-spacing drag are in
// ScoreViewMouseEntry.cpp and ScoreViewStaveGrip.cpp, the right button in
// ScoreViewContextMenu.cpp.
#include "views/score/ScoreView.h"

#include "graphics/GraphicObject.h"
#include "graphics/GraphicPageOffset.h"
#include "graphics/GraphicTracker.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "platform/ui/PointerShapes.h"
#include "shell/core/MainApp.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace {

// Alt is read from the keyboard itself, as the mouse message has no flag
// for it. Many window managers take Alt with a button for moving windows:
// there the view sees no press at all, so a block selection is made by
// pressing the button first and Alt during the drag.
bool AltHeld() { return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0; }

}  // namespace

int RoundedQuotient(int value, int unit)
{
    if (unit <= 0)
        return 0;
    return value >= 0 ? (value + unit / 2) / unit : (value - unit / 2) / unit;
}

int RoundToMultiple(int value, int unit) { return unit * RoundedQuotient(value, unit); }

CPoint ScoreView::ToDevice(QPointF logical) const
{
    const double ratio = GetDevicePixelRatio();
    return CPoint(int(std::floor(logical.x() * ratio)), int(std::floor(logical.y() * ratio)));
}

unsigned ScoreView::MouseFlags(const QMouseEvent& event)
{
    unsigned flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

void ScoreView::mousePressEvent(QMouseEvent* event)
{
    const StepSelections stepSelections(*this);
    event->accept();
    // The right button acts at its release only.
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(*event), ToDevice(event->position()));
}

// The second press of a double click is a plain press.
void ScoreView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ScoreView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    OnMouseMove(MouseFlags(*event), ToDevice(event->position()));
}

void ScoreView::mouseReleaseEvent(QMouseEvent* event)
{
    const StepSelections stepSelections(*this);
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(*event), ToDevice(event->position()));
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(MouseFlags(*event), ToDevice(event->position()));
}

void ScoreView::OnLButtonDown(unsigned flags, CPoint point)
{
    StopEntryNotes();
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CPoint doc = point;
    GetMapping().DeviceToDocPoint(doc);
    // The edges of a stave's margin marker drag its spacing.
    if (IsColorInfo() && StartStaveGrip(point))
        return;
    if (GetMainApp().m_bMouseEntry) {
        EnterNoteWithMouse(doc);
        return;
    }
    // With lyrics edited on the score a click on a syllable moves the text
    // caret there.
    if (m_bLyricsEditing) {
        ScoreAddress address;
        int verse = 0, character = 0;
        if (score->HitTestLyrics(GetMapping(), doc, address, verse, character)) {
            UpdateCaret(false);
            m_lyricsAddress = address;
            m_nLyricsVerse = verse;
            m_nLyricsPosition = character;
            UpdateCaret(true);
            return;
        }
    }
    // Ctrl selects the note head nearest to the click.
    if (flags & MK_CONTROL) {
        UpdateCaret(false);
        m_prevSelection = m_selection;
        ScoreAddress address;
        CChord* chord = nullptr;
        int head = 0;
        if (score->ChordFromPoint(GetMapping(), doc, address, chord, head) && chord) {
            m_selection.SetAnchor(address);
            m_selection.SetEnd(address);
            m_selection.SetBlock(false);
            m_selection.SetSingleHead(uint8_t(head));
        }
        UpdateSelectionDisplay();
        UpdateCaret(true);
        return;
    }
    // The crosshair is grabbed within 3 pixels of its lines' crossing.
    if (!m_bMouseCaptured && m_bCrosshair && std::abs(point.x - m_nCrosshairX) < 3
        && std::abs(point.y - m_nCrosshairY) < 3) {
        m_bMouseCaptured = true;
        m_bCrosshairDragging = 1;
        m_lastDragPoint = point;
        m_nLastDragFlags = flags;
        viewport()->setCursor(PointerCursor(pointer::Cross));
        return;
    }
    m_bMouseCaptured = true;
    m_lastDragPoint = point;
    m_nLastDragFlags = flags;
    // The one marked object takes a press on its handles, marks or body.
    if (m_markedObjects.size() == 1 && m_markedObjects.front()->OnMouseDown(*this, flags, point))
        return;
    if (CGraphicObject* object = score->GraphicFromPoint(point, GetMapping())) {
        UpdateCaret(false);
        m_prevSelection = m_selection;
        ScoreAddress end;
        score->CursorFromPoint(end, doc);
        m_selection.SetEnd(end);
        m_selection.SetSingleHead(CSelection::NoHead);
        m_selection.CollapseToEnd();
        UpdateSelectionDisplay();
        UpdateCaret(true);
        // Shift adds an object of the same note to the marks; any other
        // object replaces them.
        if (!m_markedObjects.empty()) {
            const CGraphicObject* first = m_markedObjects.front()->GetObject();
            const bool add = (flags & MK_SHIFT) && first && first->GetOwner() == object->GetOwner();
            if (!add)
                RemoveMarks();
        }
        MarkObject(object);
        return;
    }
    PlaceCursorAtDocPoint(doc, AltHeld(), flags & MK_SHIFT);
}

void ScoreView::PlaceCursorAtDocPoint(CPoint doc, bool block, bool extend)
{
    Score* score = GetScore();
    if (!m_markedObjects.empty())
        ClearMarkedObjects();
    UpdateCaret(false);
    m_prevSelection = m_selection;
    ScoreAddress end;
    score->CursorFromPoint(end, doc);
    m_selection.SetEnd(end);
    m_selection.SetBlock(block);
    m_selection.SetSingleHead(CSelection::NoHead);
    // The click makes the voice under the pointer its staff's current one.
    if (CSystem* system = score->GetSystem(end.system)) {
        if (CStaff* staff = system->GetStaff(end.staff)) {
            const int voice = staff->VoiceFromY(doc.y - system->GetOrigin().y - staff->GetY());
            if (voice >= 0 && voice < staff->GetVoiceCount() && voice != staff->GetCurrentVoice()) {
                staff->SetCurrentVoice(voice);
                score->ClampCursor(m_selection.GetEnd());
                score->ClampCursor(m_selection.GetAnchor());
                Invalidate(true);
            }
        }
    }
    if (!extend)
        m_selection.CollapseToEnd();
    UpdateSelectionDisplay();
    UpdateCaret(true);
    ShowCursorInfo();
}

void ScoreView::OnMouseMove(unsigned flags, CPoint point)
{
    if (m_bInitialPending)
        return;
    if (m_bMouseCaptured) {
        // A release the view never saw (a box took the grab): the drag ends
        // where the pointer was last.
        if (!(flags & MK_LBUTTON))
            FinishLostDrag();
        else {
            m_lastDragPoint = point;
            m_nLastDragFlags = flags;
        }
    }
    if (m_grip.active) {
        MoveStaveGrip(point);
        SetScoreCursor(pointer::GripBottom);
        UpdateCursorShape();
        return;
    }
    if (IsColorInfo()) {
        StaveGrip grip;
        const int hit = HitMarginMarker(point, grip);
        if (hit == 1 || hit == 2) {
            SetScoreCursor(hit == 1 ? pointer::GripTop : pointer::GripBottom);
            UpdateCursorShape();
            return;
        }
    }
    ScoreViewShared& shared = GetScoreViewShared();
    shared.lastMouseFlags = flags;
    shared.lastMousePoint = point;
    shared.lastMouseValid = true;
    Score* score = GetScore();
    const bool scoreShown = score && score->GetSystemCount() > 0;
    if (GetMainApp().m_bMouseEntry && HasFocus() && scoreShown) {
        CPoint doc = point;
        GetMapping().DeviceToDocPoint(doc);
        MoveLedgerGuide(doc);
        UpdateCursorShape();
        return;
    }
    // Out of mouse entry the guide goes.
    RemoveLedgerGuide();
    if (m_bLyricsEditing) {
        UpdateCursorShape();
        return;
    }
    if (m_bCrosshairDragging) {
        SetScoreCursor(pointer::FourWay);
        UpdateCursorShape();
        DrawCrosshair(nullptr, true);
        m_nCrosshairX = point.x;
        m_nCrosshairY = point.y;
        DrawCrosshair(nullptr, true);
        return;
    }
    if (!m_bMouseCaptured && m_bCrosshair && std::abs(point.x - m_nCrosshairX) < 3
        && std::abs(point.y - m_nCrosshairY) < 3) {
        SetScoreCursor(pointer::FourWay);
        UpdateCursorShape();
        return;
    }
    if (!scoreShown) {
        UpdateCursorShape();
        return;
    }
    UpdateHover(flags, point);
    // The one marked object follows its drag, or shows the pointer of what
    // of it lies under the mouse.
    bool taken = false;
    if (m_markedObjects.size() == 1)
        taken = m_markedObjects.front()->OnMouseMove(*this, flags, point);
    // A drag with the left button extends the selection.
    if (!taken && m_markedObjects.empty() && (flags & MK_LBUTTON) && !(flags & MK_CONTROL) && m_bMouseCaptured) {
        CPoint doc = point;
        GetMapping().DeviceToDocPoint(doc);
        UpdateCaret(false);
        m_prevSelection = m_selection;
        ScoreAddress end;
        score->CursorFromPoint(end, doc);
        m_selection.SetEnd(end);
        m_selection.SetBlock(AltHeld());
        UpdateSelectionDisplay();
        UpdateCaret(true);
        ShowCursorInfo();
    }
    UpdateCursorShape();
}

void ScoreView::UpdateHover(unsigned flags, CPoint point, bool evenWithoutFocus)
{
    ScoreViewShared& shared = GetScoreViewShared();
    Score* score = GetScore();
    const CViewMapping& mapping = GetMapping();
    CGraphicObject* object = score->GraphicFromPoint(point, mapping);
    shared.hoverWanted = false;
    if (!object || !(HasFocus() || evenWithoutFocus) || (flags & MK_LBUTTON)) {
        SetScoreCursor(VoiceBandPointer(point));
    } else if (!IsMarked(object)) {
        SetScoreCursor(pointer::Object);
        // A page-level object found on a later page shows moved by that
        // page's distance from the first.
        CPoint shift = GetGraphicPageOffset();
        CPoint zero(0, 0);
        mapping.DocToDevicePoint(shift);
        mapping.DocToDevicePoint(zero);
        shift = CPoint(shift.x - zero.x, shift.y - zero.y);
        CRect rect = object->GetRect();
        mapping.DocToDeviceRect(rect);
        rect.NormalizeRect();
        rect.OffsetRect(shift);
        CPoint origin = object->GetOrigin();
        mapping.DocToDevicePoint(origin);
        CRect mark = object->GetAnchorMarkRect(mapping, false);
        mapping.DocToDeviceRect(mark);
        mark.NormalizeRect();
        const CPoint anchor = mark.CenterPoint();
        shared.hoverWanted = true;
        if ((rect != shared.hoverRect || object != shared.hoverObject) && shared.hoverShown
            && shared.hoverOwner == this)
            ToggleDragFeedback();
        shared.hoverRect = rect;
        shared.hoverOrigin = CPoint(origin.x + shift.x, origin.y + shift.y);
        shared.hoverAnchor = CPoint(anchor.x + shift.x, anchor.y + shift.y);
        shared.hoverShift = shift;
        shared.hoverObject = object;
    }
    if (shared.hoverShown != shared.hoverWanted) {
        ScoreView* owner = shared.hoverShown && shared.hoverOwner ? shared.hoverOwner : this;
        owner->ToggleDragFeedback();
        shared.hoverOwner = this;
    }
}

int ScoreView::VoiceBandPointer(CPoint point) const
{
    const Score* score = GetScore();
    CPoint doc = point;
    GetMapping().DeviceToDocPoint(doc);
    const CSystem* system = score ? score->GetSystem(score->SystemFromPoint(doc)) : nullptr;
    if (!system)
        return pointer::Arrow;
    const CPoint origin = system->GetOrigin();
    const CStaff* staff = system->GetStaff(system->StaffFromY(doc.y - origin.y));
    if (!staff || staff->GetVoiceCount() < 2)
        return pointer::Arrow;
    const int y = doc.y - origin.y - staff->GetY();
    int top = 0, bottom = 0, last = 0;
    staff->GetVoiceBand(0, top, bottom);
    staff->GetVoiceBand(staff->GetVoiceCount() - 1, bottom, last);
    if (y < top || y > last)
        return pointer::Arrow;
    const int voice = staff->VoiceFromY(y);
    if (voice < 0 || voice >= pointer::VoiceBands)
        return pointer::Arrow;
    return pointer::ForVoice(voice, voice == staff->GetCurrentVoice());
}

void ScoreView::OnLButtonUp(unsigned flags, CPoint point)
{
    StopEntryNotes();
    m_bMouseCaptured = false;
    m_bInitialPending = 0;
    if (m_grip.active) {
        FinishStaveGrip();
        return;
    }
    if (m_bCrosshairDragging) {
        m_bCrosshairDragging = 0;
        UpdateCursorShape();
        return;
    }
    if (m_markedObjects.size() == 1) {
        m_markedObjects.front()->OnMouseUp(*this, flags, point);
        SyncHandles();
    }
}

void ScoreView::FinishLostDrag()
{
    if (!m_bMouseCaptured)
        return;
    OnLButtonUp(m_nLastDragFlags & ~MK_LBUTTON, m_lastDragPoint);
}

int ScoreView::UpdateCursorShape()
{
    ScoreViewShared& shared = GetScoreViewShared();
    const CMainApp& app = GetMainApp();
    int shape = CursorArrow;
    if (m_bLyricsEditing)
        shape = CursorIBeam;
    else if (app.m_bMouseEntry)
        shape = m_bEntryBetween ? CursorBetweenElements : m_bEntryNotChord ? CursorOnOtherElement : CursorOnChord;
    else if (app.m_bChordMode)
        shape = CursorChordMode;
    else if (shared.oneShotCursor)
        shape = shared.oneShotCursor;
    shared.oneShotCursor = 0;
    if (shape != m_nShownPointer || !viewport()->testAttribute(Qt::WA_SetCursor))
        viewport()->setCursor(PointerCursor(shape));
    m_nShownPointer = shape;
    return shape;
}

void ScoreView::OnTimer()
{
    const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
    const CPoint point = ToDevice(local);
    const CRect client = GetClientRect();
    const bool outside = !client.PtInRect(point);
    ScoreViewShared& shared = GetScoreViewShared();
    if (outside && shared.hoverShown && shared.hoverOwner == this)
        ToggleDragFeedback();
    if (outside && m_bMouseCaptured) {
        CPoint doc = point;
        GetMapping().DeviceToDocPoint(doc);
        ScrollIntoView(CRect(doc.x - 8, doc.y + 8, doc.x - 8, doc.y + 8), false);
    }
}
