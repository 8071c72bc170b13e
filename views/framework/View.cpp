#include "views/framework/View.h"

#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "views/framework/Caret.h"
#include "views/framework/KeyInput.h"
#include "views/framework/SurfaceDC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <cstring>
#include <utility>

CView::CView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The surface covers every pixel: no background fill by Qt.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    SyncSurfaceSize();
}

CView::~CView()
{
    CCaret::OwnerGone(this);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

bool CView::OnEraseBkgnd(CDC* dc)
{
    const CRect client = GetClientRect();
    dc->FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    return true;
}

void CView::OnInitialUpdate() {}
void CView::OnActivateView(bool, CView*, CView*) {}
bool CView::OnCommand(unsigned) { return false; }
void CView::OnSize(int, int) {}
void CView::OnSetFocus() {}
void CView::OnWindowScrolled(int, int) {}
void CView::OnKillFocus() {}

// ---------------------------------------------------------------- geometry

double CView::GetDevicePixelRatio() const { return viewport()->devicePixelRatioF(); }

CRect CView::GetClientRect() const
{
    const double ratio = GetDevicePixelRatio();
    return CRect(0, 0, int(std::lround(viewport()->width() * ratio)), int(std::lround(viewport()->height() * ratio)));
}

int CView::GetScreenDpiX() const { return int(std::lround(viewport()->logicalDpiX() * GetDevicePixelRatio())); }
int CView::GetScreenDpiY() const { return int(std::lround(viewport()->logicalDpiY() * GetDevicePixelRatio())); }

QRect CView::ToLogical(const QRect& device) const
{
    const double ratio = GetDevicePixelRatio();
    if (ratio == 1.0)
        return device;
    const int left = int(std::floor(device.left() / ratio));
    const int top = int(std::floor(device.top() / ratio));
    const int right = int(std::ceil((device.left() + device.width()) / ratio));
    const int bottom = int(std::ceil((device.top() + device.height()) / ratio));
    return QRect(left, top, right - left, bottom - top);
}

bool CView::SyncSurfaceSize()
{
    const CRect client = GetClientRect();
    const QSize size(std::max(1, client.Width()), std::max(1, client.Height()));
    if (m_surface.size() == size)
        return false;
    SuspendSurfaceDrawing(nullptr);
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(Qt::white);
    if (!m_surface.isNull()) {
        QPainter p(&surface);
        p.drawImage(0, 0, m_surface);
    }
    // The same image object keeps living: contexts point at it.
    m_surface.swap(surface);
    m_invalid &= QRegion(m_surface.rect());
    return true;
}

// ---------------------------------------------------------------- invalidation

void CView::Invalidate(bool erase) { InvalidateRect(nullptr, erase); }

void CView::InvalidateRect(const CRect* rect, bool erase)
{
    const QRect r = rect ? ToQRect(*rect).normalized() & m_surface.rect() : m_surface.rect();
    if (r.isEmpty())
        return;
    m_invalid |= r;
    m_eraseNeeded = m_eraseNeeded || erase;
    viewport()->update(ToLogical(r));
}

void CView::InvalidateRgn(const CRgn* region, bool erase)
{
    if (!region) {
        Invalidate(erase);
        return;
    }
    const QRegion r = region->Region() & QRegion(m_surface.rect());
    if (r.isEmpty())
        return;
    m_invalid |= r;
    m_eraseNeeded = m_eraseNeeded || erase;
    viewport()->update(ToLogical(r.boundingRect()));
}

void CView::ValidateRect(const CRect* rect)
{
    if (!rect)
        m_invalid = QRegion();
    else
        m_invalid -= QRegion(ToQRect(*rect).normalized());
    if (m_invalid.isEmpty())
        m_eraseNeeded = false;
}

bool CView::GetUpdateRect(CRect& rect) const
{
    rect = m_invalid.isEmpty() ? CRect() : FromQRect(m_invalid.boundingRect());
    return !m_invalid.isEmpty();
}

void CView::UpdateWindow() { RenderInvalid(); }

void CView::RenderInvalid()
{
    SyncSurfaceSize();
    if (m_invalid.isEmpty() || m_rendering)
        return;
    m_rendering = true;
    const QRegion region = m_invalid;
    const bool erase = m_eraseNeeded;
    m_invalid = QRegion();
    m_eraseNeeded = false;
    {
        CClientDC dc(this);
        const CRgn clip(region);
        dc.SelectClipRgn(&clip);
        if (erase) {
            const int saved = dc.SaveDC();
            OnEraseBkgnd(&dc);
            dc.RestoreDC(saved);
        }
        OnPrepareDC(&dc, nullptr);
        OnDraw(&dc);
    }
    viewport()->update(ToLogical(region.boundingRect()));
    m_rendering = false;
}

void CView::ScrollWindow(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    SyncSurfaceSize();
    SuspendSurfaceDrawing(nullptr);
    const int w = m_surface.width();
    const int h = m_surface.height();
    const QRect all = m_surface.rect();
    const QRect kept = all.translated(dx, dy) & all;  // where the moved pixels land
    if (!kept.isEmpty()) {
        const int rowBytes = kept.width() * 4;
        auto copyRow = [&](int y) {
            const uchar* from = m_surface.constScanLine(y - dy) + (kept.left() - dx) * 4;
            uchar* to = m_surface.scanLine(y) + kept.left() * 4;
            std::memmove(to, from, size_t(rowBytes));
        };
        if (dy > 0)
            for (int y = kept.bottom(); y >= kept.top(); --y) copyRow(y);
        else
            for (int y = kept.top(); y <= kept.bottom(); ++y) copyRow(y);
    }
    // Pending invalid areas move with the picture; the uncovered strip joins
    // them.
    m_invalid.translate(dx, dy);
    m_invalid &= QRegion(all);
    const QRegion uncovered = QRegion(all) - QRegion(kept);
    if (!uncovered.isEmpty()) {
        m_invalid |= uncovered;
        m_eraseNeeded = true;
    }
    CCaret::Offset(this, dx, dy);
    viewport()->update(ToLogical(QRect(0, 0, w, h)));
    OnWindowScrolled(dx, dy);
}

// ---------------------------------------------------------------- the screen

const QImage& CView::GetSurface()
{
    SyncSurfaceSize();
    SuspendSurfaceDrawing(nullptr);
    return m_surface;
}

void CView::RefreshScreenRect(const CRect& rect)
{
    const QRect r = ToQRect(rect).normalized();
    if (!r.isEmpty())
        viewport()->update(ToLogical(r));
}

// The caret is inverted into the copy on its way to the screen.
void CView::ComposeScreen(QImage& part, const QRect& deviceRect) const
{
    if (CCaret::Owner() != this || !CCaret::IsOn())
        return;
    const QRect caret = ToQRect(CCaret::GetRect()) & deviceRect;
    if (caret.isEmpty())
        return;
    QPainter p(&part);
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(caret.translated(-deviceRect.topLeft()), Qt::black);
}

QImage CView::GrabScreen()
{
    RenderInvalid();
    SuspendSurfaceDrawing(nullptr);
    QImage screen = m_surface.copy();
    ComposeScreen(screen, m_surface.rect());
    return screen;
}

QImage CView::DrawIntoFreshSurface()
{
    SyncSurfaceSize();
    SuspendSurfaceDrawing(nullptr);
    // A colour no drawing uses, so that a pixel the erasing leaves out
    // shows; the contexts point at the member, so the image is swapped in.
    QImage fresh(m_surface.size(), m_surface.format());
    fresh.fill(qRgb(255, 0, 255));
    m_surface.swap(fresh);
    const QRegion invalid = std::exchange(m_invalid, QRegion(m_surface.rect()));
    const bool erase = std::exchange(m_eraseNeeded, true);
    RenderInvalid();
    SuspendSurfaceDrawing(nullptr);
    m_surface.swap(fresh);
    m_invalid = invalid;
    m_eraseNeeded = erase;
    return fresh;
}

void CView::paintEvent(QPaintEvent* event)
{
    RenderInvalid();
    SuspendSurfaceDrawing(nullptr);
    const double ratio = GetDevicePixelRatio();
    const QRect logical = event->rect();
    const QRect device = QRect(int(std::floor(logical.left() * ratio)), int(std::floor(logical.top() * ratio)),
                               int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)))
                         & m_surface.rect();
    if (device.isEmpty())
        return;
    QImage part = m_surface.copy(device);
    ComposeScreen(part, device);
    part.setDevicePixelRatio(ratio);
    QPainter p(viewport());
    p.drawImage(QPointF(device.left() / ratio, device.top() / ratio), part);
}

