// Windows metafiles read record by record into the player. The parameters
// of a record are 16-bit words after its size and function, most of them
// in reverse order (y before x, bottom before top). New objects take the
// lowest free slot of the object table, so every object-creating record
// takes one, also those of kinds that are not drawn.
#include "platform/dc/metafile/WmfReader.h"

#include "platform/dc/metafile/MetaDib.h"
#include "platform/dc/metafile/MetaRecordTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace meta {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kHeaderSize = 18;
// Slot numbers are 16-bit words in the records, so a table of this size keeps its indices, 0 to
// 65534, within a word.
constexpr size_t kMaxObjects = 65535;
constexpr uint16_t kBsSolid = 0, kBsNull = 1, kBsHatched = 2;

// Averages channel by channel. The sums are formed as int, so 255 + 255 does not wrap before the
// halving, and odd sums round down: 255 and 0 give 127.
COLORREF Mix(COLORREF a, COLORREF b)
{
    return RGB(uint8_t((GetRValue(a) + GetRValue(b)) / 2), uint8_t((GetGValue(a) + GetGValue(b)) / 2),
               uint8_t((GetBValue(a) + GetBValue(b)) / 2));
}

// Turns single records into player calls and keeps the object table that select and delete records
// index. A creating record does not name its slot; the number follows from the creates and deletes
// before it, so one instance must see the records of a picture in file order, from the first on.
class CWmfRecords {
public:
    // The header's object count merely reserves memory. The table still grows by the records
    // themselves, so a count that is too low costs a reallocation and nothing else.
    explicit CWmfRecords(CMetaPlayer& player, uint16_t objects) : m_player(player) { m_objects.reserve(objects); }

