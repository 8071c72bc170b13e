/*
 * Writes drawing calls as a PDF document, a page's content stream at a time. A drawing call opens
 * a page if none is open, brings the clip up to date, then writes the colours and pen settings
 * that differ from m_gs, and last the shape. Fonts, images and alpha values are gathered over the
 * whole document and named in one resource dictionary that all pages share. That dictionary and
 * the fonts can be written only in EndDoc, when the glyphs used are known, so StartDoc reserves
 * the numbers that pages refer to.
 */
#include "platform/dc/pdf/PdfWriterProvider.h"

#include "platform/dc/PdfFileProvider.h"
#include "platform/dc/PrintDocumentProvider.h"
#include "platform/dc/PrintStepFailures.h"
#include "platform/dc/pdf/PdfFont.h"
#include "platform/dc/pdf/PdfImage.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

CPdfWriterProvider::FontRefusalHook& RefusalHook()
{
    // Held in a function so that it exists at its first use, whatever the order in which static
    // objects are set up.
    static CPdfWriterProvider::FontRefusalHook hook;
    return hook;
}

std::string Num(double v, int decimals)
{
    // Goes through the content stream's own number format. The callers put the next token straight
    // after the result, so they count on the separator it ends with.
    CPdfContent c;
    c.Num(v, decimals);
    return c.Bytes();
}

// Whether the font engines made the font: a size beyond them gets a box
// engine of no face, which has nothing to embed or to name.
bool IsMadeFont(const QRawFont& raw)
{
    return raw.isValid() && raw.pixelSize() > 0;
}

// A font's face, whatever style Qt was asked for: its names and the
// checksum and dates of its head table, which differ from file to file.
QString FaceKey(const QRawFont& raw)
{
    // The pixel size is left out, so one face drawn at 10 and at 20 pixels shares a key and is
    // embedded once. The QChar(1) between the names keeps different splits of the same letters
    // apart.
    const QByteArray head = raw.fontTable("head");
    return raw.familyName() + QChar(1) + raw.styleName() + QChar(1) + QString::fromLatin1(head.mid(8, 4).toHex()) +
           QString::fromLatin1(head.mid(20, 16).toHex());
}

// Whether the face itself is italic or oblique (its OS/2 selection flags or
// its head table's style), rather than a slant the font engine adds.
bool IsItalicFace(const QRawFont& raw)
{
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 64) {
        // The selection flags are big-endian at byte 62; 0x0201 covers bit 0, italic, and bit 9,
        // oblique.
        const int selection = (uchar(os2[62]) << 8) | uchar(os2[63]);
        return (selection & 0x0201) != 0;
    }
    const QByteArray head = raw.fontTable("head");
    // The head table's style is at bytes 44 and 45, with italic as bit 1 of the low byte. What Qt
    // reports is used only where neither table is long enough, as it may reflect the style asked
    // for.
    if (head.size() >= 46)
        return (uchar(head[45]) & 0x02) != 0;
    return raw.style() != QFont::StyleNormal;
}

// Whether the face itself is bold, or one Qt does not make bolder (a
// fixed-pitch face).
bool IsBoldFace(const QRawFont& raw)
{
    const QByteArray post = raw.fontTable("post");
    // Bytes 12 to 15 hold the fixed-pitch field, and a value other than zero means fixed pitch.
    if (post.size() >= 16 && (post[12] || post[13] || post[14] || post[15]))
        return true;
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 64) {
        // The weight class is at byte 4, and the bold flag is bit 5 of the selection flags. A
        // semi-bold face of class 600 counts as bold even without the flag.
        const int weightClass = (uchar(os2[4]) << 8) | uchar(os2[5]);
        return (uchar(os2[63]) & 0x20) != 0 || weightClass >= 600;
    }
    const QByteArray head = raw.fontTable("head");
    if (head.size() >= 46)
        return (uchar(head[45]) & 0x01) != 0;
    return raw.weight() >= QFont::DemiBold;
}

// The slant Qt gives an upright face drawn as italic.
constexpr double kSyntheticSlant = 0.3;

}  // namespace

// One face of the document. Its index in m_fonts is the number in its /F name, so entries must
// keep their place while the document is open. The raw font is the one the face was first met
// with; runs carry their own for the pixel size.
struct CPdfWriterProvider::Font {
    QRawFont raw;
    std::unique_ptr<CPdfFontSubset> subset;  // null: drawn as outlines
    int number = 0;                          // the Type0 font object
};

