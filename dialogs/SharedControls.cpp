#include "dialogs/SharedControls.h"

#include "dialogs/ControlHost.h"
#include "dialogs/UiText.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <QComboBox>

bool FillComboFromStringTable(CControlHost* host, int comboId, unsigned firstId, int count)
{
    auto* combo = host ? host->GetDlgItemAs<QComboBox>(comboId) : nullptr;
    if (!combo)
        return false;
    for (int i = 0; i < count; ++i) {
        std::string text = LoadString(firstId + static_cast<unsigned>(i));
        SubstituteUiText(text);
        ComboAddString(combo, text);
    }
    return true;
}

void SetDlgItemTextFromId(CControlHost* host, int controlId, unsigned stringId)
{
    if (host)
        host->SetDlgItemText(controlId, LoadString(stringId));
}

namespace {

// A two-pixel edge: the outer ring in light/dark shadow, the inner in
// highlight/shadow; swapped for a sunken edge.
void DrawEdge(CDC* dc, const CRect& r, bool sunken)
{
    struct Ring {
        COLORREF topLeft, bottomRight;
    };
    const Ring outer = sunken ? Ring{GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)}
                              : Ring{GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
    const Ring inner = sunken ? Ring{GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)}
                              : Ring{GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
    CRect e = r;
    for (const Ring& ring : {outer, inner}) {
        if (e.Width() <= 0 || e.Height() <= 0)
            return;
        dc->FillSolidRect(e.left, e.top, e.Width() - 1, 1, ring.topLeft);
        dc->FillSolidRect(e.left, e.top, 1, e.Height() - 1, ring.topLeft);
        dc->FillSolidRect(e.left, e.bottom - 1, e.Width(), 1, ring.bottomRight);
        dc->FillSolidRect(e.right - 1, e.top, 1, e.Height(), ring.bottomRight);
        e.DeflateRect(1, 1);
    }
}

}  // namespace

void DrawBitmapButton(CDC* dc, const CRect& rect, bool pressed, const QImage& bitmap,
                      const CPoint& source, const CSize& imageSize)
{
    if (!dc)
        return;
    dc->FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, rect, pressed);
    if (bitmap.isNull())
        return;
    CBitmap image;
    if (!image.CreateBitmap(bitmap.width(), bitmap.height(), QImage::Format_RGB32))
        return;
    image.Image() = bitmap.convertToFormat(QImage::Format_RGB32);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* old = memory.SelectObject(&image);
    const int shift = pressed ? 1 : 0;
    const int x = rect.left + (rect.Width() - imageSize.cx) / 2 + shift;
    const int y = rect.top + (rect.Height() - imageSize.cy) / 2 + shift;
    dc->BitBlt(x, y, imageSize.cx, imageSize.cy, &memory, source.x, source.y, SRCCOPY);
    memory.SelectObject(old);
}
