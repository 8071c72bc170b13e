#pragma once
// The device context every drawing routine of the program talks to: one
// facade in the shape of the Windows graphics interface over interchangeable
// providers (a QImage surface, a printer, an SVG file, later a recording).
//
// All coordinates are integer logical pixels; the only mapping is a
// translation by the viewport origin (device = logical + origin). The rules
// the drawing code relies on live here and nowhere else:
//  - LineTo does not draw its end point; Rectangle, Ellipse, FillRect and
//    the fills exclude the right and bottom edges (a null pen makes a filled
//    rectangle one pixel smaller each way);
//  - polygons and paths fill by the alternate rule unless WINDING is set;
//  - antialiasing is off unless a routine asks for smoothing;
//  - pens of width 0 or 1 are one pixel wide, wider pens have round ends,
//    PS_DOT is one pixel with the same on/off pattern on every device;
//  - text is placed by the text alignment; an opaque background fills the
//    text cell; font heights are in device pixels, negative for the em;
//  - the mixes (XOR and NOT-XOR pens, inversions, AND blits) apply on raster
//    devices; vector devices draw everything as a plain copy, leave
//    inversions out and lay AND blits on top without their white pixels.
//
// Surfaces: CImageDC draws on a QImage the caller keeps. A view's window
// surface is such an image, kept for the life of the view: the view draws
// into it whenever it likes (XOR overlays and the caret included) and its
// paint event shows the image after Flush. Memory contexts
// (CreateCompatibleDC, then a CBitmap selected into them) serve off-screen
// work and blits. Only one context draws on an image at a time.
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/dc/Bitmap.h"
#include "platform/dc/DcProvider.h"
#include "platform/dc/GdiConstants.h"
#include "platform/dc/GdiObjects.h"
#include "platform/dc/Region.h"

#include <QFont>
#include <QPainterPath>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CImageProvider;
class QImage;
class QPrinter;
class QSvgGenerator;

struct TEXTMETRIC {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmCharSet = 0;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

class CDC {
public:
    // A context without a surface; CreateCompatibleDC makes it a memory
    // context.
    CDC();
    explicit CDC(std::unique_ptr<CDcProvider> provider);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context whose surface is the bitmap selected into it (a 1x1
    // surface until one is). like refers to the context it is to match; its
    // colour depth goes to CBitmap::CreateCompatibleBitmap.
    bool CreateCompatibleDC(CDC* like);
    // Also the old surface of a memory context, or nullptr.
    CBitmap* SelectObject(CBitmap* bitmap);
    CBitmap* GetSelectedBitmap() const { return m_bitmap; }

    // Device facts.
    int GetDeviceCaps(int index) const;
    DeviceKind GetDeviceKind() const { return m_facts.kind; }
    bool IsPrinting() const { return m_facts.kind == DeviceKind::Printer; }
    bool IsMetafile() const { return m_facts.kind == DeviceKind::Metafile; }
    bool IsRaster() const { return m_facts.raster; }
    // The raster surface when there is one (finished drawing first).
    QImage* SurfaceImage();

    // Selection of drawing objects; each returns the previous one.
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    CGdiObject SelectObject(const CGdiObject& object);
    CGdiObject SelectStockObject(int index);
    const CPen& GetCurrentPen() const { return m_state.pen; }
    const CBrush& GetCurrentBrush() const { return m_state.brush; }
    const CFont& GetCurrentFont() const { return m_state.font; }

    // Attributes; each setter returns the previous value.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    uint32_t SetTextAlign(uint32_t align);
    uint32_t GetTextAlign() const { return m_state.textAlign; }
    int SetROP2(int mode);
    int GetROP2() const { return m_state.rop2; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.polyFillMode; }
    // Antialiased geometry for the routines that smooth; off by default.
    bool SetSmoothing(bool on);
    bool GetSmoothing() const { return m_state.smooth; }
    // Text without anti-aliasing whatever its font asks (one-bit pictures).
    // Returns the previous setting; on by default.
    bool SetTextAntialiasing(bool on);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(CPoint p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }

    // State stack: SaveDC answers the new level; RestoreDC takes a level or
    // a negative count back from the top (-1: the last saved).
    int SaveDC();
    bool RestoreDC(int saved);

    // Clipping (rectangles in logical pixels, regions in device pixels).
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const CRect& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const CRect& r) { return ExcludeClipRect(r.left, r.top, r.right, r.bottom); }
    // nullptr removes the clip.
    int SelectClipRgn(const CRgn* region);
    int SelectClipRgn(const CRgn* region, int mode);
    int OffsetClipRgn(int dx, int dy);
    int GetClipBox(CRect& box) const;
    bool PtVisible(int x, int y) const;
    // The clip as a region in device pixels; false when there is none.
    bool GetClipRgn(CRgn& region) const;

