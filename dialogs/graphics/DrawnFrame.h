#pragma once
// A static frame whose inside the page or dialog draws through the device
// context facade: previews of objects, the chord grid of the guitar page,
// the key pictures of the reference-note page. A press of the mouse is not
// taken here, so it reaches the page the frame stands on, as a press on a
// static does.
#include "platform/Geometry.h"

#include <QFrame>
#include <QImage>

#include <functional>

class CDC;

class CDrawnFrame : public QFrame {
public:
    // rect: the frame's client rectangle in its own pixels.
    using Painter = std::function<void(CDC& dc, const CRect& rect)>;

    explicit CDrawnFrame(QWidget* parent = nullptr);

    void SetPainter(Painter painter);
    // The inside as the paint event draws it.
    QImage Render() const;
    // A drawing made now, at once, as a window DC would show it.
    void Redraw() { repaint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_painter;
};
