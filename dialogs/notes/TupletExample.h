#pragma once
// The example of a division as the Value page and the irregular-division
// dialog show it: the reference notes of the plain division above, the
// tuplet's notes below, each row under one beam, and the count.
#include "model/time/Duration.h"
#include "platform/Geometry.h"
#include "resources/StringIds.h"

#include <QFrame>

#include <functional>

class CDC;

// Draws the example of the division into rect.
void DrawTupletExample(CDC& dc, const CRect& rect, CTuplet tuplet);

// The example frame (static 1801 of both): it draws the division its
// owner gives at every paint, inside its frame.
class CTupletExampleStatic : public QFrame {
public:
    explicit CTupletExampleStatic(QWidget* parent = nullptr);

    // Asked at every paint; the owner reads its controls first.
    void SetSource(std::function<CTuplet()> source) { m_source = std::move(source); }
    // The picture a paint shows now, the size of the frame's inside.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<CTuplet()> m_source;
};
