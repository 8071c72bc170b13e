#include "dialogs/signs/SignPreview.h"

#include "platform/dc/DC.h"

namespace {

// The logical font's fields the previews set besides face and height.
constexpr uint8_t OUT_STROKE_PRECIS = 3;
constexpr uint8_t CLIP_STROKE_PRECIS = 2;
constexpr uint8_t DRAFT_QUALITY = 1;
constexpr uint8_t VARIABLE_PITCH = 2;

}  // namespace

LOGFONT PreviewMusicFont(int height)
{
    LOGFONT lf;
    lf.lfHeight = -height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    lf.lfFaceName = "Melvora3";
    return lf;
}

void DrawPreviewStaff(CDC& dc, int left, int right, int top, int gap)
{
    const CGdiObject old = dc.SelectStockObject(BLACK_PEN);
    for (int i = 0; i < 5; ++i) {
        dc.MoveTo(left, top + i * gap);
        dc.LineTo(right, top + i * gap);
    }
    dc.SelectObject(old);
}