// Hands back the hook that was set before, so that a caller can put it back afterwards. FontFor
// asks the hook once for each new face, so a change does not touch faces already taken up.
CPdfWriterProvider::FontRefusalHook CPdfWriterProvider::SetFontRefusalHook(FontRefusalHook hook)
{
    FontRefusalHook previous = std::move(RefusalHook());
    RefusalHook() = std::move(hook);
    return previous;
}

CPdfWriterProvider::CPdfWriterProvider(std::string path, const QPageLayout& layout, int dpi)
    : m_path(std::move(path)), m_layout(layout), m_dpi(dpi)
{
}

CPdfWriterProvider::~CPdfWriterProvider()
{
    if (m_inDoc)
        m_file.Abandon();
}

DcDeviceFacts CPdfWriterProvider::Facts() const { return PagedDeviceFacts(m_layout, m_dpi); }

// Returns false so that callers can record the reason and leave in one statement.
bool CPdfWriterProvider::Fail(const std::string& reason)
{
    m_failure = reason;
    return false;
}

// ---------------------------------------------------------------- document and pages

bool CPdfWriterProvider::StartDoc(const std::string& name)
{
    m_failure.clear();
    // A document still open is dropped, not finished, before its temporary gives way to the new
    // one.
    if (m_inDoc)
        AbortDoc();
    if (!m_file.Open(m_path))
        return Fail(m_file.Failure());
    m_name = name;
    m_inDoc = true;
    m_pageOpen = false;
    m_pages.clear();
    m_fonts.clear();
    m_fontIndex.clear();
    m_shaped.clear();
    m_images.clear();
    m_imageObjects.clear();
    m_alphas.clear();
    // Pages name the page tree and the resources as soon as they are finished, long before either
    // is written, so the numbers have to exist now.
    m_catalog = m_file.Reserve();
    m_pageTree = m_file.Reserve();
    m_resources = m_file.Reserve();
    m_info = m_file.Reserve();

    // Device pixels (y down from the paint area's top-left) to points (y up
    // from the sheet's bottom-left). The sheet is in whole points, as PDF
    // printers give it.
    const QRect sheet = m_layout.fullRectPoints();
    const QRectF paint = m_layout.paintRect(QPageLayout::Point);
    // At 600 dpi the scale is 0.12. With a sheet 842 points high and a paint area starting 14
    // points down, pixel row 0 lies at 828 points and row 600 at 828 - 72 = 756.
    const double scale = 72.0 / m_dpi;
    m_pageMatrix = Num(scale, 6) + "0 0 " + Num(-scale, 6) + Num(paint.left(), 4) +
                   Num(sheet.height() - paint.top(), 4) + "cm\n";
    return true;
}

void CPdfWriterProvider::BeginPage()
{
    m_content.Clear();
    // Pages of a score are much alike: room for the last one's size saves
    // growing the buffer step by step.
    m_content.Bytes().reserve(m_lastPageSize + m_lastPageSize / 8);
    // The matrix comes before any saved state, so it holds for the whole page and everything after
    // it is in device pixels.
    m_content.Raw(m_pageMatrix);
    m_pageOpen = true;
    // A viewer starts each page with a fresh graphics state, so what was set on the last page must
    // not be taken as still in force. A clip does carry over and is marked to be written again.
    m_gs = GraphicsState();
    m_clipApplied = false;
    m_clipDirty = m_clip.has_value();
}

bool CPdfWriterProvider::Drawing()
{
    // Callers test for empty shapes first, so that a call which draws nothing does not open a
    // page.
    if (!m_inDoc || m_file.Failed())
        return false;
    if (!m_pageOpen)
        BeginPage();
    return true;
}

bool CPdfWriterProvider::FinishPage()
{
    // Closes the state ApplyClip saved, as each q in a content stream needs its Q.
    if (m_clipApplied)
        m_content.Op("Q");
    const int page = m_file.Reserve();
    const int contents = m_file.Reserve();
    const QRect sheet = m_layout.fullRectPoints();
    m_file.Put(page, "<< /Type /Page /Parent " + std::to_string(m_pageTree) + " 0 R /MediaBox [0 0 " +
                         std::to_string(sheet.width()) + " " + std::to_string(sheet.height()) + "] /Resources " +
                         std::to_string(m_resources) + " 0 R /Contents " + std::to_string(contents) + " 0 R >>");
    std::string bytes;
    // The swap takes the bytes without copying them. Their size is noted before they are moved on
    // to the worker, since BeginPage sizes the next buffer by it.
    bytes.swap(m_content.Bytes());
    m_lastPageSize = bytes.size();
    m_file.PutStreamLater(contents, std::string(), std::move(bytes));
    m_pages.push_back(page);
    m_pageOpen = false;
    if (m_file.Failed())
        return Fail(m_file.Failure());
    return true;
}