void CView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (SyncSurfaceSize()) {
        // A new size repaints the whole client, as views with horizontal and
        // vertical redraw styles do.
        Invalidate(true);
        OnSize(m_surface.width(), m_surface.height());
    }
}

void CView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (SyncSurfaceSize()) {
        Invalidate(true);
        OnSize(m_surface.width(), m_surface.height());
    }
}

void CView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    OnSetFocus();
}

void CView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    OnKillFocus();
}

void CView::scrollContentsBy(int, int) {}

// ---------------------------------------------------------------- keyboard

void CView::OnKeyDown(unsigned, unsigned, unsigned) {}
void CView::OnChar(unsigned, unsigned, unsigned) {}
void CView::OnKeyUp(unsigned, unsigned, unsigned) {}

bool CView::IsOwnKey(unsigned vk, Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_INSERT:
    case VK_DELETE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)
               || (vk >= VK_OEM_1 && vk <= VK_OEM_102);
    }
}

void CView::keyPressEvent(QKeyEvent* event)
{
    // Never the scroll area's own handling: it would move the bars.
    event->accept();
    const CKeyMessage m = TranslateKeyEvent(*event);
    m_keyModifiers = m.modifiers;
    // A menu or command key that no menu or command took does nothing.
    if (m.system) {
        if (m.vk < m_systemKeys.size() && !event->isAutoRepeat())
            m_systemKeys.set(m.vk);
        return;
    }
    if (m.vk)
        OnKeyDown(m.vk, m.repeat, m.flags);
    for (char c : m.chars)
        OnChar(unsigned(static_cast<unsigned char>(c)), m.repeat, m.flags);
}

void CView::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // The X server repeats a held key as release and press pairs; only the
    // real release counts.
    if (event->isAutoRepeat())
        return;
    const CKeyMessage m = TranslateKeyEvent(*event);
    m_keyModifiers = m.modifiers;
    if (m.vk < m_systemKeys.size() && m_systemKeys.test(m.vk)) {
        m_systemKeys.reset(m.vk);
        return;
    }
    if (m.vk)
        OnKeyUp(m.vk, 1, m.flags);
}

bool CView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsOwnKey(VirtualKeyOf(*key), key->modifiers())) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CView::focusNextPrevChild(bool) { return false; }

// ---------------------------------------------------------------- caret

void CView::CreateSolidCaret(int width, int height) { CCaret::Create(this, width, height); }
void CView::SetCaretPos(CPoint pos) { CCaret::SetPos(this, pos); }
CPoint CView::GetCaretPos() const { return CCaret::GetPos(); }
void CView::ShowCaret() { CCaret::Show(this); }
void CView::HideCaret() { CCaret::Hide(this); }
void CView::DestroyCaret() { CCaret::Destroy(); }
