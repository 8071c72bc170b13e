#include "dialogs/score/MusicPicture.h"

#include "model/app/AppState.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

CMusicPicture::CMusicPicture(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CMusicPicture::SetPicture(int lines, std::vector<Glyph> glyphs, std::vector<Stroke> strokes)
{
    m_nLines = lines;
    m_glyphs = std::move(glyphs);
    m_strokes = std::move(strokes);
    update();
}

int CMusicPicture::StaffSpace() const
{
    // Five lines with a space above and below.
    return std::max(2, height() / 7);
}

void CMusicPicture::Draw(CDC& dc) const
{
    const int s = StaffSpace();
    const int middle = height() / 2;
    dc.FillSolidRect(CRect(0, 0, width(), height()), GetSysColor(COLOR_BTNFACE));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    const CPen oldPen = dc.SelectObject(pen);
    for (int i = 0; i < m_nLines; ++i) {
        const int y = middle + (i - m_nLines / 2) * s;
        dc.MoveTo(0, y);
        dc.LineTo(width(), y);
    }
    for (const Stroke& st : m_strokes) {
        dc.MoveTo(int(std::lround(st.x1 * s)), middle + int(std::lround(st.y1 * s)));
        dc.LineTo(int(std::lround(st.x2 * s)), middle + int(std::lround(st.y2 * s)));
    }
    dc.SelectObject(oldPen);
    LOGFONT lf;
    lf.lfHeight = -4 * s;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfFaceName = GetAppState().m_strMusicFont;
    CFont font(lf);
    const CFont oldFont = dc.SelectObject(font);
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    for (const Glyph& g : m_glyphs) {
        const char text[1] = {char(g.code)};
        dc.TextOut(int(std::lround(g.x * s)), middle - g.line * s / 2, std::string_view(text, 1));
    }
    dc.SelectObject(oldFont);
}

void CMusicPicture::paintEvent(QPaintEvent*)
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    {
        CImageDC dc(image);
        Draw(dc);
        dc.Flush();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