    // r spans one whole record: the size in words at byte 0, the function at byte 4, the
    // parameters from byte 6. A case checks the length it needs before it reads, and a record that
    // is too short is passed over while the rest of the picture still plays.
    void Play(uint16_t function, const CMetaSpan& r)
    {
        // Parameter word i.
        auto S = [&](size_t i) { return double(r.I16(6 + 2 * i)); };
        auto has = [&](size_t words) { return r.Has(6, 2 * words); };
        switch (function) {
        case META_SAVEDC: m_player.SaveDC(); break;
        case META_RESTOREDC:
            // The level is read as signed because a negative value counts back from the latest
            // save; -1 undoes the last SaveDC.
            if (has(1))
                m_player.RestoreDC(r.I16(6));
            break;
        case META_SETBKMODE:
            if (has(1))
                m_player.SetBkMode(r.U16(6));
            break;
        case META_SETMAPMODE:
            if (has(1))
                m_player.SetMapMode(r.U16(6));
            break;
        case META_SETROP2:
            if (has(1))
                m_player.SetRop2(r.U16(6));
            break;
        case META_SETPOLYFILLMODE:
            if (has(1))
                m_player.SetPolyFillMode(r.U16(6));
            break;
        case META_SETTEXTALIGN:
            if (has(1))
                m_player.SetTextAlign(r.U16(6));
            break;
        case META_SETBKCOLOR:
            if (has(2))
                m_player.SetBkColor(r.U32(6));
            break;
        case META_SETTEXTCOLOR:
            if (has(2))
                m_player.SetTextColor(r.U32(6));
            break;
        case META_SETWINDOWORG:
            if (has(2))
                m_player.SetWindowOrg(QPointF(S(1), S(0)));
            break;
        case META_SETWINDOWEXT:
            if (has(2))
                m_player.SetWindowExt(QSizeF(S(1), S(0)));
            break;
        case META_SETVIEWPORTORG:
            if (has(2))
                m_player.SetViewportOrg(QPointF(S(1), S(0)));
            break;
        case META_SETVIEWPORTEXT:
            if (has(2))
                m_player.SetViewportExt(QSizeF(S(1), S(0)));
            break;
        case META_MOVETO:
            if (has(2))
                m_player.MoveTo(QPointF(S(1), S(0)));
            break;
        case META_LINETO:
            if (has(2))
                m_player.LineTo(QPointF(S(1), S(0)));
            break;
        case META_SELECTOBJECT:
            // An index past the table is ignored. One inside it is passed on even when the slot
            // holds monostate, as after a delete or for a palette or region.
            if (has(1) && r.U16(6) < m_objects.size())
                m_player.Select(m_objects[r.U16(6)]);
            break;
        case META_DELETEOBJECT:
            if (has(1) && r.U16(6) < m_objects.size()) {
                // The entry is emptied but not erased, since erasing would renumber the objects
                // behind it. Clearing the flag lets the next create record take the slot.
                m_objects[r.U16(6)] = std::monostate{};
                m_used[r.U16(6)] = false;
            }
            break;
        case META_CREATEPENINDIRECT: CreatePen(r); break;
        case META_CREATEBRUSHINDIRECT: CreateBrush(r); break;
        case META_CREATEFONTINDIRECT: CreateFont(r); break;
        case META_DIBCREATEPATTERNBRUSH:
            // The packed bitmap starts at byte 10, after two parameter words. A record too short
            // for them passes a null image but still adds a brush, which keeps later slot numbers
            // right.
            Add(LogBrush{false, MeanColor(has(2) ? DecodePackedDib(r.From(10)) : QImage())});
            break;
        // The pattern's bits are not read; mid grey stands in for them.
        case META_CREATEPATTERNBRUSH: Add(LogBrush{false, RGB(128, 128, 128)}); break;
        case META_CREATEPALETTE:
        case META_CREATEREGION: Add(std::monostate{}); break;
        case META_POLYGON:
        case META_POLYLINE:
            // Word 0 is the point count and the points start right behind it, at byte 8.
            if (has(1) && Points(r, 8, r.U16(6))) {
                if (function == META_POLYGON)
                    m_player.Polygon(m_points);
                else
                    m_player.Polyline(m_points);
            }
            break;
        case META_POLYPOLYGON: PolyPolygon(r); break;
        case META_RECTANGLE:
        case META_ELLIPSE:
        case META_INTERSECTCLIPRECT:
        case META_EXCLUDECLIPRECT:
            if (has(4)) {
                // The words run bottom, right, top, left: 40, 30, 20, 10 give the box from (10,
                // 20) to (30, 40). It is built from two corners, so corners given in reverse yield
                // negative extents here.
                const QRectF box(QPointF(S(3), S(2)), QPointF(S(1), S(0)));
                if (function == META_RECTANGLE)
                    m_player.Rectangle(box);
                else if (function == META_ELLIPSE)
                    m_player.Ellipse(box);
                else if (function == META_INTERSECTCLIPRECT)
                    m_player.IntersectClipRect(box);
                else
                    m_player.ExcludeClipRect(box);
            }
            break;
        case META_ROUNDRECT:
            // The corner ellipse's height and width come first, then bottom, right, top, left.
            if (has(6))
                m_player.RoundRect(QRectF(QPointF(S(5), S(4)), QPointF(S(3), S(2))), QSizeF(S(1), S(0)));
            break;
        case META_ARC:
        case META_PIE:
        case META_CHORD:
            // From the last word backwards: left, top, right and bottom of the ellipse's box, then
            // the start point and the end point, x before y when read in this direction.
            if (has(8))
                m_player.Arc(QRectF(QPointF(S(7), S(6)), QPointF(S(5), S(4))), QPointF(S(3), S(2)),
                             QPointF(S(1), S(0)),
                             function == META_ARC ? ArcKind::Arc : function == META_PIE ? ArcKind::Pie : ArcKind::Chord);
            break;
        case META_TEXTOUT: TextOut(r); break;
        case META_EXTTEXTOUT: ExtTextOut(r); break;
        case META_PATBLT:
            // The raster operation fills words 0 and 1. Then come height, width, y and x, so this
            // rectangle is made from a position and a size, not from two corners.
            if (has(6))
                m_player.PatBlt(QRectF(S(5), S(4), S(3), S(2)), r.U32(6));
            break;
        case META_STRETCHDIB: StretchDib(r); break;
        case META_DIBSTRETCHBLT: DibBlt(r, true); break;
        case META_DIBBITBLT: DibBlt(r, false); break;
        default: break;
        }
    }

private:
    void Add(LogObject object)
    {
        // With slots 0 and 2 in use and 1 free, the new object becomes number 1. With none free,
        // both vectors grow by one entry together, as they must to stay parallel.
        auto free = std::find(m_used.begin(), m_used.end(), false);
        if (free == m_used.end()) {
            // A full table drops the object without taking a slot.
            if (m_used.size() >= kMaxObjects)
                return;
            m_used.push_back(true);
            m_objects.push_back(std::move(object));
            return;
        }
        *free = true;
        m_objects[size_t(free - m_used.begin())] = std::move(object);
    }