    // Lines and curves.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_state.pos; }
    bool Polyline(const CPoint* points, int count);
    // count = 1 + 3k points: start, then (control, control, end) groups.
    bool PolyBezier(const CPoint* points, int count);
    // count = 3k points from the current position, which moves to the last.
    bool PolyBezierTo(const CPoint* points, int count);

    // Filled shapes: outlined with the pen, filled with the brush.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    bool RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    bool Polygon(const CPoint* points, int count);

    // Brush fills without the pen and without the mix.
    void FillRect(const CRect& rect, const CBrush& brush);
    void FillSolidRect(const CRect& rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color)
    {
        FillSolidRect(CRect(x, y, x + width, y + height), color);
    }
    // A one-pixel frame just inside the rectangle.
    void FrameRect(const CRect& rect, const CBrush& brush);
    void InvertRect(const CRect& rect);
    bool FillRgn(const CRgn& region, const CBrush& brush);
    bool PaintRgn(const CRgn& region) { return FillRgn(region, m_state.brush); }
    bool FrameRgn(const CRgn& region, const CBrush& brush, int width, int height);
    bool InvertRgn(const CRgn& region);

    // Paths: between BeginPath and EndPath the lines, curves and shapes go
    // into the path instead of onto the device.
    bool BeginPath();
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    bool StrokeAndFillPath();
    bool FillPath();
    bool StrokePath();
    bool SelectClipPath(int mode);
    // The closed path, flattened to whole device pixels, as a polygon region
    // (device pixels) filled by the current polygon fill mode; the path is
    // used up. False when no path has been ended.
    bool PathToRegion(CRgn& region);

    // Text (Windows-1252 bytes; in a symbol font each byte is the glyph code).
    bool TextOut(int x, int y, std::string_view text);
    // options ETO_OPAQUE fills rect with the background colour first,
    // ETO_CLIPPED keeps the text inside rect. An empty text with ETO_OPAQUE
    // is the plain fill the drawing code uses for solid rectangles.
    bool ExtTextOut(int x, int y, uint32_t options, const CRect* rect, std::string_view text);
    // The same for Unicode text (formatted text holds characters outside
    // Windows-1252); the font's character set does not recode it.
    bool ExtTextOutW(int x, int y, uint32_t options, const CRect* rect, std::u16string_view text);
    CSize GetTextExtent(std::string_view text) const;
    bool GetTextExtentPoint32(std::string_view text, CSize& size) const
    {
        size = GetTextExtent(text);
        return true;
    }
    bool GetTextMetrics(TEXTMETRIC& metrics) const;
    // The face of the selected font as the font system resolved it.
    std::string GetTextFace() const;

