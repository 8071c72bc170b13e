// Enhanced metafiles read record by record into the player. Every field is
// read through the record's own bounded view: a record too short for what
// it claims is skipped, as are the records this reader does not know
// (EMF+ comments among them).
#include "platform/dc/metafile/EmfReader.h"

#include "platform/dc/metafile/MetaDib.h"
#include "platform/dc/metafile/MetaRecordTypes.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace meta {

namespace {

constexpr size_t kHeaderBase = 88;
constexpr uint32_t kStockFlag = 0x80000000;
constexpr uint32_t kEtoNoRect = 0x0100;
constexpr uint32_t kEtoPdy = 0x2000;
constexpr uint32_t kBsSolid = 0, kBsNull = 1, kBsHatched = 2;
constexpr uint32_t kPsGeometric = 0x00010000;
constexpr uint32_t kMaxObjects = 65536;

QRectF RectAt(const CMetaSpan& r, size_t at)
{
    const double l = r.I32(at), t = r.I32(at + 4), rr = r.I32(at + 8), b = r.I32(at + 12);
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

QPointF PointAt(const CMetaSpan& r, size_t at) { return QPointF(r.I32(at), r.I32(at + 4)); }

// count points from at, 32- or 16-bit; false when they do not fit.
bool Points(const CMetaSpan& r, size_t at, uint64_t count, bool small, std::vector<QPointF>& out)
{
    const size_t each = small ? 4 : 8;
    if (!r.Has(at, 0) || count > (r.Size() - at) / each)
        return false;
    out.clear();
    out.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) {
        const size_t p = at + i * each;
        out.emplace_back(small ? r.I16(p) : r.I32(p), small ? r.I16(p + 2) : r.I32(p + 4));
    }
    return true;
}

COLORREF Mix(COLORREF a, COLORREF b)
{
    return RGB(uint8_t((GetRValue(a) + GetRValue(b)) / 2), uint8_t((GetGValue(a) + GetGValue(b)) / 2),
               uint8_t((GetBValue(a) + GetBValue(b)) / 2));
}

QTransform XformAt(const CMetaSpan& r, size_t at)
{
    return QTransform(r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20));
}

// The source part of a decoded bitmap; a negative size mirrors.
QImage SourcePart(const QImage& image, double x, double y, double w, double h)
{
    if (image.isNull() || w == 0 || h == 0)
        return {};
    const QRect wanted = QRectF(x, y, w, h).normalized().toAlignedRect().intersected(image.rect());
    if (wanted.isEmpty())
        return {};
    QImage part = wanted == image.rect() ? image : image.copy(wanted);
    if (w < 0 || h < 0)
        part = part.mirrored(w < 0, h < 0);
    return part;
}

class CEmfRecords {
public:
    CEmfRecords(CMetaPlayer& player, uint16_t handles) : m_player(player), m_objects(std::max<size_t>(handles, 1)) {}

