#pragma once
// PDF files written by the program itself: the device is that of a PDF
// printer (the page, resolution and facts of CPdfFileProvider, so layouts
// and page breaks are the same), and each primitive goes straight into the
// page's content stream as PDF operators in device pixels under one matrix
// to points. Text is shaped by Qt and written as glyph ids of embedded font
// subsets, placed glyph by glyph where Qt places them; a font that cannot
// be embedded is drawn as glyph outlines. Images become image objects,
// written once however often they are drawn. Pages compress on worker
// threads and go to the file in order, so only a few pages are in memory.
//
// The safety is that of the printer: every document and page step reports,
// and the file is written under a temporary name that takes the target's
// name only when the whole document is on disk.
#include "platform/dc/DcProvider.h"
#include "platform/dc/pdf/PdfContent.h"
#include "platform/dc/pdf/PdfObjectFile.h"

#include <QHash>
#include <QPageLayout>
#include <QRawFont>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPdfFontSubset;

class CPdfWriterProvider : public CDcProvider {
public:
    CPdfWriterProvider(std::string path, const QPageLayout& layout, int dpi);
    // A document that was never ended is abandoned: no file is replaced.
    ~CPdfWriterProvider() override;

    DcDeviceFacts Facts() const override;
    void SetClip(const QRegion* clip) override;
    void FillRect(const QRect& rect, const QColor& color, DcMix mix) override;
    void FillPath(const QPainterPath& path, const QColor& color, DcMix mix, bool smooth) override;
    void StrokePath(const QPainterPath& path, const QPen& pen, DcMix mix, bool smooth) override;
    void DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                  double angle) override;
    void DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix mix) override;
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}

    bool StartDoc(const std::string& name) override;
    bool StartPage() override;
    bool EndPage() override;
    bool EndDoc() override;
    bool AbortDoc() override;
    std::string FailureReason() const override { return m_failure; }

    // Tests: a font this answers true for is treated as one that cannot be
    // embedded. Returns the previous hook.
    using FontRefusalHook = std::function<bool(const QRawFont&)>;
    static FontRefusalHook SetFontRefusalHook(FontRefusalHook hook);

private:
    struct Font;
    struct GlyphRun {
        int font = -1;  // index into m_fonts
        QRawFont raw;   // at the size drawn
        bool slanted = false;    // an upright face standing in for an italic one
        bool emboldened = false; // a light face standing in for a bold one
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;  // from the origin, y down, unturned
    };
    using Shaped = std::vector<GlyphRun>;

    bool Fail(const std::string& reason);
    bool Drawing();  // a document is open; begins a page if none is
    void BeginPage();
    bool FinishPage();
    void ApplyClip();
    void SetFill(const QColor& color);
    void SetStroke(const QPen& pen);
    void SetAlpha(int alpha);
    const Shaped& Shape(const QFont& font, const QString& text);
    int FontFor(const QRawFont& raw, quint32 probeGlyph);
    bool WriteFonts();
    void WriteDocumentObjects();

    std::string m_path;
    QPageLayout m_layout;
    int m_dpi;
    CPdfObjectFile m_file;
    std::string m_name;
    bool m_inDoc = false;
    bool m_pageOpen = false;
    std::string m_failure;

    int m_catalog = 0, m_pageTree = 0, m_resources = 0, m_info = 0;
    std::vector<int> m_pages;
    CPdfContent m_content;
    size_t m_lastPageSize = 0;
    std::string m_pageMatrix;  // device pixels to points

    // The graphics state as the page has it, to write only changes: the
    // state when the clip's own state was saved comes back with it.
    struct PenState {
        double width = -1;
        int cap = -1, join = -1;
        double miter = -1;
        std::vector<double> dash;  // solid, as a page begins
        double dashOffset = 0;
    };
    struct GraphicsState {
        std::optional<QRgb> fill, stroke;  // unknown until set
        int alpha = 255;
        PenState pen;
    };
    GraphicsState m_gs, m_savedGs;
    std::optional<QRegion> m_clip;
    bool m_clipDirty = false;
    bool m_clipApplied = false;

    std::vector<std::unique_ptr<Font>> m_fonts;
    QHash<QString, int> m_fontIndex;
    struct TextCache {
        QFont font;
        QHash<QString, Shaped> texts;
    };
    std::deque<TextCache> m_shaped;  // by font; stays where it is as it grows
    std::map<std::pair<qint64, std::array<int, 4>>, int> m_images;  // (cache key, source) -> object
    std::vector<int> m_imageObjects;
    std::vector<int> m_alphas;  // the ExtGStates used
};
