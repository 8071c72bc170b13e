#pragma once
// A recording of what a device context drew: the provider primitives in
// device pixels, in order, with the state they carry (clip, pen, brush
// colour, font). A recording plays back into any other provider (a raster
// surface, SVG, a printer) and is what the EMF and WMF writers translate;
// a reader of those files can produce the same records for a player.
#include "platform/dc/DcProvider.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QString>

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace meta {

// The clip in device pixels from here on; none for the whole picture.
struct ClipRecord {
    std::optional<QRegion> clip;
};
struct FillRectRecord {
    QRect rect;
    QColor color;
};
// Filled by the path's own fill rule (odd-even or winding).
struct FillPathRecord {
    QPainterPath path;
    QColor color;
    bool smooth = false;
};
struct StrokePathRecord {
    QPainterPath path;
    QPen pen;  // width 0: one device pixel
    bool smooth = false;
};
// Text with its baseline starting at origin, turned by angle degrees
// counter-clockwise. symbol marks a font of the symbol character set (the
// music font): its characters are the glyph codes 0x20-0xFF.
struct TextRecord {
    QPointF origin;
    QString text;
    QFont font;
    QColor color;
    double angle = 0;
    bool symbol = false;
};
// The image is the part that was drawn; transparent pixels leave the target
// alone (the vector form of an AND blit).
struct ImageRecord {
    QPoint target;
    QImage image;
};

using Record = std::variant<ClipRecord, FillRectRecord, FillPathRecord, StrokePathRecord, TextRecord, ImageRecord>;

}  // namespace meta

class CMetaRecording {
public:
    // bounds: the picture in device pixels (what the writers frame).
    explicit CMetaRecording(const QRect& bounds = QRect(), int dpiX = 96, int dpiY = 96)
        : m_bounds(bounds), m_dpiX(dpiX), m_dpiY(dpiY)
    {
    }

    const QRect& Bounds() const { return m_bounds; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    const std::vector<meta::Record>& Records() const { return m_records; }
    bool Empty() const { return m_records.empty(); }

    void Add(meta::Record record) { m_records.push_back(std::move(record)); }
    void Clear() { m_records.clear(); }

    // Draws the records into target in order; offset is added to every
    // device position (e.g. -Bounds().topLeft() to draw the picture at the
    // top-left corner of an image). The target's clip is restored to none
    // at the end.
    void PlayBack(CDcProvider& target, QPoint offset = QPoint()) const;

private:
    QRect m_bounds;
    int m_dpiX, m_dpiY;
    std::vector<meta::Record> m_records;
};