    void Play(uint32_t type, const CMetaSpan& r)
    {
        switch (type) {
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO: Poly(type, r, false); break;
        case EMR_POLYBEZIER16: Poly(EMR_POLYBEZIER, r, true); break;
        case EMR_POLYGON16: Poly(EMR_POLYGON, r, true); break;
        case EMR_POLYLINE16: Poly(EMR_POLYLINE, r, true); break;
        case EMR_POLYBEZIERTO16: Poly(EMR_POLYBEZIERTO, r, true); break;
        case EMR_POLYLINETO16: Poly(EMR_POLYLINETO, r, true); break;
        case EMR_POLYPOLYLINE: PolyPoly(false, r, false); break;
        case EMR_POLYPOLYGON: PolyPoly(true, r, false); break;
        case EMR_POLYPOLYLINE16: PolyPoly(false, r, true); break;
        case EMR_POLYPOLYGON16: PolyPoly(true, r, true); break;
        case EMR_SETWINDOWEXTEX:
            if (r.Has(8, 8))
                m_player.SetWindowExt(QSizeF(r.I32(8), r.I32(12)));
            break;
        case EMR_SETWINDOWORGEX:
            if (r.Has(8, 8))
                m_player.SetWindowOrg(PointAt(r, 8));
            break;
        case EMR_SETVIEWPORTEXTEX:
            if (r.Has(8, 8))
                m_player.SetViewportExt(QSizeF(r.I32(8), r.I32(12)));
            break;
        case EMR_SETVIEWPORTORGEX:
            if (r.Has(8, 8))
                m_player.SetViewportOrg(PointAt(r, 8));
            break;
        case EMR_SETMAPMODE:
            if (r.Has(8, 4))
                m_player.SetMapMode(int(r.U32(8)));
            break;
        case EMR_SETBKMODE:
            if (r.Has(8, 4))
                m_player.SetBkMode(int(r.U32(8)));
            break;
        case EMR_SETPOLYFILLMODE:
            if (r.Has(8, 4))
                m_player.SetPolyFillMode(int(r.U32(8)));
            break;
        case EMR_SETROP2:
            if (r.Has(8, 4))
                m_player.SetRop2(int(r.U32(8)));
            break;
        case EMR_SETTEXTALIGN:
            if (r.Has(8, 4))
                m_player.SetTextAlign(r.U32(8));
            break;
        case EMR_SETTEXTCOLOR:
            if (r.Has(8, 4))
                m_player.SetTextColor(r.U32(8));
            break;
        case EMR_SETBKCOLOR:
            if (r.Has(8, 4))
                m_player.SetBkColor(r.U32(8));
            break;
        case EMR_MOVETOEX:
            if (r.Has(8, 8))
                m_player.MoveTo(PointAt(r, 8));
            break;
        case EMR_LINETO:
            if (r.Has(8, 8))
                m_player.LineTo(PointAt(r, 8));
            break;
        case EMR_EXCLUDECLIPRECT:
            if (r.Has(8, 16))
                m_player.ExcludeClipRect(RectAt(r, 8));
            break;
        case EMR_INTERSECTCLIPRECT:
            if (r.Has(8, 16))
                m_player.IntersectClipRect(RectAt(r, 8));
            break;
        case EMR_SAVEDC: m_player.SaveDC(); break;
        case EMR_RESTOREDC:
            if (r.Has(8, 4))
                m_player.RestoreDC(r.I32(8));
            break;
        case EMR_SETWORLDTRANSFORM:
            if (r.Has(8, 24))
                m_player.SetWorldTransform(XformAt(r, 8));
            break;
        case EMR_MODIFYWORLDTRANSFORM:
            if (r.Has(8, 28))
                m_player.ModifyWorldTransform(XformAt(r, 8), r.U32(32));
            break;
        case EMR_SELECTOBJECT:
            if (r.Has(8, 4))
                SelectObject(r.U32(8));
            break;
        case EMR_DELETEOBJECT:
            if (r.Has(8, 4) && r.U32(8) < m_objects.size())
                m_objects[r.U32(8)] = std::monostate{};
            break;
        case EMR_CREATEPEN: CreatePen(r); break;
        case EMR_EXTCREATEPEN: ExtCreatePen(r); break;
        case EMR_CREATEBRUSHINDIRECT: CreateBrush(r); break;
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT: CreatePatternBrush(r); break;
        case EMR_EXTCREATEFONTINDIRECTW: CreateFont(r); break;
        case EMR_ELLIPSE:
            if (r.Has(8, 16))
                m_player.Ellipse(RectAt(r, 8));
            break;
        case EMR_RECTANGLE:
            if (r.Has(8, 16))
                m_player.Rectangle(RectAt(r, 8));
            break;
        case EMR_ROUNDRECT:
            if (r.Has(8, 24))
                m_player.RoundRect(RectAt(r, 8), QSizeF(r.I32(24), r.I32(28)));
            break;
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE:
            if (r.Has(8, 32))
                m_player.Arc(RectAt(r, 8), PointAt(r, 24), PointAt(r, 32),
                             type == EMR_ARC ? ArcKind::Arc : type == EMR_CHORD ? ArcKind::Chord : ArcKind::Pie);
            break;
        case EMR_SETARCDIRECTION:
            if (r.Has(8, 4))
                m_player.SetArcDirection(int(r.U32(8)));
            break;
        case EMR_BEGINPATH: m_player.BeginPath(); break;
        case EMR_ENDPATH: m_player.EndPath(); break;
        case EMR_CLOSEFIGURE: m_player.CloseFigure(); break;
        case EMR_FILLPATH: m_player.FillPath(); break;
        case EMR_STROKEANDFILLPATH: m_player.StrokeAndFillPath(); break;
        case EMR_STROKEPATH: m_player.StrokePath(); break;
        case EMR_ABORTPATH: m_player.AbortPath(); break;
        case EMR_SELECTCLIPPATH:
            if (r.Has(8, 4))
                m_player.SelectClipPath(int(r.U32(8)));
            break;
        case EMR_EXTSELECTCLIPRGN: SelectClipRegion(r); break;
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW: TextOut(r, type == EMR_EXTTEXTOUTW); break;
        case EMR_BITBLT:
        case EMR_STRETCHBLT: Blit(r, type == EMR_STRETCHBLT); break;
        case EMR_STRETCHDIBITS: StretchDiBits(r); break;
        default: break;  // EMR_GDICOMMENT (and EMF+ in it), EMR_SETSTRETCHBLTMODE, ...
        }
    }

private:
    void Poly(uint32_t type, const CMetaSpan& r, bool small)
    {
        if (!r.Has(24, 4) || !Points(r, 28, r.U32(24), small, m_points))
            return;
        switch (type) {
        case EMR_POLYBEZIER: m_player.PolyBezier(m_points); break;
        case EMR_POLYGON: m_player.Polygon(m_points); break;
        case EMR_POLYLINE: m_player.Polyline(m_points); break;
        case EMR_POLYBEZIERTO: m_player.PolyBezierTo(m_points); break;
        case EMR_POLYLINETO: m_player.PolylineTo(m_points); break;
        default: break;
        }
    }

