#include "platform/dc/pdf/PdfContent.h"

#include <charconv>
#include <cmath>

namespace {

constexpr long long kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

}  // namespace

void CPdfContent::Int(long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_bytes.append(buf, r.ptr);
    m_bytes += ' ';
}

void CPdfContent::Num(double v, int decimals)
{
    if (!std::isfinite(v))
        v = 0;
    const long long scale = kScale[decimals < 0 ? 0 : decimals > 6 ? 6 : decimals];
    long long n = std::llround(v * double(scale));
    char buf[32];
    char* p = buf;
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    p = std::to_chars(p, buf + sizeof buf, n / scale).ptr;
    long long frac = n % scale;
    if (frac) {
        *p++ = '.';
        for (long long s = scale / 10; s > 0 && frac; s /= 10) {
            *p++ = char('0' + frac / s);
            frac %= s;
        }
    }
    *p++ = ' ';
    m_bytes.append(buf, p);
}

void CPdfContent::Op(const char* op)
{
    m_bytes += op;
    m_bytes += '\n';
}

void CPdfContent::GlyphHex(unsigned glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[6] = {'<', digits[(glyph >> 12) & 15], digits[(glyph >> 8) & 15], digits[(glyph >> 4) & 15],
                         digits[glyph & 15], '>'};
    m_bytes.append(hex, 6);
}

void CPdfContent::Rect(double x, double y, double w, double h)
{
    Num(x);
    Num(y);
    Num(w);
    Num(h);
    Op("re");
}

void CPdfContent::Path(const QPainterPath& path)
{
    const int count = path.elementCount();
    QPointF start;
    int startIndex = -1;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            Num(e.x);
            Num(e.y);
            Op("m");
            start = QPointF(e.x, e.y);
            startIndex = i;
            break;
        case QPainterPath::LineToElement: {
            const bool last = i + 1 == count || path.elementAt(i + 1).type == QPainterPath::MoveToElement;
            if (last && i - startIndex > 1 && QPointF(e.x, e.y) == start) {
                Op("h");
            } else {
                Num(e.x);
                Num(e.y);
                Op("l");
            }
            break;
        }
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count)
                return;
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            Num(e.x);
            Num(e.y);
            Num(c2.x);
            Num(c2.y);
            Num(end.x);
            Num(end.y);
            Op("c");
            i += 2;
            const bool last = i + 1 == count || path.elementAt(i + 1).type == QPainterPath::MoveToElement;
            if (last && QPointF(end.x, end.y) == start)
                Op("h");
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}
