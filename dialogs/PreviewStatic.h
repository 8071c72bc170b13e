#pragma once
// A static control whose inside the page draws itself through the device
// context facade: previews of clefs, time signatures and stave lines, and
// small pictures. The paint event renders the painter onto a surface of the
// control's size; the mouse reaches the page's handler in the control's own
// client pixels (Qt holds the pointer for the control between press and
// release, as a captured mouse).
#include "platform/Geometry.h"

#include <QFrame>
#include <QImage>

#include <functional>

class CDC;

class CPreviewStatic : public QFrame {
public:
    using Painter = std::function<void(CDC& dc, const CRect& client)>;
    enum MouseEventKind { mouseDown, mouseMove, mouseUp, mouseDoubleClick };
    using MouseHandler = std::function<void(MouseEventKind kind, CPoint point, bool leftButton)>;

    // framed: a sunken frame around the inside, as a framed static.
    explicit CPreviewStatic(bool framed = true, QWidget* parent = nullptr);

    void SetPainter(Painter painter);
    // The ground the painter draws on: the button face (as a static has it)
    // or, for a picture that is only decoration, the page's own.
    void SetPageGround(bool on) { m_bPageGround = on; update(); }
    void SetMouseHandler(MouseHandler handler) { m_mouse = std::move(handler); }
    // The client rectangle (inside the frame) in the control's pixels.
    CRect GetClientRect() const;
    // What the paint event shows now, frame included.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Send(MouseEventKind kind, QMouseEvent* event);
    Painter m_painter;
    MouseHandler m_mouse;
    bool m_bPageGround = false;
};
