#include "views/layout/LayoutView.h"

#include "document/PageLayout.h"
#include "document/actions/SnapshotActions.h"
#include "model/containers/System.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "resources/CommandRoutes.h"
#include "resources/StringIds.h"
#include "views/MapViewCommands.h"
#include "views/ZoomBarCodes.h"
#include "views/framework/KeyInput.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_SHIFT = 0x0004;

CLayoutView::LeaveHook g_leaveHook;
CLayoutView::ActivateHook g_activateHook;

}  // namespace

CLayoutView::LeaveHook CLayoutView::SetLeaveHook(LeaveHook hook)
{
    LeaveHook old = std::move(g_leaveHook);
    g_leaveHook = std::move(hook);
    return old;
}

CLayoutView::ActivateHook CLayoutView::SetActivateHook(ActivateHook hook)
{
    ActivateHook old = std::move(g_activateHook);
    g_activateHook = std::move(hook);
    return old;
}

CLayoutView::CLayoutView(QWidget* parent) : CMapView(parent) {}

Score* CLayoutView::GetScore() const { return dynamic_cast<Score*>(GetMapDocument()); }

void CLayoutView::OnInitialUpdate()
{
    if (Score* score = GetScore()) {
        score->CountTemplateUse();
        score->GetTemplate().MeasureNames();
    }
    CMapView::OnInitialUpdate();
}

void CLayoutView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    if (activate && g_activateHook)
        g_activateHook(true);
    CMapView::OnActivateView(activate, activated, deactivated);
}

// Any change of the document may change the rows: the whole window again.
void CLayoutView::OnUpdate(CDocumentView*, int, uint32_t)
{
    RecalcScrollSizes();
    Invalidate(true);
}

void CLayoutView::OnDraw(CDC* dc)
{
    if (const Score* score = GetScore())
        score->DrawTemplateSystem(*dc, GetMapping(), GetClientRect());
}

CSize CLayoutView::GetDocExtent() const
{
    CSize size(0, 0);
    if (const Score* score = GetScore())
        score->GetTemplateViewExtent(size);
    return size;
}

void CLayoutView::Enter(const CSelection& scoreSelection, int templateCount)
{
    m_scoreSelection = scoreSelection;
    m_nTemplateCount = templateCount;
}

bool CLayoutView::GetSelectedRange(int& first, int& last) const
{
    first = last = -1;
    const Score* score = GetScore();
    if (!score)
        return false;
    const CTemplateSystem& t = score->GetTemplate();
    for (int n = 0; n < t.GetCount(); ++n)
        if (t.GetTemplate(n)->m_bSelected) {
            if (first < 0)
                first = n;
            last = n;
        }
    return first >= 0;
}

// ---------------------------------------------------------------- commands

bool CLayoutView::IsCommand(unsigned id) const
{
    // The commands table's template-system route (resources/menus/Commands.txt).
    return std::binary_search(std::begin(CommandRoutes::Layout), std::end(CommandRoutes::Layout), id);
}

bool CLayoutView::GetCommandState(unsigned id, bool& enabled) const
{
    const Score* score = GetScore();
    int first = -1, last = -1;
    const bool any = GetSelectedRange(first, last);
    switch (id) {
    case ID_VIEW_TEMPLATE_SYSTEM:
    case ID_TEMPLATE_EXIT: enabled = g_leaveHook != nullptr; return true;
    case ID_TEMPLATE_NAMES:
    case ID_TEMPLATE_LAYOUT:
    case ID_TEMPLATE_STAVES:
    case ID_TEMPLATE_CLEFS:
    case ID_TEMPLATE_SOUND:
    case ID_TEMPLATE_BRACKETS: enabled = score && any; return true;
    case ID_TEMPLATE_SOUND_MAP:
    case ID_TEMPLATE_INSERT_ABOVE:
    case ID_TEMPLATE_INSERT_BELOW: enabled = score && any && first == last; return true;
    case ID_TEMPLATE_DELETE: {
        enabled = false;
        if (!score || !any)
            return true;
        const CTemplateSystem& t = score->GetTemplate();
        int selected = 0;
        bool used = false;
        for (int n = 0; n < t.GetCount(); ++n)
            if (t.GetTemplate(n)->m_bSelected) {
                ++selected;
                used = used || t.GetTemplate(n)->m_nUsageCount != 0;
            }
        enabled = selected < t.GetCount() && !used;
        return true;
    }
    // The view base's keyboard scrolling is always at hand.
    case ID_SCROLL_TOP:
    case ID_SCROLL_BOTTOM:
    case ID_SCROLL_PAGE_LEFT:
    case ID_SCROLL_PAGE_RIGHT: enabled = true; return true;
    default: return false;
    }
}