    void PolyPoly(bool polygons, const CMetaSpan& r, bool small)
    {
        if (!r.Has(24, 8))
            return;
        const uint32_t n = r.U32(24), total = r.U32(28);
        if (n > (r.Size() - 32) / 4)
            return;
        std::vector<uint32_t> counts(n);
        uint64_t sum = 0;
        for (uint32_t i = 0; i < n; ++i) {
            counts[i] = r.U32(32 + 4 * size_t(i));
            sum += counts[i];
        }
        if (sum > total || !Points(r, 32 + 4 * size_t(n), total, small, m_points))
            return;
        if (polygons)
            m_player.PolyPolygon(m_points, counts);
        else
            m_player.PolyPolyline(m_points, counts);
    }

    void SelectObject(uint32_t index)
    {
        if (index & kStockFlag)
            m_player.Select(StockObject(index & ~kStockFlag));
        else if (index < m_objects.size())
            m_player.Select(m_objects[index]);
    }

    // Writers that count their handles short still get their objects.
    void Store(uint32_t index, LogObject object)
    {
        if (index >= kMaxObjects)
            return;
        if (index >= m_objects.size())
            m_objects.resize(size_t(index) + 1);
        m_objects[index] = std::move(object);
    }

    void CreatePen(const CMetaSpan& r)
    {
        if (!r.Has(8, 20))
            return;
        LogPen pen;
        pen.style = r.U32(12);
        pen.width = std::abs(double(r.I32(16)));
        pen.cosmetic = pen.width == 0;
        pen.color = r.U32(24);
        Store(r.U32(8), pen);
    }

    void ExtCreatePen(const CMetaSpan& r)
    {
        if (!r.Has(8, 44))
            return;
        LogPen pen;
        const uint32_t style = r.U32(28);
        pen.style = style;
        pen.cosmetic = (style & kPsGeometric) == 0;
        pen.width = pen.cosmetic ? 0 : double(r.U32(32));
        const uint32_t brushStyle = r.U32(36);
        pen.color = r.U32(40);
        if (brushStyle == kBsNull)
            pen.style = (style & ~0xFu) | PS_NULL;
        const uint32_t entries = r.U32(48);
        if (entries > 0 && r.Has(52, 4))
            pen.firstDash = r.U32(52);
        Store(r.U32(8), pen);
    }

    void CreateBrush(const CMetaSpan& r)
    {
        if (!r.Has(8, 12))
            return;
        const uint32_t style = r.U32(12);
        const COLORREF color = r.U32(16) & 0xFFFFFF;
        LogBrush brush;
        switch (style) {
        case kBsSolid: brush.color = color; break;
        case kBsNull: brush.null = true; break;
        // Hatches are drawn as the even mix of the lines and the background.
        case kBsHatched: brush.color = Mix(color, m_player.BkColor() & 0xFFFFFF); break;
        default: brush.color = RGB(128, 128, 128); break;
        }
        Store(r.U32(8), brush);
    }

    void CreatePatternBrush(const CMetaSpan& r)
    {
        if (!r.Has(8, 24))
            return;
        const QImage pattern = DecodeDib(r.Sub(r.U32(16), r.U32(20)), r.Sub(r.U32(24), r.U32(28)));
        Store(r.U32(8), LogBrush{false, MeanColor(pattern)});
    }