    // Fills m_points from x, y pairs, which stand x first, unlike most parameters. The result
    // holds until the next call; on false it must not be used.
    bool Points(const CMetaSpan& r, size_t at, size_t count)
    {
        // The offset is checked first so that the subtraction cannot wrap, and dividing the rest
        // by 4 avoids a product that could overflow. A record of 20 bytes with points from byte 8
        // has room for 3.
        if (!r.Has(at, 0) || count > (r.Size() - at) / 4)
            return false;
        m_points.clear();
        m_points.reserve(count);
        for (size_t i = 0; i < count; ++i)
            m_points.emplace_back(r.I16(at + 4 * i), r.I16(at + 4 * i + 2));
        return true;
    }

    // The number of polygons is at byte 6, their point counts follow from byte 8, and then come
    // the points of all polygons in one run. For two polygons of 4 and 3 points, the 7 points
    // start at byte 12.
    void PolyPolygon(const CMetaSpan& r)
    {
        if (!r.Has(6, 2))
            return;
        const size_t n = r.U16(6);
        if (!r.Has(8, 2 * n))
            return;
        std::vector<uint32_t> counts(n);
        size_t total = 0;
        for (size_t i = 0; i < n; ++i) {
            counts[i] = r.U16(8 + 2 * i);
            total += counts[i];
        }
        // The sum of the counts is tested against the record's length here, before memory for the
        // points is reserved.
        if (!Points(r, 8 + 2 * n, total))
            return;
        m_player.PolyPolygon(m_points, counts);
    }

    // A record too short to read still adds a default pen, because the slot has to be taken either
    // way.
    void CreatePen(const CMetaSpan& r)
    {
        LogPen pen;
        if (r.Has(6, 10)) {
            pen.style = r.U16(6);
            // The width is stored as a point; its x is used and its y, at byte 10, is skipped,
            // which puts the colour at byte 12. Width 0 makes the pen cosmetic.
            pen.width = std::abs(double(r.I16(8)));
            pen.cosmetic = pen.width == 0;
            pen.color = r.U32(12);
        }
        Add(pen);
    }

    // Like a pen, a brush from a short record is added with its defaults to hold the slot. A
    // hatched brush mixes in the background colour current at its creation, so a later change of
    // that colour does not alter it.
    void CreateBrush(const CMetaSpan& r)
    {
        LogBrush brush;
        if (r.Has(6, 6)) {
            const uint16_t style = r.U16(6);
            const COLORREF color = r.U32(8) & 0xFFFFFF;
            switch (style) {
            case kBsSolid: brush.color = color; break;
            case kBsNull: brush.null = true; break;
            // Hatches are drawn as the even mix of the lines and the background.
            case kBsHatched: brush.color = Mix(color, m_player.BkColor() & 0xFFFFFF); break;
            // Pattern and other styles become mid grey.
            default: brush.color = RGB(128, 128, 128); break;
            }
        }
        Add(brush);
    }

    void CreateFont(const CMetaSpan& r)
    {
        LOGFONT lf;
        // The fixed fields take bytes 6 to 23; the face name follows and may be cut short.
        if (r.Has(6, 18)) {
            lf.lfHeight = r.I16(6);
            lf.lfWidth = r.I16(8);
            lf.lfEscapement = r.I16(10);
            lf.lfOrientation = r.I16(12);
            lf.lfWeight = r.I16(14);
            lf.lfItalic = r.U8(16);
            lf.lfUnderline = r.U8(17);
            lf.lfStrikeOut = r.U8(18);
            lf.lfCharSet = r.U8(19);
            lf.lfOutPrecision = r.U8(20);
            lf.lfClipPrecision = r.U8(21);
            lf.lfQuality = r.U8(22);
            lf.lfPitchAndFamily = r.U8(23);
            std::string face;
            // The name ends at a zero byte, after 32 bytes or at the end of the record, whichever
            // comes first.
            for (size_t i = 24; i < 24 + 32 && r.Has(i, 1) && r.U8(i) != 0; ++i)
                face.push_back(char(r.U8(i)));
            lf.lfFaceName = face;
        }
        Add(lf);
    }

    // Does no length check of its own: the caller must have made sure that count bytes from at lie
    // inside the record.
    std::string Bytes(const CMetaSpan& r, size_t at, size_t count) const
    {
        return std::string(reinterpret_cast<const char*>(r.Data() + at), count);
    }

