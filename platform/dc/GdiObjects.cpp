#include "platform/dc/GdiObjects.h"

CFont::CFont()
{
    m_lf.lfHeight = 16;
    m_lf.lfWeight = FW_BOLD;
    m_lf.lfFaceName = "Arial";
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, uint8_t italic,
                       uint8_t underline, uint8_t strikeOut, uint8_t charSet, uint8_t outPrecision,
                       uint8_t clipPrecision, uint8_t quality, uint8_t pitchAndFamily, const std::string& face)
{
    m_lf.lfHeight = height;
    m_lf.lfWidth = width;
    m_lf.lfEscapement = escapement;
    m_lf.lfOrientation = orientation;
    m_lf.lfWeight = weight;
    m_lf.lfItalic = italic;
    m_lf.lfUnderline = underline;
    m_lf.lfStrikeOut = strikeOut;
    m_lf.lfCharSet = charSet;
    m_lf.lfOutPrecision = outPrecision;
    m_lf.lfClipPrecision = clipPrecision;
    m_lf.lfQuality = quality;
    m_lf.lfPitchAndFamily = pitchAndFamily;
    m_lf.lfFaceName = face;
    return true;
}

CPen GetStockPen(int index)
{
    switch (index) {
    case WHITE_PEN: return CPen(PS_SOLID, 0, RGB(255, 255, 255));
    case NULL_PEN: return CPen(PS_NULL, 0, RGB(0, 0, 0));
    default: return CPen(PS_SOLID, 0, RGB(0, 0, 0));
    }
}

CBrush GetStockBrush(int index)
{
    switch (index) {
    case WHITE_BRUSH: return CBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return CBrush(RGB(192, 192, 192));
    case GRAY_BRUSH: return CBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return CBrush(RGB(64, 64, 64));
    case BLACK_BRUSH: return CBrush(RGB(0, 0, 0));
    case NULL_BRUSH: return CBrush::Null();
    default: return CBrush(RGB(255, 255, 255));
    }
}

CGdiObject GetStockObject(int index)
{
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
        return GetStockBrush(index);
    return GetStockPen(index);
}
