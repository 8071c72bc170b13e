#pragma once
// The graphics state of a metafile while it plays, shared by the EMF and the
// WMF reader: the records' objects, attributes, mapping (mapping mode,
// window and viewport, world transform), saved states, path and clip, and
// the primitives in the records' logical units. Everything is drawn through
// the device context's own calls, so the Windows rules stay in the facade;
// the player only maps coordinates onto the target.
//
// Coordinates pass through: world transform -> window/viewport mapping
// (the reference device's pixels) -> toTarget (the context's logical
// pixels). Geometry reaching far outside the visible part of the target is
// clipped before it is drawn, so no record can make the facade walk
// millions of pixels that nobody sees.
#include "platform/dc/DC.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace meta {

// Mapping modes of the records.
constexpr int kMmText = 1;
constexpr int kMmLoMetric = 2;
constexpr int kMmHiMetric = 3;
constexpr int kMmLoEnglish = 4;
constexpr int kMmHiEnglish = 5;
constexpr int kMmTwips = 6;
constexpr int kMmIsotropic = 7;
constexpr int kMmAnisotropic = 8;

// Arc directions.
constexpr int kArcCounterClockwise = 1;
constexpr int kArcClockwise = 2;

// Text alignment bit that moves the current position.
constexpr uint32_t kTaUpdateCp = 1;

// The logical objects of the records; sizes in logical units.
struct LogPen {
    uint32_t style = 0;     // pen style, the type in the low four bits
    double width = 0;       // 0: one pixel
    bool cosmetic = true;   // one device pixel whatever the mapping
    COLORREF color = 0;
    uint32_t firstDash = 0; // user styles: the first dash length
};
// Hatched and pattern brushes arrive here already as a solid colour.
struct LogBrush {
    bool null = false;
    COLORREF color = RGB(255, 255, 255);
};
// LOGFONT with heights in logical units.
using LogObject = std::variant<std::monostate, LogPen, LogBrush, LOGFONT>;

// A stock object by its index (WHITE_BRUSH ... DC_PEN); others are empty.
LogObject StockObject(uint32_t index);

enum class ArcKind { Arc, Chord, Pie };

class CMetaPlayer {
public:
    // toTarget maps the reference device's pixels onto the context's logical
    // pixels; pxPerMm is the reference device's resolution (for the metric
    // mapping modes). The context's state is saved here and restored by the
    // destructor; the picture's clip never widens the context's own.
    CMetaPlayer(CDC& dc, const QTransform& toTarget, QSizeF pxPerMm);
    ~CMetaPlayer();
    CMetaPlayer(const CMetaPlayer&) = delete;
    CMetaPlayer& operator=(const CMetaPlayer&) = delete;

    // ------------------------------------------------------------ state
    void Select(const LogObject& object);
    void SetTextColor(COLORREF c) { m_s.textColor = c; }
    void SetBkColor(COLORREF c) { m_s.bkColor = c; }
    void SetBkMode(int mode);
    void SetTextAlign(uint32_t align) { m_s.textAlign = align; }
    void SetPolyFillMode(int mode);
    void SetRop2(int rop2);
    void SetArcDirection(int direction);
    COLORREF BkColor() const { return m_s.bkColor; }
    // Bytes of a text record as characters of the selected font: the glyph
    // codes of a symbol font, Windows-1252 otherwise.
    QString TextOfBytes(const std::string& bytes) const;

    void SetMapMode(int mode);
    void SetWindowOrg(QPointF p);
    void SetWindowExt(QSizeF s);
    void SetViewportOrg(QPointF p);
    void SetViewportExt(QSizeF s);
    // m11, m12, m21, m22, dx, dy as the records store them.
    void SetWorldTransform(const QTransform& t);
    // mode 1 identity, 2 left-multiply, 3 right-multiply, 4 set.
    void ModifyWorldTransform(const QTransform& t, uint32_t mode);

    void SaveDC();
    // Negative: that many levels back; positive: that saved level.
    void RestoreDC(int level);

    // ------------------------------------------------------------ clipping
    void IntersectClipRect(const QRectF& logical);
    void ExcludeClipRect(const QRectF& logical);
    // Rectangles in the reference device's pixels (right and bottom
    // excluded); none with RGN_COPY removes the picture's clip.
    void SelectClipRects(const std::vector<QRectF>* rects, int mode);
    void SelectClipPath(int mode);