    void CreateFont(const CMetaSpan& r)
    {
        if (!r.Has(8, 32))
            return;
        LOGFONT lf;
        lf.lfHeight = r.I32(12);
        lf.lfWidth = r.I32(16);
        lf.lfEscapement = r.I32(20);
        lf.lfOrientation = r.I32(24);
        lf.lfWeight = r.I32(28);
        lf.lfItalic = r.U8(32);
        lf.lfUnderline = r.U8(33);
        lf.lfStrikeOut = r.U8(34);
        lf.lfCharSet = r.U8(35);
        lf.lfOutPrecision = r.U8(36);
        lf.lfClipPrecision = r.U8(37);
        lf.lfQuality = r.U8(38);
        lf.lfPitchAndFamily = r.U8(39);
        QString face;
        for (size_t i = 0; i < 32 && r.Has(40 + 2 * i, 2); ++i) {
            const char16_t c = char16_t(r.U16(40 + 2 * i));
            if (c == 0)
                break;
            face.append(QChar(c));
        }
        lf.lfFaceName = ToCp1252(face);
        Store(r.U32(8), lf);
    }

    void SelectClipRegion(const CMetaSpan& r)
    {
        if (!r.Has(8, 8))
            return;
        const uint32_t dataSize = r.U32(8);
        const int mode = int(r.U32(12));
        if (dataSize < 32 || !r.Has(16, 32)) {
            m_player.SelectClipRects(nullptr, mode);
            return;
        }
        const uint32_t count = r.U32(24);
        const CMetaSpan data = r.Sub(16, std::min<size_t>(dataSize, r.Size() - 16));
        if (count > (data.Size() - 32) / 16)
            return;
        std::vector<QRectF> rects;
        rects.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            rects.push_back(RectAt(data, 32 + 16 * size_t(i)));
        m_player.SelectClipRects(&rects, mode);
    }

    void TextOut(const CMetaSpan& r, bool wide)
    {
        if (!r.Has(8, 68))
            return;
        const QPointF reference = PointAt(r, 36);
        const uint32_t chars = r.U32(44);
        const uint32_t stringAt = r.U32(48);
        const uint32_t options = r.U32(52);
        const uint32_t dxAt = r.U32(72);
        const size_t each = wide ? 2 : 1;
        if (!r.Has(stringAt, 0) || chars > (r.Size() - stringAt) / each)
            return;
        QString text;
        if (wide) {
            text.reserve(qsizetype(chars));
            for (uint32_t i = 0; i < chars; ++i)
                text.append(QChar(char16_t(r.U16(stringAt + 2 * size_t(i)))));
        } else {
            text = m_player.TextOfBytes(std::string(reinterpret_cast<const char*>(r.Data() + stringAt), chars));
        }
        // The advances, one (or, with ETO_PDY, a pair) per character.
        std::vector<double> dx;
        const size_t stride = (options & kEtoPdy) ? 8 : 4;
        const bool hasDx = dxAt != 0 && r.Has(dxAt, 0) && chars <= (r.Size() - dxAt) / stride;
        if (hasDx) {
            dx.reserve(chars);
            for (uint32_t i = 0; i < chars; ++i)
                dx.push_back(r.I32(dxAt + stride * size_t(i)));
        }
        const QRectF rect = RectAt(r, 56);
        const bool withRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && !(options & kEtoNoRect);
        m_player.TextOut(reference, text, hasDx ? &dx : nullptr, options, withRect ? &rect : nullptr);
    }

    QImage Bitmap(const CMetaSpan& r, size_t infoAt, uint32_t usage) const
    {
        const CMetaSpan info = r.Sub(r.U32(infoAt), r.U32(infoAt + 4));
        const CMetaSpan bits = r.Sub(r.U32(infoAt + 8), r.U32(infoAt + 12));
        if (info.Empty() || (usage == DibPalColors && info.U16(14) <= 8))
            return {};
        return DecodeDib(info, bits);
    }

