/*
 * Paints one fixed picture of 240 by 140 pixels through whatever CDC it is given, so that a test
 * can send the same calls to an image and to a recording. The steps build on each other: pen,
 * brush, font, alignment and background mode stay selected until a later step replaces them, so
 * moving a call changes what follows it. The music font is loaded from the program folder when it
 * is first asked for, before a font of that name is created.
 */
#pragma once
// One drawing with a little of everything a page puts into a metafile:
// fills, pens of each kind, curves, clipping, saved states, text in a text
// font and in the music font (also turned), and a blit.
#include "platform/dc/DC.h"
#include "platform/fonts/ApplicationFont.h"

#include <string>

namespace metafiletest {

inline void LoadMusicFont()
{
    // The static runs the load once per process, however many fonts are made afterwards.
    static const int id = LoadApplicationFont(std::string(MELVORA_PROGRAM_DIR) + "/Melvora3.ttf");
    (void)id;
}

inline CFont MusicFont(int height)
{
    LoadMusicFont();
    CFont font;
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Melvora3");
    return font;
}

// Everything relative to (x, y), so that the same drawing can be made at
// another place of the device.
inline void DrawSampler(CDC& dc, int x = 0, int y = 0)
{
    dc.FillSolidRect(x, y, 240, 140, RGB(255, 255, 255));
    // The lines lie 8 apart, at y + 20 to y + 52. The bar after the loop is 33 high, 4 * 8 + 1, so
    // that it covers the last line too.
    for (int i = 0; i < 5; ++i) {
        dc.MoveTo(x + 10, y + 20 + 8 * i);
        dc.LineTo(x + 230, y + 20 + 8 * i);
    }
    dc.FillSolidRect(x + 120, y + 20, 2, 33, RGB(0, 0, 0));
    dc.SelectObject(CPen(PS_SOLID, 1, RGB(200, 0, 0)));
    dc.SelectObject(CBrush(RGB(255, 220, 120)));
    dc.Rectangle(x + 10, y + 70, x + 50, y + 100);
    dc.Ellipse(x + 60, y + 70, x + 100, y + 100);
    // Both clip changes below are undone by the restore. Without it the triangle, which starts at
    // x + 160, would fall outside the clip box that ends at x + 140.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(x + 110, y + 60, x + 140, y + 90);
    dc.ExcludeClipRect(x + 120, y + 70, x + 125, y + 75);
    // Larger than the clip box on the left, right and bottom, so the clip visibly cuts it, and it
    // also runs across the excluded hole.
    dc.RoundRect(x + 105, y + 65, x + 150, y + 100, 12, 12);
    dc.RestoreDC(saved);
    const CPoint triangle[] = {{x + 160, y + 100}, {x + 180, y + 70}, {x + 200, y + 100}};
    dc.SelectObject(CPen(PS_SOLID, 3, RGB(0, 0, 160)));
    dc.Polygon(triangle, 3);
    dc.SelectObject(CPen(PS_DOT, 1, RGB(0, 0, 0)));
    dc.MoveTo(x + 10, y + 110);
    dc.LineTo(x + 110, y + 110);
    dc.SelectObject(CPen(PS_SOLID, 2, RGB(0, 120, 0)));
    const CPoint curve[] = {{x + 120, y + 130}, {x + 150, y + 100}, {x + 190, y + 100}, {x + 230, y + 130}};
    dc.PolyBezier(curve, 4);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    // Nothing is drawn until FillPath. Each PolyBezierTo continues from the current position and
    // so takes three points where PolyBezier above takes four; the two curves form the upper and
    // lower edge of one closed shape.
    dc.BeginPath();
    dc.MoveTo(x + 20, y + 130);
    const CPoint slur[] = {{x + 40, y + 115}, {x + 70, y + 115}, {x + 90, y + 130}};
    dc.PolyBezierTo(slur, 3);
    dc.LineTo(x + 90, y + 132);
    const CPoint back[] = {{x + 70, y + 120}, {x + 40, y + 120}, {x + 20, y + 132}};
    dc.PolyBezierTo(back, 3);
    dc.CloseFigure();
    dc.EndPath();
    dc.FillPath();

    CFont font;
    font.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(40, 40, 40));
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(x + 10, y + 14, "Allegro \xE9");
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(220, 230, 255));
    dc.TextOut(x + 230, y + 56, "Fine");
    // Back to transparent, or the music and the turned text would paint the background colour
    // behind them.
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(MusicFont(-32));
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(x + 60, y + 52, "\x41\x30\xCF");
    CFont turned;
    // The angles are in tenths of a degree: 900 is a quarter turn, and the text runs upwards.
    turned.CreateFont(-12, 0, 900, 900, FW_NORMAL, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(turned);
    dc.TextOut(x + 236, y + 130, "Coda");

    // A small picture blitted in.
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateBitmap(12, 8, QImage::Format_RGB32);
    memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 12, 8, RGB(0, 160, 200));
    memory.FillSolidRect(3, 2, 6, 4, RGB(255, 255, 0));
    dc.BitBlt(x + 206, y + 60, 12, 8, &memory, 0, 0, SRCCOPY);
    // The bitmap is declared after the memory context and destroyed before it, so it is deselected
    // while both still exist.
    memory.SelectObject(static_cast<CBitmap*>(nullptr));
}

}  // namespace metafiletest