bool CPdfWriterProvider::StartPage()
{
    if (!m_inDoc)
        return Fail(NoDocumentToStartPage);
    if (m_file.Failed())
        return Fail(m_file.Failure());
    // A page already open is kept, so StartPage after a drawing call, or twice in a row, does not
    // add a page.
    if (!m_pageOpen)
        BeginPage();
    return true;
}

bool CPdfWriterProvider::EndPage()
{
    if (!m_inDoc)
        return Fail(NoDocumentToEndPage);
    if (m_file.Failed())
        return Fail(m_file.Failure());
    // An empty page still counts as a page.
    if (!m_pageOpen)
        BeginPage();
    return FinishPage();
}

bool CPdfWriterProvider::EndDoc()
{
    if (!m_inDoc)
        return Fail(NoDocumentToEnd);
    // A page drawn without its EndPage is kept, and a document has at least
    // one page, as with a printer.
    if (m_pageOpen || m_pages.empty()) {
        if (!m_pageOpen)
            BeginPage();
        // The result can be dropped here: a failure stays in m_file, is seen by the test below and
        // comes back from Finish.
        FinishPage();
    }
    if (!m_file.Failed()) {
        // The fonts go first, as this sets the object numbers that the resource dictionary names.
        WriteFonts();
        WriteDocumentObjects();
    }
    // Cleared before Finish, which ends the file whether it succeeds or not, so the destructor has
    // nothing left to abandon. Finish is called after a failure too, as it discards the temporary.
    m_inDoc = false;
    m_pageOpen = false;
    m_shaped.clear();
    m_fonts.clear();
    m_fontIndex.clear();
    if (!m_file.Finish(m_catalog, m_info))
        return Fail(m_file.Failure());
    return true;
}

bool CPdfWriterProvider::AbortDoc()
{
    m_file.Abandon();
    m_inDoc = false;
    m_pageOpen = false;
    m_content.Clear();
    return true;
}

void CPdfWriterProvider::WriteDocumentObjects()
{
    std::string kids;
    for (const int page : m_pages)
        kids += std::to_string(page) + " 0 R ";
    m_file.Put(m_pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(m_pages.size()) + " >>");

    std::string resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!m_fonts.empty()) {
        resources += " /Font <<";
        // The name is the index in m_fonts, the same that DrawText wrote into the pages. A face
        // drawn as outlines is skipped but keeps its index, so the names may have gaps.
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i]->subset)
                resources += " /F" + std::to_string(i) + " " + std::to_string(m_fonts[i]->number) + " 0 R";
        resources += " >>";
    }
    if (!m_imageObjects.empty()) {
        resources += " /XObject <<";
        for (const int n : m_imageObjects)
            resources += " /Im" + std::to_string(n) + " " + std::to_string(n) + " 0 R";
        resources += " >>";
    }
    if (!m_alphas.empty()) {
        resources += " /ExtGState <<";
        // Each alpha is named by its value from 0 to 255 and sets fill and stroke together: /GA128
        // gives both about 0.502.
        for (const int a : m_alphas) {
            const std::string v = Num(a / 255.0, 4);
            resources += " /GA" + std::to_string(a) + " << /ca " + v + "/CA " + v + ">>";
        }
        resources += " >>";
    }
    resources += " >>";
    m_file.Put(m_resources, resources);

    m_file.Put(m_info, "<< /Title " + PdfTextString(m_name) + " /Producer (Melvora) >>");
    m_file.Put(m_catalog, "<< /Type /Catalog /Pages " + std::to_string(m_pageTree) + " 0 R >>");
}

// ---------------------------------------------------------------- graphics state

void CPdfWriterProvider::SetClip(const QRegion* clip)
{
    // Only noted here. The next drawing call writes it, so a clip replaced before anything is
    // drawn leaves nothing in the page.
    if (clip)
        m_clip = *clip;
    else
        m_clip.reset();
    m_clipDirty = true;
}

