#include "views/framework/Caret.h"

#include "views/framework/View.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {

struct CaretState {
    CView* owner = nullptr;
    CPoint pos;
    CSize size;
    int hideCount = 0;
    bool phaseOn = true;
    QTimer* timer = nullptr;
};

CaretState& State()
{
    static CaretState state;
    return state;
}

}  // namespace

void CCaret::Create(CView* owner, int width, int height)
{
    Destroy();
    CaretState& s = State();
    s.owner = owner;
    s.pos = CPoint();
    // A zero-sized caret still shows: one pixel wide or high.
    s.size = CSize(std::max(1, width), std::max(1, height));
    s.hideCount = 1;
    s.phaseOn = true;
}

void CCaret::Destroy()
{
    CaretState& s = State();
    if (!s.owner)
        return;
    const bool wasOn = IsOn();
    const CRect rect = GetRect();
    CView* owner = s.owner;
    s.owner = nullptr;
    s.hideCount = 0;
    if (s.timer)
        s.timer->stop();
    if (wasOn)
        owner->RefreshScreenRect(rect);
}

CView* CCaret::Owner() { return State().owner; }

bool CCaret::SetPos(const CView* owner, CPoint pos)
{
    CaretState& s = State();
    if (!s.owner || s.owner != owner)
        return false;
    if (s.pos == pos)
        return true;
    const bool wasOn = IsOn();
    const CRect old = GetRect();
    s.pos = pos;
    if (wasOn)
        s.owner->RefreshScreenRect(old);
    RestartBlink();
    return true;
}

bool CCaret::Show(const CView* owner)
{
    CaretState& s = State();
    if (!s.owner || s.owner != owner || s.hideCount == 0)
        return false;
    if (--s.hideCount == 0)
        RestartBlink();
    return true;
}

bool CCaret::Hide(const CView* owner)
{
    CaretState& s = State();
    if (!s.owner || s.owner != owner)
        return false;
    const bool wasOn = IsOn();
    ++s.hideCount;
    if (s.timer && s.hideCount == 1)
        s.timer->stop();
    if (wasOn)
        Refresh();
    return true;
}

void CCaret::Offset(const CView* owner, int dx, int dy)
{
    CaretState& s = State();
    if (!s.owner || s.owner != owner || (dx == 0 && dy == 0))
        return;
    const bool wasOn = IsOn();
    const CRect old = GetRect();
    s.pos.Offset(dx, dy);
    if (wasOn) {
        s.owner->RefreshScreenRect(old);
        Refresh();
    }
}

CPoint CCaret::GetPos() { return State().pos; }
CSize CCaret::GetSize() { return State().owner ? State().size : CSize(); }

CRect CCaret::GetRect()
{
    const CaretState& s = State();
    return s.owner ? CRect(s.pos, s.size) : CRect();
}

bool CCaret::IsShown() { return State().owner && State().hideCount == 0; }
bool CCaret::IsOn() { return IsShown() && State().phaseOn; }

void CCaret::Blink()
{
    CaretState& s = State();
    if (!IsShown())
        return;
    s.phaseOn = !s.phaseOn;
    Refresh();
}

void CCaret::OwnerGone(const CView* view)
{
    CaretState& s = State();
    if (s.owner == view) {
        s.owner = nullptr;
        s.hideCount = 0;
        if (s.timer)
            s.timer->stop();
    }
}

void CCaret::Refresh()
{
    const CaretState& s = State();
    if (s.owner)
        s.owner->RefreshScreenRect(GetRect());
}

// Showing or moving the caret makes it visible at once and starts the blink
// period afresh, so a moving caret never disappears between keystrokes.
void CCaret::RestartBlink()
{
    CaretState& s = State();
    s.phaseOn = true;
    Refresh();
    if (!IsShown())
        return;
    const int flash = QApplication::cursorFlashTime();
    if (flash <= 0)
        return;  // the desktop asks for a steady caret
    if (!s.timer) {
        s.timer = new QTimer(qApp);
        QObject::connect(s.timer, &QTimer::timeout, [] { CCaret::Blink(); });
    }
    s.timer->start(std::max(1, flash / 2));
}
