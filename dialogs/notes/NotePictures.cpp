#include "dialogs/notes/NotePictures.h"

#include "model/app/AppState.h"
#include "platform/dc/DC.h"
#include "platform/dc/SysColor.h"
#include "platform/text/Cp1252.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>
#include <vector>

namespace {

// Music-font glyphs: the quarter-note heads of forms 0-5 as the chord
// drawing picks them, and the articulation signs above the note.
constexpr unsigned char kHeadGlyphs[HeadCellCount] = {229, 241, 242, 242, 239, 245};
constexpr unsigned char kStaccato = '.';
constexpr unsigned char kTenuto = 200;
constexpr unsigned char kSigns[5] = {201, 202, 203, 204, 205};

// A one-bit image with 0 the picture and 1 the ground, all ground.
QImage BlankStrip(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    return image;
}

// The glyphs drawn one above the other (dy pixels apart) at an em of em
// pixels, as ink on white, cropped to what they cover.
QImage RenderGlyphs(const std::vector<unsigned char>& glyphs, int em, int dy)
{
    QImage canvas(4 * em, 4 * em, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        CImageDC dc(canvas);
        LOGFONT lf;
        lf.lfHeight = -em;
        lf.lfCharSet = SYMBOL_CHARSET;
        lf.lfFaceName = GetAppState().m_strMusicFont;
        dc.SelectObject(CFont(lf));
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        int y = 2 * em;
        for (unsigned char g : glyphs) {
            const char c = char(g);
            dc.TextOut(em, y, std::string_view(&c, 1));
            y += dy;
        }
    }
    QRect box;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qGray(canvas.pixel(x, y)) < 144)
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? QImage() : canvas.copy(box);
}

// The ink of a rendered picture into the cell at x (centred, cut to it).
void PlaceInCell(QImage& strip, const QImage& ink, int cellX, int cellWidth, int cellHeight)
{
    if (ink.isNull())
        return;
    const int ox = cellX + (cellWidth - ink.width()) / 2;
    const int oy = (cellHeight - ink.height()) / 2;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x) {
            const int tx = ox + x, ty = oy + y;
            if (tx < cellX || tx >= cellX + cellWidth || ty < 0 || ty >= cellHeight)
                continue;
            if (qGray(ink.pixel(x, y)) < 144)
                strip.setPixel(tx, ty, 0);
        }
}

QImage MakeHeadStrip()
{
    QImage strip = BlankStrip(ExampleHeadX + ExampleHeadWidth, HeadCellHeight);
    for (int i = 0; i < HeadCellCount; ++i)
        PlaceInCell(strip, RenderGlyphs({kHeadGlyphs[i]}, 28, 0), i * HeadCellWidth, HeadCellWidth, HeadCellHeight);
    PlaceInCell(strip, RenderGlyphs({kHeadGlyphs[0]}, 18, 0), ExampleHeadX, ExampleHeadWidth, ExampleHeadHeight);
    return strip;
}

QImage MakeArticulationStrip()
{
    constexpr int em = 26;
    QImage strip = BlankStrip(ArticulationCellCount * ArticulationCellWidth, ArticulationCellHeight);
    const std::vector<unsigned char> pictures[ArticulationCellCount] = {
        {kStaccato}, {kTenuto}, {kTenuto, kStaccato}, {kSigns[0]}, {kSigns[1]},
        {kSigns[2]}, {kSigns[3]}, {kSigns[4]},
    };
    for (int i = 0; i < ArticulationCellCount; ++i)
        PlaceInCell(strip, RenderGlyphs(pictures[i], em, em / 6), i * ArticulationCellWidth, ArticulationCellWidth,
                    ArticulationCellHeight);
    return strip;
}

}  // namespace

const QImage& HeadPictureStrip()
{
    static const QImage strip = MakeHeadStrip();
    return strip;
}

const QImage& ArticulationPictureStrip()
{
    static const QImage strip = MakeArticulationStrip();
    return strip;
}

int HeadFormCell(int entry) { return entry >= 0 && entry < HeadCellCount ? entry : -1; }

int ArticulationCell(int entry) { return entry >= 1 && entry <= ArticulationCellCount ? entry - 1 : -1; }

void DrawPictureEntry(CDC& dc, const CRect& item, bool selected, const std::string& text, int textOffset,
                      const QImage& strip, int cellIndex, CSize cell)
{
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF oldBack = dc.SetBkColor(back);
    const COLORREF oldText = dc.SetTextColor(fore);
    TEXTMETRIC tm;
    dc.GetTextMetrics(tm);
    const int y = item.top + (item.Height() - tm.tmHeight) / 2;
    dc.ExtTextOut(item.left + textOffset, y, ETO_CLIPPED | ETO_OPAQUE, &item, text);
    if (cellIndex >= 0 && !strip.isNull()) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateBitmap(strip.width(), strip.height(), QImage::Format_Mono);
        bitmap.Image() = strip;
        memory.SelectObject(&bitmap);
        dc.BitBlt(item.left + 2, item.top + (item.Height() - cell.cy) / 2, cell.cx, cell.cy, &memory,
                  cellIndex * cell.cx, 0, SRCCOPY);
        memory.SelectObject(static_cast<CBitmap*>(nullptr));
    }
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
}

// ---------------------------------------------------------------- the list

class CPictureCombo::CDelegate : public QStyledItemDelegate {
public:
    explicit CDelegate(CPictureCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->drawImage(option.rect.topLeft(), m_combo->RenderEntry(index.row(), option.rect.size(), selected));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), int(m_combo->m_cell.cy) + 2));
        return size;
    }

private:
    CPictureCombo* m_combo;
};

CPictureCombo::CPictureCombo(const QImage& strip, CSize cell, int textOffset, int (*cellOf)(int entry),
                             QWidget* parent)
    : QComboBox(parent), m_strip(strip), m_cell(cell), m_nTextOffset(textOffset), m_cellOf(cellOf)
{
    setItemDelegate(new CDelegate(this));
}

QImage CPictureCombo::RenderEntry(int entry, const QSize& size, bool selected) const
{
    QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    // The list's own font, as the control's text would be drawn.
    const QFontInfo info(font());
    LOGFONT lf;
    lf.lfHeight = -std::max(1, info.pixelSize());
    lf.lfWeight = info.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfFaceName = ToCp1252(info.family());
    dc.SelectObject(CFont(lf));
    const std::string text = entry >= 0 && entry < count() ? ToCp1252(itemText(entry)) : std::string();
    DrawPictureEntry(dc, CRect(0, 0, image.width(), image.height()), selected, text, m_nTextOffset, m_strip,
                     CellOf(entry), m_cell);
    return image;
}

void CPictureCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The field shows the chosen entry as the list does.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0 && field.isValid())
        painter.drawImage(field.topLeft(), RenderEntry(currentIndex(), field.size(), hasFocus()));
}