void CPdfWriterProvider::ApplyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    // The clip lives in a saved state of its own: restoring it is the only
    // way to widen it again.
    if (m_clipApplied) {
        // Q also takes the viewer's colours, alpha and pen back to what they were at the q, so
        // m_gs must go back to the copy made then. Otherwise a colour set under the old clip would
        // be taken as still in force and not written.
        m_content.Op("Q");
        m_clipApplied = false;
        m_gs = m_savedGs;
    }
    if (!m_clip)
        return;
    m_content.Op("q");
    // The copy is made as the state is saved, before any colour is set under the new clip.
    m_savedGs = m_gs;
    // An empty region has no rectangles to give a path, so one without area stands in for it and
    // clips everything away.
    if (m_clip->isEmpty())
        m_content.Rect(0, 0, 0, 0);
    for (const QRect& r : *m_clip)
        m_content.Rect(r.x(), r.y(), r.width(), r.height());
    // The rectangles form one path, so the clip is their union; n ends the path without painting
    // it.
    m_content.Op("W n");
    m_clipApplied = true;
}

void CPdfWriterProvider::SetAlpha(int alpha)
{
    if (alpha == m_gs.alpha)
        return;
    m_gs.alpha = alpha;
    // Gathered for the resource dictionary, where every /GA name used in a page must be defined. A
    // value is listed once however often it is set.
    if (std::find(m_alphas.begin(), m_alphas.end(), alpha) == m_alphas.end())
        m_alphas.push_back(alpha);
    m_content.Raw("/GA" + std::to_string(alpha) + " gs\n");
}

void CPdfWriterProvider::SetFill(const QColor& color)
{
    // rgb() leaves the transparency out, so a change of alpha alone writes no colour. A channel of
    // 51 is written as 51 / 255 = 0.2.
    const QRgb rgb = color.rgb();
    SetAlpha(color.alpha());
    if (m_gs.fill == rgb)
        return;
    m_gs.fill = rgb;
    m_content.Num(qRed(rgb) / 255.0, 3);
    m_content.Num(qGreen(rgb) / 255.0, 3);
    m_content.Num(qBlue(rgb) / 255.0, 3);
    m_content.Op("rg");
}

void CPdfWriterProvider::SetStroke(const QPen& pen)
{
    const QColor color = pen.color();
    const QRgb rgb = color.rgb();
    SetAlpha(color.alpha());
    // Each setting is compared and written on its own, so a run of strokes with the same pen costs
    // no more than the paths.
    if (m_gs.stroke != rgb) {
        m_gs.stroke = rgb;
        m_content.Num(qRed(rgb) / 255.0, 3);
        m_content.Num(qGreen(rgb) / 255.0, 3);
        m_content.Num(qBlue(rgb) / 255.0, 3);
        m_content.Op("RG");
    }
    // A zero width is the thinnest line the device shows, as Qt writes a
    // cosmetic pen.
    const double width = pen.widthF();
    if (width != m_gs.pen.width) {
        m_gs.pen.width = width;
        m_content.Num(width);
        m_content.Op("w");
    }
    // PDF counts caps as 0 flat, 1 round and 2 square, and the joins below as 0 mitre, 1 round and
    // 2 bevel.
    const int cap = pen.capStyle() == Qt::RoundCap ? 1 : pen.capStyle() == Qt::SquareCap ? 2 : 0;
    if (cap != m_gs.pen.cap) {
        m_gs.pen.cap = cap;
        m_content.Int(cap);
        m_content.Op("J");
    }
    const int join = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
    if (join != m_gs.pen.join) {
        m_gs.pen.join = join;
        m_content.Int(join);
        m_content.Op("j");
    }
    // The limit matters only to mitre joins, so it is left as it was under the others. The pen's
    // own value is remembered while at least 1 is written, the smallest PDF allows; a limit of 0.5
    // is thus written as 1 and not repeated.
    if (join == 0 && pen.miterLimit() != m_gs.pen.miter) {
        m_gs.pen.miter = pen.miterLimit();
        m_content.Num(std::max(1.0, m_gs.pen.miter));
        m_content.Op("M");
    }
    // Dashes are in pen widths, a cosmetic pen's in pixels.
    std::vector<double> dash;
    double offset = 0;
    // A solid pen leaves the list empty, and writing that empty list is what ends an earlier dash.
    // A pen 2 wide with the pattern 4, 2 gives dashes of 8 and gaps of 4.
    if (pen.style() != Qt::SolidLine) {
        const double unit = width > 0 ? width : 1.0;
        for (const qreal d : pen.dashPattern())
            dash.push_back(d * unit);
        offset = pen.dashOffset() * unit;
    }
    if (dash != m_gs.pen.dash || offset != m_gs.pen.dashOffset) {
        m_gs.pen.dash = dash;
        m_gs.pen.dashOffset = offset;
        m_content.Char('[');
        for (const double d : dash)
            m_content.Num(d);
        m_content.Raw("] ");
        m_content.Num(offset);
        m_content.Op("d");
    }
}

// ---------------------------------------------------------------- primitives