    // ------------------------------------------------------------ drawing
    void MoveTo(QPointF p);
    void LineTo(QPointF p);
    void Polyline(const std::vector<QPointF>& points);
    void PolylineTo(const std::vector<QPointF>& points);
    void PolyBezier(const std::vector<QPointF>& points);
    void PolyBezierTo(const std::vector<QPointF>& points);
    void Polygon(const std::vector<QPointF>& points);
    // counts: points per polygon or polyline, together points.size().
    void PolyPolygon(const std::vector<QPointF>& points, const std::vector<uint32_t>& counts);
    void PolyPolyline(const std::vector<QPointF>& points, const std::vector<uint32_t>& counts);
    // Rectangles with right and bottom excluded, as GDI's.
    void Rectangle(const QRectF& box);
    void Ellipse(const QRectF& box);
    void RoundRect(const QRectF& box, QSizeF corner);
    void Arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind);

    void BeginPath();
    void EndPath();
    void CloseFigure();
    void AbortPath();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();

    // Text at the reference point with the current font and alignment; dx,
    // when given, the advance of each character in logical units. rect
    // with ETO_OPAQUE or ETO_CLIPPED.
    void TextOut(QPointF reference, const QString& text, const std::vector<double>* dx, uint32_t options,
                 const QRectF* rect);
    // The image fills the destination (x, y, width, height in logical units;
    // negative sizes mirror) with the raster operation rop.
    void DrawImage(const QRectF& destination, const QImage& image, uint32_t rop);
    // A raster operation without a source over the destination.
    void PatBlt(const QRectF& destination, uint32_t rop);

private:
    struct State {
        LogPen pen;
        LogBrush brush;
        LOGFONT font;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        uint32_t textAlign = TA_LEFT | TA_TOP;
        int fillMode = ALTERNATE;
        int rop2 = R2_COPYPEN;
        int arcDirection = kArcCounterClockwise;
        int mapMode = kMmText;
        QPointF windowOrg, viewportOrg;
        QSizeF windowExt{1, 1}, viewportExt{1, 1};
        QTransform world;
        std::optional<QRegion> clip;  // the picture's clip, device pixels of the context
        QPointF pos;                  // logical
    };

    const QTransform& Full();
    QTransform Page() const;
    QSizeF FixedScale(int mode) const;
    QPointF Dev(QPointF p) { return Full().map(p); }
    std::vector<QPointF> Dev(const std::vector<QPointF>& points);
    bool AxisAligned();
    double Scale();

    CPen DevicePen();
    CBrush DeviceBrush() const;
    CFont DeviceFont();
    void RealizeShape();
    void RealizeText();

    QRectF Limit();
    bool Inside(const QRectF& deviceBox);
    void DrawPolylines(const std::vector<std::vector<QPointF>>& lines);
    void DrawPolygons(const std::vector<std::vector<QPointF>>& polygons);
    void DrawPath(const QPainterPath& path, bool fill, bool stroke);
    // Draws the path the last EndPath closed, if any, and ends it.
    void DrawReadyPath(bool fill, bool stroke);
    void Replay(const QPainterPath& path);
    void AddToPath(const QPainterPath& devicePath) { m_path.addPath(devicePath); }
    QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, ArcKind kind) const;
    void DrawText(QPointF reference, const std::string& bytes, const std::vector<double>& advances,
                  uint32_t options, const CRect* rect);

    QRegion RegionOfPolygon(const std::vector<QPointF>& polygon) const;
    QRegion RegionOfLogicalRect(const QRectF& logical);
    QRegion Everything() const;
    void CombineClip(const QRegion& region, int mode);
    void ApplyClip();

    CDC& m_dc;
    int m_savedLevel = 0;
    QTransform m_toTarget;
    QSizeF m_pxPerMm;
    QPoint m_viewportOrg;             // of the context: device = logical + this
    std::optional<QRegion> m_base;    // the context's clip when play began
    QRectF m_visible;                 // the context's clip box, logical pixels
    State m_s;
    std::vector<State> m_saved;
    QTransform m_full;
    bool m_fullValid = false;
    bool m_inPath = false;
    bool m_pathReady = false;
    QPainterPath m_path;  // logical pixels of the context
};

}  // namespace meta
