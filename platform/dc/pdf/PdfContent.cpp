/*
 * Appends PDF page-drawing text to one string, operands first and their operator after them. Each
 * number leaves a trailing space and each operator ends its line, so calls in sequence need no
 * separators of their own. Path and Rect build on Num and Op and only construct a path; the
 * operator that strokes or fills it is left to the caller.
 */
#include "platform/dc/pdf/PdfContent.h"

#include <charconv>
#include <cstring>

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
    // Written by hand: this is the writer's most frequent call.
    if (!(v > -1e15 && v < 1e15))
        v = 0;
    // Keeps the index inside kScale and the digit count inside digits[8] below.
    decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    const double scaled = v * double(kScale[decimals]);
    // Rounds halves away from zero, as the cast truncates: -0.04 at one decimal gives -0.4, then
    // -0.9, then 0, so no minus sign is written.
    const long long n = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    const bool negative = n < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    unsigned long long whole, frac;
    if (decimals == 1) {
        whole = u / 10;
        frac = u % 10;
    } else {
        whole = u / static_cast<unsigned long long>(kScale[decimals]);
        frac = u % static_cast<unsigned long long>(kScale[decimals]);
    }
    char buf[40];
    char* const end = buf + sizeof buf;
    // Filled from the back, since division yields the lowest digit first.
    char* p = end;
    *--p = ' ';
    if (frac) {
        char digits[8];
        for (int i = decimals - 1; i >= 0; --i) {
            digits[i] = char('0' + frac % 10);
            frac /= 10;
        }
        // Trailing zeros go, leading ones stay: at two decimals 12.5 has frac 50 and ends as
        // "12.5", while 0.05 keeps "05". A nonzero frac leaves at least one digit.
        int length = decimals;
        while (length > 0 && digits[length - 1] == '0')
            --length;
        p -= length;
        std::memcpy(p, digits, size_t(length));
        *--p = '.';
    }
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (negative && (p[0] != '0' || p[1] != ' '))
        *--p = '-';
    m_bytes.append(p, size_t(end - p));
}

void CPdfContent::Op(const char* op)
{
    m_bytes += op;
    m_bytes += '\n';
}

// Only the low 16 bits are written, so 0x10012 would come out as <0012>.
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
            // The closing operator draws this last side itself, so it replaces the line. A
            // triangle's third side has i - startIndex == 3; a line out and back reaches only 2
            // and stays open.
            if (last && i - startIndex > 2 && QPointF(e.x, e.y) == start) {
                Op("h");
            } else {
                Num(e.x);
                Num(e.y);
                Op("l");
            }
            break;
        }
        case QPainterPath::CurveToElement: {
            // A curve spans three elements; a truncated one ends the output, keeping what was
            // already written.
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
            // Moves to the curve's end point first, so that i + 1 below is the next segment.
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