    void Blit(const CMetaSpan& r, bool stretch)
    {
        if (!r.Has(8, stretch ? 100 : 92))
            return;
        const QRectF dest(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
        const uint32_t rop = r.U32(40);
        if (r.U32(88) == 0) {  // no source bitmap
            m_player.PatBlt(dest, rop);
            return;
        }
        const QImage image = Bitmap(r, 84, r.U32(80));
        // The source rectangle in the bitmap's own top-down pixels, through
        // the source transform.
        const double sw = stretch ? r.I32(100) : dest.width(), sh = stretch ? r.I32(104) : dest.height();
        QTransform source = XformAt(r, 52);
        // Writers that leave it empty mean none.
        if (!std::isfinite(source.m11() + source.m12() + source.m21() + source.m22() + source.dx() + source.dy()) ||
            source.m11() == 0 || source.m22() == 0)
            source = QTransform();
        const QPointF from = source.map(QPointF(r.I32(44), r.I32(48)));
        const QImage part = SourcePart(image, from.x(), from.y(), sw * source.m11(), sh * source.m22());
        m_player.DrawImage(dest, part, rop);
    }

    void StretchDiBits(const CMetaSpan& r)
    {
        if (!r.Has(8, 72))
            return;
        const QRectF dest(r.I32(24), r.I32(28), r.I32(72), r.I32(76));
        const uint32_t rop = r.U32(68);
        if (r.U32(52) == 0) {
            m_player.PatBlt(dest, rop);
            return;
        }
        const QImage image = Bitmap(r, 48, r.U32(64));
        if (image.isNull())
            return;
        const double xs = r.I32(32), ys = r.I32(36), ws = r.I32(40), hs = r.I32(44);
        // A bottom-up bitmap counts its source rows from the bottom.
        const bool bottomUp = r.Sub(r.U32(48), r.U32(52)).I32(8) > 0;
        const double top = bottomUp ? image.height() - ys - std::abs(hs) : ys;
        m_player.DrawImage(dest, SourcePart(image, xs, top, ws, hs), rop);
    }

    CMetaPlayer& m_player;
    std::vector<LogObject> m_objects;
    std::vector<QPointF> m_points;
};

}  // namespace

bool ReadEmf(const CMetaSpan& bits, EnhMetaHeader& header)
{
    if (!bits.Has(0, kHeaderBase) || bits.U32(0) != EMR_HEADER)
        return false;
    const uint32_t headerSize = bits.U32(4);
    if (headerSize < kHeaderBase || headerSize % 4 != 0 || !bits.Has(0, headerSize))
        return false;
    if (bits.U32(40) != EmfSignature)
        return false;
    const uint32_t total = bits.U32(48);
    if (total < headerSize || total % 4 != 0 || total > bits.Size())
        return false;

    header = EnhMetaHeader{};
    header.bounds = CRect(bits.I32(8), bits.I32(12), bits.I32(16), bits.I32(20));
    header.frame = CRect(bits.I32(24), bits.I32(28), bits.I32(32), bits.I32(36));
    header.bytes = total;
    header.records = bits.U32(52);
    header.handles = bits.U16(56);
    header.devicePx = CSize(bits.I32(72), bits.I32(76));
    header.deviceMm = CSize(bits.I32(80), bits.I32(84));
    if (headerSize >= 108)
        header.deviceUm = CSize(bits.I32(100), bits.I32(104));
    const uint32_t chars = bits.U32(60), textAt = bits.U32(64);
    if (chars > 0 && textAt >= kHeaderBase && textAt < headerSize && chars <= (headerSize - textAt) / 2) {
        for (uint32_t i = 0; i < chars; ++i) {
            const char16_t c = char16_t(bits.U16(textAt + 2 * size_t(i)));
            if (c == 0)
                break;
            header.description.append(QChar(c));
        }
    }

    // Every record inside the file, up to the end record.
    size_t at = headerSize;
    uint32_t count = 1;
    while (at < total) {
        if (total - at < 8)
            return false;
        const uint32_t type = bits.U32(at);
        const uint32_t size = bits.U32(at + 4);
        if (size < 8 || size % 4 != 0 || size > total - at)
            return false;
        if (++count > kMaxEmfRecords)
            return false;
        at += size;
        if (type == EMR_EOF)
            break;
    }
    return true;
}

void PlayEmf(const CMetaSpan& bits, const EnhMetaHeader& header, CMetaPlayer& player)
{
    CEmfRecords records(player, header.handles);
    const size_t total = std::min<size_t>(header.bytes, bits.Size());
    size_t at = bits.U32(4);
    while (at < total && total - at >= 8) {
        const uint32_t type = bits.U32(at);
        const uint32_t size = bits.U32(at + 4);
        if (size < 8 || size > total - at || type == EMR_EOF)
            break;
        records.Play(type, bits.Sub(at, size));
        at += size;
    }
}

}  // namespace meta
