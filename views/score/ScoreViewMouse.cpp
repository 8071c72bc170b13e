// Mouse input of the score view: a click places the cursor, a drag with
// the left button extends the selection, the crosshair can be grabbed and
// moved, and the 250 ms timer scrolls while the pointer is dragged outside.
#include "views/score/ScoreView.h"

#include "shell/MainApp.h"

#include "model/containers/Staff.h"
#include "model/containers/System.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace {

bool AltHeld() { return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0; }

}  // namespace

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
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(*event), ToDevice(event->position()));
}

void ScoreView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    OnMouseMove(MouseFlags(*event), ToDevice(event->position()));
}

void ScoreView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(*event), ToDevice(event->position()));
}

void ScoreView::OnLButtonDown(unsigned flags, CPoint point)
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CPoint doc = point;
    GetMapping().DeviceToDocPoint(doc);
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
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    m_bMouseCaptured = true;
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
    ScoreViewShared& shared = GetScoreViewShared();
    shared.lastMouseFlags = flags;
    shared.lastMousePoint = point;
    shared.lastMouseValid = true;
    if (m_bLyricsEditing)
        return;
    if (m_bCrosshairDragging) {
        viewport()->setCursor(Qt::SizeAllCursor);
        DrawCrosshair(nullptr, true);
        m_nCrosshairX = point.x;
        m_nCrosshairY = point.y;
        DrawCrosshair(nullptr, true);
        return;
    }
    if (!m_bMouseCaptured && m_bCrosshair && std::abs(point.x - m_nCrosshairX) < 3
        && std::abs(point.y - m_nCrosshairY) < 3) {
        SetScoreCursor(CursorFourWay);
        UpdateCursorShape();
        return;
    }
    UpdateCursorShape();
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    // A drag with the left button extends the selection.
    if ((flags & MK_LBUTTON) && !(flags & MK_CONTROL) && m_markedObjects.empty() && m_bMouseCaptured) {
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
}

void ScoreView::OnLButtonUp(unsigned, CPoint)
{
    m_bMouseCaptured = false;
    m_bInitialPending = 0;
    if (m_bCrosshairDragging) {
        m_bCrosshairDragging = 0;
        viewport()->unsetCursor();
    }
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
    // The program's own pointer images stand in as the nearest system
    // shapes.
    Qt::CursorShape qt = Qt::ArrowCursor;
    switch (shape) {
    case CursorIBeam: qt = Qt::IBeamCursor; break;
    case CursorBetweenElements: qt = Qt::CrossCursor; break;
    case CursorOnOtherElement: qt = Qt::ForbiddenCursor; break;
    case CursorOnChord: qt = Qt::PointingHandCursor; break;
    case CursorChordMode: qt = Qt::UpArrowCursor; break;
    case 219:
    case 220: qt = Qt::SizeVerCursor; break;
    case CursorArrow: break;
    case CursorFourWay: qt = Qt::SizeAllCursor; break;
    default: break;
    }
    viewport()->setCursor(qt);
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