void CPdfWriterProvider::FillRect(const QRect& rect, const QColor& color, DcMix /*mix*/)
{
    if (rect.isEmpty() || !Drawing())
        return;
    // The clip has to come before the colour, here and in the other drawing calls: ApplyClip may
    // restore an older state, and SetFill must compare with the state that holds after that.
    ApplyClip();
    SetFill(color);
    m_content.Rect(rect.x(), rect.y(), rect.width(), rect.height());
    m_content.Op("f");
}

void CPdfWriterProvider::FillPath(const QPainterPath& path, const QColor& color, DcMix /*mix*/, bool /*smooth*/)
{
    if (path.isEmpty() || !Drawing())
        return;
    ApplyClip();
    SetFill(color);
    m_content.Path(path);
    // The starred operator fills by the even-odd rule, the plain one by the winding rule, so holes
    // come out as the path means them.
    m_content.Op(path.fillRule() == Qt::OddEvenFill ? "f*" : "f");
}

void CPdfWriterProvider::StrokePath(const QPainterPath& path, const QPen& pen, DcMix /*mix*/, bool /*smooth*/)
{
    if (path.isEmpty() || pen.style() == Qt::NoPen || !Drawing())
        return;
    ApplyClip();
    SetStroke(pen);
    m_content.Path(path);
    m_content.Op("S");
}

void CPdfWriterProvider::DrawImage(const QPoint& target, const QImage& image, const QRect& source, DcMix /*mix*/)
{
    const QRect part = source & image.rect();
    if (part.isEmpty() || !Drawing())
        return;
    ApplyClip();
    // An image drawn repeatedly is stored once for each part used. Qt gives changed pixels a new
    // cache key, so an image altered between two calls gets an object of its own.
    const auto key = std::make_pair(image.cacheKey(), std::array<int, 4>{part.x(), part.y(), part.width(), part.height()});
    auto found = m_images.find(key);
    if (found == m_images.end()) {
        PdfImageParts parts = PdfImageOf(part == image.rect() ? image : image.copy(part));
        const int object = m_file.Reserve();
        if (parts.mask != PdfImageParts::Mask::none) {
            // The mask is queued before the image that names it, though its number is higher. The
            // cross-reference table goes by number, so the order in the file is free.
            const int mask = m_file.Reserve();
            m_file.PutStreamLater(mask, std::move(parts.maskEntries), std::move(parts.maskData));
            parts.entries += (parts.mask == PdfImageParts::Mask::soft ? " /SMask " : " /Mask ") +
                             std::to_string(mask) + " 0 R";
        }
        m_file.PutStreamLater(object, std::move(parts.entries), std::move(parts.data));
        found = m_images.emplace(key, object).first;
        m_imageObjects.push_back(object);
    }
    // The unit square, first row at its top, on the image's pixels.
    SetAlpha(255);
    // The alpha is set before this q, so it outlasts the Q below and m_gs stays true. The matrix
    // ends with the Q and does not move later drawing.
    m_content.Op("q");
    // For a part of 20 by 10 at (5, 7) the matrix is 20 0 0 -10 5 17. The top edge of the unit
    // square, y = 1, falls on row 7 and the bottom edge on row 17.
    m_content.Int(part.width());
    m_content.Raw("0 0 ");
    m_content.Int(-part.height());
    m_content.Int(target.x());
    m_content.Int(target.y() + part.height());
    m_content.Op("cm");
    m_content.Raw("/Im" + std::to_string(found->second) + " Do\nQ\n");
}

// ---------------------------------------------------------------- text

int CPdfWriterProvider::FontFor(const QRawFont& raw, quint32 probeGlyph)
{
    // Gives the index of the face in m_fonts and adds it when it is new. The verdict on embedding
    // is made here once and holds for the whole document.
    const QString key = FaceKey(raw);
    const auto found = m_fontIndex.constFind(key);
    if (found != m_fontIndex.constEnd())
        return *found;
    auto font = std::make_unique<Font>();
    font->raw = raw;
    // A font the subsetter refuses is known at once, before any page names
    // it: its text is drawn as outlines instead.
    const FontRefusalHook& hook = RefusalHook();
    if (!(hook && hook(raw))) {
        // The probe is built with one glyph and thrown away with its result. The subset that is
        // kept starts empty, and Shape adds the glyphs that are drawn.
        CPdfFontSubset probe(raw);
        probe.Use(probeGlyph, QString());
        CPdfFontSubset::Objects objects;
        QString error;
        if (probe.Build(objects, error))
            font->subset = std::make_unique<CPdfFontSubset>(raw);
    }
    // A refused face is stored too, with no subset, so it is not tried again for the next text.
    m_fonts.push_back(std::move(font));
    const int index = int(m_fonts.size() - 1);
    m_fontIndex.insert(key, index);
    return index;
}

