#include "dialogs/notes/TupletExample.h"

#include "dialogs/notes/NotePictures.h"
#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"

#include <QPainter>

#include <cstdio>

namespace {

// Reference notes of the plain division by count, bipartite and tripartite.
constexpr int kReference[2][16] = {
    {0, 0, 0, 2, 0, 4, 4, 4, 0, 8, 8, 8, 8, 8, 8, 8},
    {0, 0, 3, 0, 3, 3, 0, 6, 6, 6, 6, 6, 0, 12, 12, 12},
};

void Line(CDC& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

}  // namespace

void DrawTupletExample(CDC& dc, const CRect& rect, CTuplet tuplet)
{
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfItalic = 1;
    lf.lfPitchAndFamily = FF_SWISS;
    lf.lfFaceName = "Liberation Sans";
    const CFont oldFont = dc.SelectObject(CFont(lf));
    const uint32_t oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);

    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const int width = rect.right - rect.left;
    dc.FillSolidRect(rect, RGB(255, 255, 255));

    if (tuplet.IsIndefinite() || tuplet.GetByte() == 0) {
        dc.TextOut(cx, cy, LoadString(tuplet.IsIndefinite() ? IDS_COLOUR_MIXED : IDS_EXAMPLE_REGULAR));
    } else {
        const int n = tuplet.GetCount();
        int r = kReference[tuplet.IsTripartite() ? 1 : 0][n];
        if (tuplet.IsLengthen() && n > 2)
            r *= 2;
        const int x0 = width / (n + 1) + rect.left + 4;
        const int span = width - x0;

        const CGdiObject oldBrush = dc.SelectStockObject(BLACK_BRUSH);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap head;
        const QImage& strip = HeadPictureStrip();
        head.CreateBitmap(strip.width(), strip.height(), QImage::Format_Mono);
        head.Image() = strip;
        CBitmap* oldBitmap = memory.SelectObject(&head);
        auto copyHead = [&](int x, int y) {
            dc.BitBlt(x, y, ExampleHeadWidth, ExampleHeadHeight, &memory, ExampleHeadX, 0, SRCCOPY);
        };
        for (int i = 0; i < r; ++i) {
            const int x = x0 + MulDiv(i, span, r);
            copyHead(x - 5, cy - 11);
            Line(dc, x, cy - 30, x, cy - 10);
        }
        for (int i = 0; i < n; ++i) {
            const int x = x0 - 4 + MulDiv(i, span, n);
            copyHead(x, cy + 6);
            Line(dc, x, cy + 10, x, cy + 30);
        }
        memory.SelectObject(oldBitmap);
        dc.SelectObject(oldBrush);

        const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 3, RGB(0, 0, 0)));
        // A count without reference notes leaves a stub: MulDiv answers -1
        // for the zero divisor.
        const int upperEnd = x0 - 1 + MulDiv(r - 1, span, r);
        Line(dc, x0 + 1, cy - 30, upperEnd, cy - 30);
        if (!tuplet.IsLengthen() && n == 2)
            Line(dc, x0 + 1, cy - 26, upperEnd, cy - 26);
        Line(dc, x0 - 3, cy + 30, x0 - 5 + MulDiv(n - 1, span, n), cy + 30);
        dc.SelectObject(oldPen);

        char count[8];
        std::snprintf(count, sizeof count, "%d", n);
        dc.TextOut(cx, cy + 32, count);
    }
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
}

CTupletExampleStatic::CTupletExampleStatic(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

QImage CTupletExampleStatic::Render()
{
    const QRect inside = contentsRect();
    QImage image(std::max(1, inside.width()), std::max(1, inside.height()), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    CImageDC dc(image);
    DrawTupletExample(dc, CRect(1, 1, image.width(), image.height()), m_source ? m_source() : CTuplet());
    dc.Flush();
    return image;
}

void CTupletExampleStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), Render());
}
