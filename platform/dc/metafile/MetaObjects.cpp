/*
 * Converts Qt pens, fonts, images and text runs into plain values that metafile records can carry.
 * The conversions keep no state and do not depend on each other, apart from pens taking their
 * colour through ColorRefOf. Measurements are rounded to whole pixels and clamped, so extreme
 * input still gives a usable description.
 */
#include "platform/dc/metafile/MetaObjects.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace meta {

COLORREF ColorRefOf(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return RGB(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}

// Builds the style by or-ing bits onto kPsSolid or kPsUserStyle. Cosmetic pens return before caps
// and joins are added, so they carry none.
PenDesc PenDescOf(const QPen& pen)
{
    PenDesc desc;
    desc.color = ColorRefOf(pen.color());
    // Pens up to one pixel wide count as cosmetic too, and a cosmetic pen loses a larger width.
    const bool cosmetic = pen.isCosmetic() || pen.widthF() <= 1.0;
    if (pen.style() == Qt::NoPen) {
        desc.style = kPsNull;
        return desc;
    }
    if (pen.style() != Qt::SolidLine) {
        // Dash lengths are in pen widths; cosmetic pens are one pixel wide.
        const double unit = cosmetic ? 1.0 : pen.widthF();
        for (qreal d : pen.dashPattern())
            desc.dashes.push_back(uint32_t(std::clamp(std::lround(d * unit), 1L, 1000000L)));
        // Lengths come in on/off pairs, so an odd list repeats its last entry.
        if (desc.dashes.size() % 2 != 0)
            desc.dashes.push_back(desc.dashes.back());
        if (!desc.dashes.empty())
            desc.style = kPsUserStyle;
    }
    if (cosmetic) {
        desc.width = 1;
        return desc;
    }
    desc.style |= kPsGeometric;
    desc.width = uint32_t(std::clamp(std::lround(pen.widthF()), 1L, 32767L));
    switch (pen.capStyle()) {
    case Qt::FlatCap: desc.style |= kPsEndcapFlat; break;
    case Qt::SquareCap: desc.style |= kPsEndcapSquare; break;
    default: desc.style |= kPsEndcapRound; break;
    }
    switch (pen.joinStyle()) {
    case Qt::BevelJoin: desc.style |= kPsJoinBevel; break;
    case Qt::MiterJoin:
    case Qt::SvgMiterJoin: desc.style |= kPsJoinMiter; break;
    default: desc.style |= kPsJoinRound; break;
    }
    return desc;
}

FontDesc FontDescOf(const QFont& font, bool symbol, double angle)
{
    FontDesc desc;
    // A font sized in points is converted at 96 dpi: 12 pt is 12 * 96 / 72 = 16 px, stored as
    // height -16.
    const int px = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    desc.height = -std::clamp(px, 1, 32767);
    // Tenths of a degree; fmod keeps the sign, so 450 degrees gives 900 and -90 gives -900.
    desc.escapement = int32_t(std::lround(std::fmod(angle, 360.0) * 10.0));
    desc.weight = std::clamp(int(font.weight()), 1, 1000);
    desc.italic = font.italic() ? 1 : 0;
    desc.underline = font.underline() ? 1 : 0;
    desc.strikeOut = font.strikeOut() ? 1 : 0;
    desc.charSet = symbol ? 2 : 0;
    desc.quality = (font.styleStrategy() & QFont::NoAntialias) ? 3 : 0;
    desc.face = font.family().left(31);
    return desc;
}

bool MakeDib(const QImage& source, size_t limit, Dib& out)
{
    const int w = source.width(), h = source.height();
    if (w <= 0 || h <= 0)
        return false;
    // Each row is padded to a multiple of 4 bytes: 5 pixels need 15 and take 16. Dividing the
    // limit by the height, instead of multiplying the row, keeps the test free of overflow.
    const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
    if (row > limit / size_t(h))
        return false;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Zero fill also sets the padding bytes, which the pixel loop never writes.
    out.bits.assign(row * size_t(h), 0);
    out.transparent = false;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* dst = out.bits.data() + row * size_t(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            QRgb c = line[x];
            // Alpha is a threshold, not a blend: 127 turns white, 128 keeps its full colour.
            if (qAlpha(c) < 128) {
                c = qRgb(255, 255, 255);
                out.transparent = true;
            }
            dst[3 * x] = uint8_t(qBlue(c));
            dst[3 * x + 1] = uint8_t(qGreen(c));
            dst[3 * x + 2] = uint8_t(qRed(c));
        }
    }
    out.header.clear();
    // Bytes are written one by one, lowest first, so the header does not depend on the host's byte
    // order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.header.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.header.push_back(uint8_t(v));
        out.header.push_back(uint8_t(v >> 8));
    };
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));  // positive: bottom row first
    u16(1);
    u16(24);
    u32(0);  // no compression
    u32(uint32_t(out.bits.size()));
    u32(3780);  // 96 dpi in pixels per metre
    u32(3780);
    u32(0);
    u32(0);
    return true;
}

// Gives one entry per QChar, so a surrogate pair has two. Each entry is the difference between
// rounded running totals: three advances of 5.4 total 5.4, 10.8 and 16.2 and give 5, 6, 5, summing
// to 16, where rounding each alone would give 15.
std::vector<int32_t> CharAdvances(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    std::vector<int32_t> out;
    out.reserve(size_t(text.size()));
    double total = 0;
    int32_t placed = 0;
    for (QChar c : text) {
        total += metrics.horizontalAdvance(c);
        const int32_t next = int32_t(std::lround(total));
        out.push_back(next - placed);
        placed = next;
    }
    return out;
}

}  // namespace meta
