#pragma once
// The framework's view: the window half of a document view, a scrollable Qt
// window that keeps a persistent image of its client area (the window
// surface) in device pixels. All drawing goes into that image, through device contexts over it
// (CClientDC); the paint event only copies the image to the screen and lays
// the caret over it.
//
// Invalidation works as on the system the program comes from: invalid
// areas collect until the next paint (or UpdateWindow), which erases them
// when asked (OnEraseBkgnd) and lets the view draw them (OnPrepareDC, then
// OnDraw) clipped to the invalid region. ScrollWindow shifts the surface and
// invalidates only the uncovered strip.
//
// The client area is the scroll area's viewport; coordinates are device
// pixels (logical pixels times the device pixel ratio) throughout.
#include "platform/Geometry.h"
#include "platform/dc/Region.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include <bitset>
#include <vector>

class CDC;
class CSurfaceProvider;
struct CPrintInfo;

class CView : public QAbstractScrollArea {
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    // Framework operations the derived views fill in.
    virtual void OnDraw(CDC* dc) = 0;
    // Before every drawing into a context (info is set when printing).
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    // The background of the invalid area; answers whether it was erased.
    // The default fills with the window colour.
    virtual bool OnEraseBkgnd(CDC* dc);
    // First update after the view joined its document; views with a
    // document send themselves an update without hint here.
    virtual void OnInitialUpdate();
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);
    // Menu and accelerator commands routed to the view; true when handled.
    virtual bool OnCommand(unsigned id);
    // The client area's new size in device pixels.
    virtual void OnSize(int cx, int cy);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // After ScrollWindow moved the picture: what the view keeps of pixels
    // on the surface moves with it.
    virtual void OnWindowScrolled(int dx, int dy);

    // Keyboard messages (virtual key or character, repeat count, flags as
    // KeyInput.h has them). A key press gives OnKeyDown, then OnChar for
    // each character it types; a release gives OnKeyUp.
    virtual void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    virtual void OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    virtual void OnKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    // Keys the view keeps even where the application has a shortcut on
    // them. The default: keys without Ctrl or Alt that type a character,
    // and the editing keys.
    virtual bool IsOwnKey(unsigned vk, Qt::KeyboardModifiers modifiers) const;
    // Shift, Ctrl and Alt of the key event being handled.
    Qt::KeyboardModifiers GetKeyModifiers() const { return m_keyModifiers; }

    // The client rectangle in device pixels, (0, 0) at the top-left.
    CRect GetClientRect() const;
    double GetDevicePixelRatio() const;
    // Resolution of every window context of this view: the screen's logical
    // dots per inch times the device pixel ratio, rounded.
    int GetScreenDpiX() const;
    int GetScreenDpiY() const;

    // Invalidation (device pixels). A null rectangle or region stands for
    // the whole client area.
    void Invalidate(bool erase = true);
    void InvalidateRect(const CRect* rect, bool erase = true);
    void InvalidateRgn(const CRgn* region, bool erase = true);
    void ValidateRect(const CRect* rect);
    // The pending invalid area's bounding box; false when nothing is
    // pending.
    bool GetUpdateRect(CRect& rect) const;
    // Draws the pending invalid areas into the surface now.
    void UpdateWindow();
    // Shifts the picture by (dx, dy) pixels, the caret with it, and
    // invalidates (with erasing) what the shift uncovered.
    void ScrollWindow(int dx, int dy);

    // The surface, with everything drawn so far.
    const QImage& GetSurface();
    // What the screen shows: the surface with the caret laid over it.
    QImage GrabScreen();
    // The whole client area drawn from scratch into a new surface of the
    // same size, as a paint of the whole window draws it after an
    // invalidation with erasing; the window's surface, its pending areas
    // and the screen stay as they are. Whatever the window shows after its
    // repaints by parts must equal this.
    QImage DrawIntoFreshSurface();
    // Asks the screen to copy part of the surface again (device pixels).
    void RefreshScreenRect(const CRect& rect);

    // The caret of this view (device pixels; see CCaret).
    void CreateSolidCaret(int width, int height);
    void SetCaretPos(CPoint pos);
    CPoint GetCaretPos() const;
    void ShowCaret();
    void HideCaret();
    static void DestroyCaret();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    // Tab and Shift+Tab are keys of the view, not focus moves.
    bool focusNextPrevChild(bool next) override;
    // Scrolling is the view's own business (ScrollWindow); the scroll area
    // must not move the viewport.
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class CSurfaceProvider;
    // Finishes the drawing of every context on the surface but one, so that
    // only one paints at a time.
    void SuspendSurfaceDrawing(const CSurfaceProvider* except);
    // Keeps the surface at the client size; true when it changed.
    bool SyncSurfaceSize();
    void RenderInvalid();
    QRect ToLogical(const QRect& device) const;
    void ComposeScreen(QImage& part, const QRect& deviceRect) const;

    QImage m_surface;
    QRegion m_invalid;  // device pixels
    bool m_eraseNeeded = false;
    bool m_rendering = false;
    Qt::KeyboardModifiers m_keyModifiers;
    // Keys whose press was a menu or command key (with Alt): their release
    // is theirs too, not the view's.
    std::bitset<256> m_systemKeys;
    std::vector<CSurfaceProvider*> m_surfaceProviders;
};