    void TextOut(const CMetaSpan& r)
    {
        if (!r.Has(6, 2))
            return;
        const int16_t count = r.I16(6);
        // The count is signed, so a word of 0x8000 or more is negative and draws nothing.
        if (count <= 0)
            return;
        // The string is padded to whole words and the position stands behind it, y first. With 5
        // characters the string takes 6 bytes from byte 8, y is at 14 and x at 16.
        const size_t padded = (size_t(count) + 1) / 2 * 2;
        if (!r.Has(8, padded + 4))
            return;
        const double y = r.I16(8 + padded), x = r.I16(10 + padded);
        m_player.TextOut(QPointF(x, y), m_player.TextOfBytes(Bytes(r, 8, size_t(count))), nullptr, 0, nullptr);
    }

    void ExtTextOut(const CMetaSpan& r)
    {
        if (!r.Has(6, 8))
            return;
        const QPointF reference(r.I16(8), r.I16(6));
        const int16_t count = r.I16(10);
        const uint16_t options = r.U16(12);
        size_t at = 14;
        QRectF rect;
        // The rectangle is in the record only if one of these options is set. The string therefore
        // starts at byte 14 without it and at byte 22 with it.
        const bool withRect = options & (ETO_OPAQUE | ETO_CLIPPED);
        if (withRect) {
            if (!r.Has(at, 8))
                return;
            // Here the order is left, top, right, bottom, the reverse of the rectangle records.
            rect = QRectF(QPointF(r.I16(at), r.I16(at + 2)), QPointF(r.I16(at + 4), r.I16(at + 6)));
            at += 8;
        }
        // A count of zero or less does not end the record: the player still gets the options and
        // the rectangle, with an empty string.
        const size_t chars = count > 0 ? size_t(count) : 0;
        const size_t padded = (chars + 1) / 2 * 2;
        // Only the characters themselves are required, so a last string without its pad byte is
        // accepted.
        if (!r.Has(at, chars))
            return;
        const std::string bytes = Bytes(r, at, chars);
        std::vector<double> dx;
        // The advances are optional and used all or not at all. For 3 characters from byte 14, the
        // padded string ends at 18 and the advances are at 18, 20 and 22.
        const bool hasDx = chars > 0 && r.Has(at + padded, 2 * chars);
        if (hasDx)
            for (size_t i = 0; i < chars; ++i)
                dx.push_back(r.I16(at + padded + 2 * i));
        // The advances of the bytes, also of a symbol font's glyph codes.
        m_player.TextOut(reference, m_player.TextOfBytes(bytes), hasDx ? &dx : nullptr, options,
                         withRect ? &rect : nullptr);
    }

    // A bottom-up bitmap counts its source rows from the bottom.
    static QImage Part(const QImage& image, const CMetaSpan& dib, double xs, double ys, double ws, double hs,
                       bool fromBottom)
    {
        if (image.isNull() || ws == 0 || hs == 0)
            return {};
        // The bitmap header has its height at byte 8, and a positive height means bottom-up. In an
        // image 100 high, a part 30 high at source y 10 then starts at row 60 from the top.
        const double top = fromBottom && dib.I32(8) > 0 ? image.height() - ys - std::abs(hs) : ys;
        // Negative extents are made positive before the part is cut to the image; their sign is
        // applied afterwards as mirroring.
        const QRect wanted = QRectF(xs, top, ws, hs).normalized().toAlignedRect().intersected(image.rect());
        if (wanted.isEmpty())
            return {};
        QImage part = wanted == image.rect() ? image : image.copy(wanted);
        if (ws < 0 || hs < 0)
            part = part.mirrored(ws < 0, hs < 0);
        return part;
    }

    // After the operation and the colour usage come the source's height, width, y and x, then the
    // same four for the destination, and the packed bitmap at byte 28.
    void StretchDib(const CMetaSpan& r)
    {
        if (!r.Has(6, 22))
            return;
        const uint32_t rop = r.U32(6);
        const uint16_t usage = r.U16(10);
        auto S = [&](size_t at) { return double(r.I16(at)); };
        const CMetaSpan dib = r.From(28);
        // With this usage the colour table of a bitmap of up to 8 bits holds palette indices, not
        // colours. Palette records leave no palette in the object table, so the image is not
        // drawn.
        if (usage == DibPalColors && dib.U16(14) <= 8)
            return;
        const QImage image = DecodePackedDib(dib);
        const QRectF dest(S(26), S(24), S(22), S(20));
        m_player.DrawImage(dest, Part(image, dib, S(18), S(16), S(14), S(12), true), rop);
    }