bool CLayoutView::GetUndoMenuText(bool redo, std::string& text) const
{
    const Score* score = GetScore();
    std::string name;
    const bool enabled = score && (redo ? score->GetRedoName(name) : score->GetUndoName(name));
    text = "&" + LoadString(redo ? IDS_REDO : IDS_UNDO) + ": " + (enabled ? name : LoadString(IDS_NOT_POSSIBLE)) +
           "\t" + LoadString(IDS_CTRL) + (redo ? "+Y" : "+Z");
    return enabled;
}

bool CLayoutView::OnCommand(unsigned id)
{
    bool enabled = true;
    if (GetCommandState(id, enabled) && !enabled)
        return true;
    switch (id) {
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_EDIT_REDO: OnEditRedo(); return true;
    case ID_VIEW_TEMPLATE_SYSTEM:
    case ID_TEMPLATE_EXIT: Leave(); return true;
    case ID_TEMPLATE_NAMES: OnTemplateSheet(0); return true;
    case ID_TEMPLATE_LAYOUT: OnTemplateSheet(1); return true;
    case ID_TEMPLATE_STAVES: OnTemplateSheet(2); return true;
    case ID_TEMPLATE_CLEFS: OnTemplateSheet(3); return true;
    case ID_TEMPLATE_SOUND: OnTemplateSheet(4); return true;
    case ID_TEMPLATE_SOUND_MAP: EditSoundMap(true); return true;
    case ID_TEMPLATE_BRACKETS: OnBracketsBarlines(); return true;
    case ID_TEMPLATE_INSERT_ABOVE: OnInsertStave(false); return true;
    case ID_TEMPLATE_INSERT_BELOW: OnInsertStave(true); return true;
    case ID_TEMPLATE_DELETE: OnDeleteStaves(); return true;
    default: return CMapView::OnCommand(id);
    }
}

bool CLayoutView::OnZoomBarNotify(int code, int32_t zoom)
{
    switch (code) {
    case ZBN_APPLYZOOM: SetZoom(zoom); return true;
    case ZBN_SETFOCUS: m_bZoomComboFocus = 1; return true;
    case ZBN_KILLFOCUS: m_bZoomComboFocus = 0; return true;
    case ZBN_RETURN:
        activateWindow();
        setFocus(Qt::OtherFocusReason);
        return true;
    default: return false;
    }
}

void CLayoutView::Refresh()
{
    Score* score = GetScore();
    if (!score)
        return;
    score->CountTemplateUse();
    score->GetTemplate().MeasureNames();
    RecalcScrollSizes();
    Invalidate(true);
}

void CLayoutView::OnEditUndo()
{
    Score* score = GetScore();
    if (!score)
        return;
    ScoreAddress cursor = m_scoreSelection.GetEnd();
    score->Undo(cursor);
    if (score->GetTemplate().GetCount() > 0)
        score->GetTemplate().Select(0, false);
    Refresh();
}

void CLayoutView::OnEditRedo()
{
    Score* score = GetScore();
    if (!score)
        return;
    ScoreAddress cursor = m_scoreSelection.GetEnd();
    score->Redo(cursor);
    if (score->GetTemplate().GetCount() > 0)
        score->GetTemplate().Select(0, false);
    Refresh();
}

