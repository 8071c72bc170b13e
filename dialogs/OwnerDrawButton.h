#pragma once
// A push button whose face the dialog draws itself: the paint event makes a
// surface of the button's size, hands it to the painter through the device
// context facade, and shows it.
#include "platform/Geometry.h"
#include "platform/dc/GdiObjects.h"

#include <QImage>
#include <QPushButton>

#include <functional>

class CDC;

// The state of the face being drawn.
constexpr unsigned ODS_SELECTED = 0x0001;  // pressed
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_FOCUS = 0x0010;

class COwnerDrawButton : public QPushButton {
public:
    using Painter = std::function<void(CDC& dc, const CRect& rect, unsigned state)>;

    explicit COwnerDrawButton(QWidget* parent = nullptr);

    void SetPainter(Painter painter);
    // The face as the paint event draws it in this state.
    QImage Render(unsigned state) const;
    unsigned DrawState() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_painter;
};

// For the painters: a two-colour 3-D frame one pixel wide (the top and left
// lines in topLeft, the right and bottom ones in bottomRight), as
// Draw3dRect draws it.
void Frame3d(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight);
// The frame of a push button face: the face colour over rect, a dark outer
// frame when focused, inside it a raised frame (sunken when pressed). The
// rectangle of the raised frame, which the caller draws into.
CRect DrawButtonFrame(CDC& dc, const CRect& rect, unsigned state);

// The logical font of a widget font, for drawing a control's text through
// the facade.
LOGFONT DialogLogFont(const QFont& font);