    void DibBlt(const CMetaSpan& r, bool stretch)
    {
        const uint16_t function = r.U16(4);
        const uint32_t words = r.U32(0);
        auto S = [&](size_t at) { return double(r.I16(at)); };
        // The high byte of the function is its number of parameter words. A record of just those
        // and the 3 words of size and function has no room for a bitmap: for the stretching form
        // that is 11 + 3 = 14 words.
        const bool withBitmap = words != uint32_t(function >> 8) + 3;
        if (!r.Has(6, stretch ? 20 : 16))
            return;
        const uint32_t rop = r.U32(6);
        if (!withBitmap) {
            // No source: the parameters carry a reserved word before the
            // destination.
            if (!r.Has(6, stretch ? 22 : 18))
                return;
            m_player.PatBlt(stretch ? QRectF(S(26), S(24), S(22), S(20)) : QRectF(S(22), S(20), S(18), S(16)), rop);
            return;
        }
        if (stretch) {
            const CMetaSpan dib = r.From(26);
            // Source y is taken from the top here, hence the false passed to Part, where
            // StretchDib passes true.
            const QImage image = DecodePackedDib(dib);
            m_player.DrawImage(QRectF(S(24), S(22), S(20), S(18)), Part(image, dib, S(16), S(14), S(12), S(10), false),
                               rop);
        } else {
            const CMetaSpan dib = r.From(22);
            const QImage image = DecodePackedDib(dib);
            // This form has one size for both sides, so the destination's width and height also
            // select the part of the source.
            const QRectF dest(S(20), S(18), S(16), S(14));
            m_player.DrawImage(dest, Part(image, dib, S(12), S(10), dest.width(), dest.height(), false), rop);
        }
    }

    CMetaPlayer& m_player;
    // Parallel to m_used: entry i of both describes slot i.
    std::vector<LogObject> m_objects;
    std::vector<bool> m_used;
    // Scratch space for Points, kept between records to reuse its memory.
    std::vector<QPointF> m_points;
};

}  // namespace

// Walks all records once without playing them, so that a damaged picture is refused before
// anything is drawn. The layout is partly filled before the walk, so it counts only when the
// result is true.
bool ReadWmf(const CMetaSpan& bits, WmfLayout& layout)
{
    size_t at = 0;
    if (bits.Has(0, kPlaceableSize) && bits.U32(0) == kPlaceableKey)
        at = kPlaceableSize;
    if (!bits.Has(at, kHeaderSize))
        return false;
    const uint16_t type = bits.U16(at);
    const uint16_t headerWords = bits.U16(at + 2);
    const uint16_t version = bits.U16(at + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return false;
    // The header's size (in words) may end the records early; never late.
    size_t end = bits.Size();
    // The size is doubled in 64 bits so that a large value cannot wrap to a small one. It counts
    // from the standard header, without the placeable one, and a value below the header or past
    // the bytes is ignored.
    const uint64_t declared = uint64_t(bits.U32(at + 6)) * 2;
    if (declared >= kHeaderSize && declared <= end - at)
        end = at + size_t(declared);
    layout.first = at + kHeaderSize;
    layout.objects = bits.U16(at + 10);

    size_t p = layout.first;
    uint32_t count = 0;
    while (p < end) {
        if (end - p < 6)
            return false;
        const uint32_t words = bits.U32(p);
        const uint16_t function = bits.U16(p + 4);
        // At least 3 words, for size and function, guarantee that the walk moves on. Halving the
        // remaining bytes spares a product that could overflow.
        if (words < 3 || words > (end - p) / 2)
            return false;
        if (++count > kMaxWmfRecords)
            return false;
        p += size_t(words) * 2;
        if (function == META_EOF)
            break;
    }
    // Just past the end record, or the end of the bytes when the records fill them exactly without
    // one; both are accepted.
    layout.end = p;
    return true;
}

// The layout must come from a successful ReadWmf on the same bytes. The record sizes are tested
// again in the loop, so the walk stays inside the bytes by itself.
void PlayWmf(const CMetaSpan& bits, const WmfLayout& layout, CMetaPlayer& player)
{
    CWmfRecords records(player, layout.objects);
    size_t p = layout.first;
    const size_t end = std::min(layout.end, bits.Size());
    while (p < end && end - p >= 6) {
        const uint32_t words = bits.U32(p);
        const uint16_t function = bits.U16(p + 4);
        if (words < 3 || words > (end - p) / 2 || function == META_EOF)
            break;
        // The span is cut to this one record, so the length checks in Play cannot reach into the
        // next record.
        records.Play(function, bits.Sub(p, size_t(words) * 2));
        p += size_t(words) * 2;
    }
}

}  // namespace meta