// Lays out a text once for each font and keeps the glyph runs. The glyphs are entered in the
// subsets only when a text is first met, which is enough because cache and subsets last for the
// same document. The runs hold indices into m_fonts, so the cache must be emptied together with
// it.
const CPdfWriterProvider::Shaped& CPdfWriterProvider::Shape(const QFont& font, const QString& text)
{
    // The drawing code keeps its font objects, so a font is found by
    // identity first; comparing the descriptions is the slow way.
    TextCache* cache = nullptr;
    for (TextCache& c : m_shaped)
        if (c.font == font) {
            cache = &c;
            break;
        }
    if (!cache) {
        m_shaped.push_back(TextCache{font, {}});
        cache = &m_shaped.back();
    }
    const auto cached = cache->texts.constFind(text);
    if (cached != cache->texts.constEnd())
        return *cached;

    // Laid out as QPainter::drawText lays out one line at a point.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    // The layout counts y from the top of the line, while DrawText places the baseline at its
    // origin. Taking off the ascent puts a glyph on the baseline at y = 0: with an ascent of 12, a
    // position of 12 becomes 0.
    const qreal ascent = line.isValid() ? line.ascent() : 0;

    Shaped shaped;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // A run that is kept has at least one glyph and a position for each; DrawText takes the
        // first position without asking.
        if (glyphs.isEmpty() || positions.size() != glyphs.size() || !IsMadeFont(run.rawFont()))
            continue;
        GlyphRun g;
        g.raw = run.rawFont();
        g.font = FontFor(g.raw, glyphs.front());
        // A slant is added only where italic was asked for and the face is upright. Where Qt found
        // a real italic face, its own outlines lean already. Bold is decided in the same way
        // below.
        g.slanted = font.style() != QFont::StyleNormal && !IsItalicFace(g.raw);
        g.emboldened = font.weight() >= QFont::Bold && !IsBoldFace(g.raw);
        g.glyphs.assign(glyphs.begin(), glyphs.end());
        g.positions.reserve(size_t(positions.size()));
        for (const QPointF& p : positions)
            g.positions.emplace_back(p.x(), p.y() - ascent);
        shaped.push_back(std::move(g));
    }

    // The characters each glyph stands for, for searching and copying. Most
    // text has a glyph of its own font for each character, in order.
    if (shaped.size() == 1 && shaped[0].glyphs.size() == size_t(text.size())) {
        // These are the glyphs the font gives the characters taken one by one. If the layout chose
        // the same ones in the same order, glyph i stands for character i. A ligature or a
        // surrogate pair makes the counts differ and goes the longer way below.
        const QList<quint32> nominal = shaped[0].raw.glyphIndexesForString(text);
        if (std::equal(nominal.begin(), nominal.end(), shaped[0].glyphs.begin(), shaped[0].glyphs.end())) {
            if (CPdfFontSubset* subset = m_fonts[size_t(shaped[0].font)]->subset.get())
                for (qsizetype i = 0; i < text.size(); ++i)
                    subset->Use(nominal[i], text.mid(i, 1));
            // The runs are moved into the cache only now, as the lines above still read them.
            return *cache->texts.insert(text, std::move(shaped));
        }
    }
    // Otherwise the glyphs of each character's cluster, told apart by where
    // they stand.
    std::map<std::tuple<int, quint32, qint64, qint64>, QString> glyphText;
    // With one character all glyphs of the layout belong to it, so the runs need not be asked for
    // by range.
    const bool single = text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
    for (int i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, so its halves are not entered apart. A high
        // surrogate at the very end counts as one unit.
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, n);
        const QList<QGlyphRun> runs = single ? layout.glyphRuns() : layout.glyphRuns(i, n);
        for (const QGlyphRun& run : runs) {
            if (!IsMadeFont(run.rawFont()))
                continue;
            const int f = m_fontIndex.value(FaceKey(run.rawFont()), -1);
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype j = 0; j < glyphs.size() && j < positions.size(); ++j) {
                // Positions are compared in sixteenths of a pixel, so small differences between
                // two queries do not part a glyph from itself: 10.0 and 10.03 both give 160. The
                // same glyph further along the line has a key of its own.
                QString& t = glyphText[{f, glyphs[j], std::llround(positions[j].x() * 16), std::llround(positions[j].y() * 16)}];
                // A glyph reported for several characters collects them in text order, so a
                // ligature reported for f and then for i ends up with "fi".
                t += character;
            }
        }
        i += n;
    }
    for (const auto& [where, characters] : glyphText) {
        // Only the font and the glyph matter from here on; the place has served to keep the glyphs
        // apart.
        const int f = std::get<0>(where);
        if (f >= 0 && m_fonts[size_t(f)]->subset)
            m_fonts[size_t(f)]->subset->Use(std::get<1>(where), characters);
    }
    return *cache->texts.insert(text, std::move(shaped));
}

