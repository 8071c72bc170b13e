#pragma once
// Pens, brushes and fonts as the drawing code selects them into a device
// context. They are small values: selecting one copies it into the context,
// and SelectObject hands back the previous one so that the caller can put it
// back, the way the drawing routines restore what they changed.
#include "platform/Color.h"
#include "platform/dc/GdiConstants.h"

#include <cstdint>
#include <string>
#include <variant>

class CPen {
public:
    // The pen a fresh device context has: solid, one pixel, black.
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // Width 0 means one pixel whatever the device; wider pens draw with round
    // ends. PS_DOT and PS_DASH are always one pixel wide.
    bool CreatePen(int style, int width, COLORREF color)
    {
        m_style = style;
        m_width = width < 0 ? 0 : width;
        m_color = color;
        return true;
    }
    int GetStyle() const { return m_style; }
    int GetWidth() const { return m_width; }
    COLORREF GetColor() const { return m_color; }
    bool IsNull() const { return m_style == PS_NULL; }
    friend bool operator==(const CPen&, const CPen&) = default;

private:
    int m_style = PS_SOLID;
    int m_width = 0;
    COLORREF m_color = RGB(0, 0, 0);
};

class CBrush {
public:
    // The brush a fresh device context has: solid white.
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    bool CreateSolidBrush(COLORREF color)
    {
        m_null = false;
        m_color = color;
        return true;
    }
    static CBrush Null()
    {
        CBrush b;
        b.m_null = true;
        return b;
    }
    COLORREF GetColor() const { return m_color; }
    bool IsNull() const { return m_null; }
    friend bool operator==(const CBrush&, const CBrush&) = default;

private:
    bool m_null = false;
    COLORREF m_color = RGB(255, 255, 255);
};

// A logical font with the fields the score files store.
struct LOGFONT {
    int32_t lfHeight = 0;       // > 0: cell height; < 0: em height, in device pixels
    int32_t lfWidth = 0;        // average character width, 0 for the natural one
    int32_t lfEscapement = 0;   // tenths of a degree, counter-clockwise
    int32_t lfOrientation = 0;
    int32_t lfWeight = FW_NORMAL;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = ANSI_CHARSET;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;     // Windows-1252
    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

constexpr uint8_t NONANTIALIASED_QUALITY = 3;

class CFont {
public:
    // The font a fresh device context has.
    CFont();
    explicit CFont(const LOGFONT& lf) : m_lf(lf) {}
    bool CreateFontIndirect(const LOGFONT& lf)
    {
        m_lf = lf;
        return true;
    }
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, uint8_t italic,
                    uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                    uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, const std::string& face);
    const LOGFONT& GetLogFont() const { return m_lf; }
    bool IsSymbolFont() const { return m_lf.lfCharSet == SYMBOL_CHARSET; }
    friend bool operator==(const CFont&, const CFont&) = default;

private:
    LOGFONT m_lf;
};

// One of the stock objects, or whatever SelectStockObject replaced.
using CGdiObject = std::variant<CPen, CBrush, CFont>;

CPen GetStockPen(int index);      // BLACK_PEN, WHITE_PEN, NULL_PEN
CBrush GetStockBrush(int index);  // WHITE_BRUSH ... BLACK_BRUSH, NULL_BRUSH
// Any stock object by index; unknown indexes give the black pen.
CGdiObject GetStockObject(int index);
