#pragma once
// The text of a PDF content stream: numbers, names and operators written
// straight into one growing buffer, without a stream object per call.
#include <QPainterPath>

#include <string>

class CPdfContent {
public:
    // A number with at most the given decimals, then a space. Device
    // pixels need one: a tenth of a pixel at 1200 dpi is 2 micrometres.
    void Num(double v, int decimals = 1);
    void Int(long long v);
    // An operator (or any token) and a line end.
    void Op(const char* op);
    void Raw(const char* text) { m_bytes += text; }
    void Raw(const std::string& text) { m_bytes += text; }
    void Char(char c) { m_bytes += c; }
    // Two bytes in hex, for a glyph id of an Identity-H font: <0012>.
    void GlyphHex(unsigned glyph);

    // The subpaths of path as m/l/c operators; a shape ending where it
    // started (three sides or more, or a curve) is closed (h), so that a
    // stroke joins its ends.
    void Path(const QPainterPath& path);
    void Rect(double x, double y, double w, double h);

    std::string& Bytes() { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};