void CPdfWriterProvider::DrawText(const QPointF& origin, const QString& text, const QFont& font, const QColor& color,
                                  double angle)
{
    if (text.isEmpty() || !Drawing())
        return;
    ApplyClip();
    const Shaped& shaped = Shape(font, text);
    // At 90 degrees c is 0 and s is 1, so a point 10 along the baseline lands 10 pixels above the
    // origin, since y runs down.
    const double radians = angle * M_PI / 180.0;
    const double c = angle == 0 ? 1.0 : std::cos(radians);
    const double s = angle == 0 ? 0.0 : std::sin(radians);
    // Text coordinates (y down) turned counter-clockwise on the page.
    const QTransform turn(c, -s, s, c, origin.x(), origin.y());

    for (const GlyphRun& run : shaped) {
        const Font& f = *m_fonts[size_t(run.font)];
        if (!f.subset) {
            // The glyphs of a run go into one path, turned and filled in a single step. The
            // winding rule keeps places where outlines overlap filled.
            QPainterPath outlines;
            outlines.setFillRule(Qt::WindingFill);
            for (size_t i = 0; i < run.glyphs.size(); ++i)
                outlines.addPath(run.raw.pathForGlyph(run.glyphs[i]).translated(run.positions[i]));
            FillPath(turn.map(outlines), color, DcMix::Copy, true);
            continue;
        }
        SetFill(color);
        m_content.Op("BT");
        m_content.Raw("/F" + std::to_string(run.font) + " ");
        // The size comes from the run, because the entry in m_fonts is shared by all sizes of the
        // face. It is in pixels, which the page matrix turns into points.
        m_content.Num(run.raw.pixelSize(), 3);
        m_content.Op("Tf");
        // A face made bold is struck twice, the second time half a line's
        // thickness back, which readers do not take as text of its own.
        const int strikes = run.emboldened ? 2 : 1;
        for (int strike = 0; strike < strikes; ++strike) {
            const double back = strike ? run.raw.lineThickness() / 2 : 0.0;
            if (strike)
                m_content.Op("/Span << /ActualText () >> BDC");
            // The step back is taken before the turn, so it runs along the baseline at any angle.
            const QPointF start = turn.map(run.positions.front() - QPointF(back, 0));
            // Text space: x along the baseline, y up from it, leaning forward
            // by the slant where the face is not italic of its own.
            const double slant = run.slanted ? kSyntheticSlant : 0.0;
            // The second column of the matrix points up the page, undoing the flip of the page
            // matrix so that letters stand upright. At angle 0 with a slant of 0.3 it is 1 0 0.3
            // -1: a point 10 above the baseline lands 3 to the right and 10 up.
            m_content.Num(c, 5);
            m_content.Num(-s, 5);
            m_content.Num(-s + slant * c, 5);
            m_content.Num(-c - slant * s, 5);
            m_content.Num(start.x());
            m_content.Num(start.y());
            m_content.Op("Tm");
            // Each glyph moved from the last in tenths of a pixel, rounded where
            // it stands so that the rounding never adds up along a line.
            auto tenths = [](double v) { return std::llround(v * 10); };
            for (size_t i = 0; i < run.glyphs.size(); ++i) {
                // Td counts from the start of the last glyph, not from where its width ended, so
                // the differences of the positions are enough. Glyphs at 0, 3.33 and 6.66 round to
                // 0, 3.3 and 6.7 and are moved by 3.3 and 3.4.
                if (i > 0) {
                    const QPointF& a = run.positions[i - 1];
                    const QPointF& b = run.positions[i];
                    const double down = double(tenths(b.y()) - tenths(a.y())) / 10;
                    // A move down also shifts x through the slanted matrix, which this makes up
                    // for. With a slant of 0.3, going 8 right and 2 down is written as 8.6 and -2,
                    // and the matrix takes the 0.6 off again.
                    m_content.Num(double(tenths(b.x()) - tenths(a.x())) / 10 + slant * down);
                    m_content.Num(-down);
                    m_content.Raw("Td ");
                }
                m_content.GlyphHex(run.glyphs[i]);
                m_content.Op(" Tj");
            }
            if (strike)
                m_content.Op("EMC");
        }
        m_content.Op("ET");
    }

    // The lines are drawn as filled shapes once for the whole text, so they run unbroken where the
    // text changes from one font to another.
    if (font.underline() || font.strikeOut()) {
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(text);
        const double thickness = std::max(1.0, metrics.lineWidth());
        QPainterPath lines;
        if (font.underline())
            lines.addRect(QRectF(0, metrics.underlinePos(), width, thickness));
        // The position is a height above the baseline, hence the minus sign, and the line is
        // centred on it: at height 5 and 2 thick it runs from -6 to -4.
        if (font.strikeOut())
            lines.addRect(QRectF(0, -metrics.strikeOutPos() - thickness / 2, width, thickness));
        FillPath(turn.map(lines), color, DcMix::Copy, true);
    }
}