void CLayoutView::OnInsertStave(bool below)
{
    Score* score = GetScore();
    int first = -1, last = -1;
    if (!score || !GetSelectedRange(first, last) || first != last)
        return;
    // Inserting renumbers the template index of every staff of the score:
    // the undo keeps the whole document, not the template system alone.
    auto action = std::make_unique<CDocumentSnapshotAction>(*score);
    if (!score->GetTemplate().InsertStaveCopy(score, first, below))
        return;
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_EXPAND_TEMPLATE);
    Refresh();
}

void CLayoutView::OnDeleteStaves()
{
    Score* score = GetScore();
    bool enabled = false;
    if (!score || !GetCommandState(ID_TEMPLATE_DELETE, enabled) || !enabled)
        return;
    auto action = std::make_unique<CDocumentSnapshotAction>(*score);
    score->GetTemplate().DeleteSelectedStaves(score);
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_DELETE_FROM_TEMPLATE);
    Refresh();
}

void CLayoutView::Leave()
{
    Score* score = GetScore();
    if (!score || !g_leaveHook)
        return;
    score->UpdateAllViews(nullptr);
    g_leaveHook(*this);
}

// ---------------------------------------------------------------- mouse and keys

CPoint CLayoutView::ToDevice(QPointF logical) const
{
    const double ratio = GetDevicePixelRatio();
    return CPoint(int(std::floor(logical.x() * ratio)), int(std::floor(logical.y() * ratio)));
}

unsigned CLayoutView::MouseFlags(const QMouseEvent& event)
{
    unsigned flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    return flags;
}

void CLayoutView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseFlags(*event), ToDevice(event->position()));
}

void CLayoutView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    OnMouseMove(MouseFlags(*event), ToDevice(event->position()));
}

void CLayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(*event), ToDevice(event->position()));
}

void CLayoutView::OnLButtonDown(unsigned flags, CPoint point)
{
    Score* score = GetScore();
    if (!score)
        return;
    CPoint doc = point;
    GetMapping().DeviceToDocPoint(doc);
    const int row = score->GetTemplate().StaveFromY(doc.y);
    if (row < 0) {
        ShowMessageBox(IDS_DUPLICATE_ROWS, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The press itself holds the pointer for the viewport until the
    // release (the window system's implicit grab). An explicit grab would
    // sit on the scroll area, which passes mouse events on to nobody, so
    // the release that ends it would never arrive.
    m_bCaptured = true;
    score->GetTemplate().Select(row, (flags & MK_SHIFT) != 0);
    Invalidate(true);
}

void CLayoutView::OnMouseMove(unsigned flags, CPoint point)
{
    Score* score = GetScore();
    if (!score || !m_bCaptured || !(flags & MK_LBUTTON))
        return;
    CPoint doc = point;
    GetMapping().DeviceToDocPoint(doc);
    CTemplateSystem& t = score->GetTemplate();
    int row = t.StaveFromY(doc.y);
    if (row < 0)
        row = t.GetCount() - 1;
    if (row >= 0 && row != t.m_nCurrentStave) {
        t.Select(row, true);
        Invalidate(true);
    }
}

void CLayoutView::OnLButtonUp(unsigned, CPoint) { m_bCaptured = false; }

void CLayoutView::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags)
{
    Score* score = GetScore();
    if (!score)
        return;
    const bool shift = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    switch (nChar) {
    case VK_ESCAPE:
        // Leaving deletes this view with its window: not from inside its
        // own key handling.
        QMetaObject::invokeMethod(this, [this] { OnCommand(ID_VIEW_TEMPLATE_SYSTEM); }, Qt::QueuedConnection);
        return;
    case VK_UP:
    case VK_DOWN:
        score->GetTemplate().MoveSelection(nChar == VK_UP ? -1 : 1, shift);
        Invalidate(true);
        return;
    default: CMapView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}