    // Raster operations.
    bool PatBlt(int x, int y, int width, int height, uint32_t rop);
    bool BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, uint32_t rop);
    COLORREF GetPixel(int x, int y);
    COLORREF GetPixel(CPoint p) { return GetPixel(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(CPoint p, COLORREF color) { return SetPixel(p.x, p.y, color); }

    // Documents and pages on printers.
    bool StartDoc(const std::string& name);
    bool StartPage();
    bool EndPage();
    bool EndDoc();
    bool AbortDoc();
    // Why the last of those steps failed (the system's reason where there
    // is one); empty when none failed.
    std::string GetFailureReason() const;

    // Finishes pending drawing so the surface can be read or shown.
    void Flush();

    // Bounds accumulation: while enabled, the bounding rectangle of every
    // primitive, before clipping, is added to the context's bounding
    // rectangle (logical pixels). SetBoundsRect takes DCB_ENABLE or
    // DCB_DISABLE, DCB_RESET to empty the rectangle and DCB_ACCUMULATE to
    // add rect to it; it answers the state before (DCB_SET when the
    // rectangle was not empty, else DCB_RESET, with DCB_ENABLE or
    // DCB_DISABLE). GetBoundsRect answers the same state for the
    // rectangle it fills, and empties it with DCB_RESET.
    unsigned SetBoundsRect(const CRect* rect, unsigned flags);
    unsigned GetBoundsRect(CRect& rect, unsigned flags);

    // The Qt font a logical font becomes (pixel sizes, font merging off for
    // symbol fonts). Shared with the measuring code that has no context.
    // Its em is at most LargestTextEm pixels, whatever the height asks.
    static QFont ResolveFont(const LOGFONT& lf);
    // The largest em Qt's font engines make: beyond it the font database
    // answers a box engine without a face, which no provider can name.
    static constexpr int LargestTextEm = 0xFFFF;
    // The widest stretch (in percent of the natural width) a logical
    // font's width gives: far beyond it FreeType's rasterizer overflows on
    // some glyphs, and Qt's glyph cache reads a bitmap that is not there.
    static constexpr int LargestTextStretch = 1000;
    // The QString a byte text becomes in a font of that character set.
    static QString DecodeText(std::string_view text, uint8_t charSet);

protected:
    CDcProvider* Provider() const { return m_provider.get(); }

private:
    friend class CBitmap;
    struct State {
        CPen pen;
        CBrush brush;
        CFont font;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        uint32_t textAlign = TA_LEFT | TA_TOP;
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        bool smooth = false;
        std::optional<QRegion> clip;  // device pixels
        CPoint pos;                   // logical
        CPoint viewportOrg;
    };

    void ReleaseBitmap(CBitmap* bitmap);
    void SetProvider(std::unique_ptr<CDcProvider> provider);
    void ApplyClip();
    int ClipKind() const;
    QRegion SurfaceRegion() const;
    DcMix PenMix() const;
    // Vector devices draw every mix as a plain copy, and leave inversions
    // out (there is nothing to invert on paper).
    DcMix Mix(DcMix wanted) const { return m_facts.raster ? wanted : DcMix::Copy; }
    bool Dropped(DcMix wanted) const { return !m_facts.raster && wanted == DcMix::Invert; }
    QColor PenColor() const;
    QColor BrushColor() const;
    QPoint Dev(int x, int y) const { return QPoint(x + m_state.viewportOrg.x, y + m_state.viewportOrg.y); }
    QRect DevRect(int left, int top, int right, int bottom) const;
    // Strokes a path of pixel positions with the current pen.
    void StrokeWithPen(const QPainterPath& path);
    static bool IsPolyline(const QPainterPath& path);
    void RasterizeSegments(const QPainterPath& path, const QList<qreal>& pattern);
    void FillWithBrush(const QPainterPath& path);
    void FillRectDirect(const QRect& rect, const QColor& color, DcMix mix);
    // Adds device pixels to the bounding rectangle while accumulation is on.
    void AddBounds(const QRect& device)
    {
        if (m_boundsEnabled && !device.isEmpty())
            m_bounds |= device;
    }
    unsigned BoundsState() const;
    QFont CurrentQFont() const;
    bool DrawTextString(int x, int y, uint32_t options, const CRect* rect, const QString& s);
    void AddBezierToPath(QPainterPath& path, const CPoint* points, int count);

    std::unique_ptr<CDcProvider> m_provider;
    CImageProvider* m_memoryProvider = nullptr;  // set for memory contexts
    DcDeviceFacts m_facts;
    mutable std::optional<std::pair<LOGFONT, QFont>> m_fontCache;
    bool m_bTextAntialiasing = true;
    State m_state;
    std::vector<State> m_saved;
    CBitmap* m_bitmap = nullptr;
    bool m_memory = false;
    bool m_boundsEnabled = false;
    QRect m_bounds;  // device pixels
    QImage m_emptySurface;  // the 1x1 surface of a memory context without bitmap
    // Path construction.
    bool m_inPath = false;
    bool m_pathReady = false;
    QPainterPath m_path;  // device pixels
};

// A context over an image the caller keeps: the views' window surfaces,
// off-screen pictures, pages rendered for bitmap export (with their dpi).
class CImageDC : public CDC {
public:
    explicit CImageDC(QImage& image, DeviceKind kind = DeviceKind::Memory, int dpiX = 96, int dpiY = 96);
};

// A context over a printer (or a PDF file). Call StartDoc/StartPage/EndPage/
// EndDoc around the pages; every step answers whether it succeeded. A file
// is written under a temporary name and takes its own name only when
// EndDoc has made it complete, so a failed print leaves a file that was
// there as it was.
class CPrinterDC : public CDC {
public:
    explicit CPrinterDC(QPrinter& printer);
};

// A context over a PDF file written without a printer by the program's own
// PDF writer (see pdf/PdfWriterProvider.h), with the same steps and the same
// safety as a printer context.
class CPdfFileDC : public CDC {
public:
    CPdfFileDC(const std::string& path, bool landscape);
};

// The same file written through Qt's PDF engine (see PdfFileProvider.h):
// the picture the program's own writer is held to.
class CQtPdfFileDC : public CDC {
public:
    CQtPdfFileDC(const std::string& path, bool landscape);
};

// A context over an SVG generator; the file is complete after EndDoc (or
// when the context goes away).
class CSvgDC : public CDC {
public:
    explicit CSvgDC(QSvgGenerator& generator);
};