// ---------------------------------------------------------------- fonts

bool CPdfWriterProvider::WriteFonts()
{
    for (auto& font : m_fonts) {
        if (!font->subset)
            continue;
        CPdfFontSubset::Objects o;
        QString error;
        const bool embedded = !font->subset->Empty() && font->subset->Build(o, error);
        if (!embedded) {
            // The probe took it, the whole set did not: the viewer shows its
            // own font in its place rather than nothing.
            o = CPdfFontSubset::Objects();
            // A blank would end the PDF name, so "Times New Roman" becomes TimesNewRoman. With no
            // widths list, the default of 1000 gives every glyph a full em.
            o.baseFont = font->raw.familyName().toLatin1().replace(' ', "");
            o.defaultWidth = 1000;
        }
        // The numbers are reserved before any of the objects is written, as they refer to one
        // another. 0 marks the two that a font without a program does not have.
        font->number = m_file.Reserve();
        const int cidFont = m_file.Reserve();
        const int descriptor = m_file.Reserve();
        const int toUnicode = embedded ? m_file.Reserve() : 0;
        const int program = embedded ? m_file.Reserve() : 0;
        const std::string base = "/" + o.baseFont.toStdString();
        const std::string ref = " 0 R";

        m_file.Put(font->number, "<< /Type /Font /Subtype /Type0 /BaseFont " + base +
                                     " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cidFont) + ref +
                                     "]" + (embedded ? " /ToUnicode " + std::to_string(toUnicode) + ref : "") +
                                     " >>");
        std::string cid = "<< /Type /Font /Subtype " + std::string(o.cff ? "/CIDFontType0" : "/CIDFontType2") +
                          " /BaseFont " + base +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                          " /FontDescriptor " +
                          std::to_string(descriptor) + ref + " /DW " + std::to_string(o.defaultWidth);
        if (!o.widths.isEmpty())
            cid += " /W " + o.widths.toStdString();
        // The map from CID to glyph belongs to TrueType fonts only. Identity makes the ids written
        // in the pages the glyph numbers of the program.
        if (!o.cff)
            cid += " /CIDToGIDMap /Identity";
        m_file.Put(cidFont, cid + " >>");
        const QRect& b = o.bbox;
        std::string fd = "<< /Type /FontDescriptor /FontName " + base + " /Flags " + std::to_string(o.flags) +
                         " /FontBBox [" + std::to_string(b.left()) + " " + std::to_string(b.top()) + " " +
                         std::to_string(b.right()) + " " + std::to_string(b.bottom()) +
                         "] /ItalicAngle " + std::to_string(o.italicAngle) + " /Ascent " +
                         std::to_string(o.ascent) + " /Descent " + std::to_string(o.descent) + " /CapHeight " +
                         std::to_string(o.capHeight) + " /StemV " + std::to_string(o.stemV);
        if (embedded)
            fd += (o.cff ? " /FontFile3 " : " /FontFile2 ") + std::to_string(program) + ref;
        m_file.Put(descriptor, fd + " >>");
        if (embedded) {
            m_file.PutStream(toUnicode, std::string(), std::string_view(o.toUnicode.constData(), size_t(o.toUnicode.size())));
            // A TrueType program must state its uncompressed length, since the stream's own Length
            // is the compressed one. An OpenType program is told by its subtype instead.
            const std::string entries =
                o.cff ? std::string(" /Subtype /OpenType") : " /Length1 " + std::to_string(o.fontProgram.size());
            // The bytes are copied for the worker, as o goes away at the end of this turn of the
            // loop while the compression may still be running.
            m_file.PutStreamLater(program, entries, o.fontProgram.toStdString());
        }
    }
    return !m_file.Failed();
}
