#include "shell/frame/StatusPopups.h"

#include "dialogs/bars/BarDrawing.h"
#include "platform/text/Cp1252.h"
#include "shell/core/MainApp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace StatusPopups {
std::vector<CPanePopupItem> ListItems(int count, int current, unsigned firstId)
{
    std::vector<CPanePopupItem> items;
    if (count <= 0 || count > MaxListEntries)
        return items;
    for (int i = 0; i < count; ++i) {
        CPanePopupItem item;
        item.id = firstId + unsigned(i);
        item.column = i / EntriesPerColumn;
        item.row = i % EntriesPerColumn;
        item.checked = i == current;
        item.text = std::to_string(i + 1);
        items.push_back(item);
    }
    return items;
}

std::vector<CPanePopupItem> NoteEntryItems(int accidental, int noteValue, int dots)
{
    std::vector<CPanePopupItem> items;
    // Accidentals +2 .. -2 down the first column.
    const CGlyphRegion accidentalPictures[5] = {StatusGlyphs::DoubleSharp, StatusGlyphs::Sharp,
                                                StatusGlyphs::Natural, StatusGlyphs::Flat,
                                                StatusGlyphs::Flat};
    for (int k = 0; k < 5; ++k) {
        CPanePopupItem item;
        const int value = 2 - k;
        item.id = ID_ACCIDENTAL_FIRST + unsigned(value + 2);
        item.column = 0;
        item.row = k;
        item.checked = value == accidental;
        item.hasPicture = true;
        item.picture = accidentalPictures[k];
        item.text = value == -2 ? "bb" : "";
        items.push_back(item);
    }
    // Note values: data 0, 2, 4, 6, 8 then 1, 3, 5, 7 (value = data - 1).
    const int order[9] = {0, 2, 4, 6, 8, 1, 3, 5, 7};
    for (int k = 0; k < 9; ++k) {
        const int data = order[k];
        CPanePopupItem item;
        item.id = ID_NOTE_VALUE_FIRST + unsigned(data);
        item.column = k < 5 ? 1 : 2;
        item.row = k < 5 ? k : k - 5;
        item.checked = data - 1 == noteValue;
        item.hasPicture = true;
        item.picture = StatusGlyphs::NoteValue(data - 1, false);
        items.push_back(item);
    }
    for (int k = 0; k < 3; ++k) {
        CPanePopupItem item;
        item.id = ID_NO_DOT + unsigned(k);
        item.column = 3;
        item.row = k;
        item.checked = k == dots;
        item.hasPicture = true;
        item.picture = k == 0 ? StatusGlyphs::NoDot : StatusGlyphs::Dot;
        item.text = k == 2 ? ".." : "";
        items.push_back(item);
    }
    return items;
}

std::vector<CPanePopupItem> OctaveItems(int octave)
{
    std::vector<CPanePopupItem> items;
    for (int k = 0; k < 5; ++k) {
        CPanePopupItem item;
        item.id = ID_OCTAVE_FIRST + unsigned(k);
        item.column = k;
        item.row = 0;
        item.checked = k - 2 == octave;
        item.hasPicture = true;
        item.picture = StatusGlyphs::OctaveChoice(k);
        items.push_back(item);
    }
    return items;
}
}  // namespace StatusPopups

CPanePopup::CPanePopup(std::vector<CPanePopupItem> items, const QImage& glyphs,
                       std::function<void(unsigned)> send, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_items(std::move(items)), m_glyphs(glyphs), m_send(std::move(send))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    resize(sizeHint());
}

int CPanePopup::ColumnCount() const
{
    int n = 0;
    for (const CPanePopupItem& item : m_items)
        n = std::max(n, item.column + 1);
    return n;
}

int CPanePopup::CellWidth() const
{
    int w = 22;
    const QFontMetrics fm(font());
    for (const CPanePopupItem& item : m_items)
        if (!item.hasPicture)
            w = std::max(w, fm.horizontalAdvance(FromCp1252(item.text)) + 16);
    return w;
}

int CPanePopup::CellHeight() const { return std::max(18, QFontMetrics(font()).height() + 4); }

QRect CPanePopup::ItemRect(const CPanePopupItem& item) const
{
    // A column after the first starts with a bar of 2 pixels.
    const int w = CellWidth();
    return QRect(2 + item.column * (w + 3), 2 + item.row * CellHeight(), w, CellHeight());
}

QRect CPanePopup::ItemRect(unsigned id) const
{
    for (const CPanePopupItem& item : m_items)
        if (item.id == id)
            return ItemRect(item);
    return QRect();
}

QSize CPanePopup::sizeHint() const
{
    int rows = 1;
    for (const CPanePopupItem& item : m_items)
        rows = std::max(rows, item.row + 1);
    return QSize(4 + ColumnCount() * (CellWidth() + 3), 4 + rows * CellHeight());
}

bool CPanePopup::Choose(unsigned id)
{
    for (const CPanePopupItem& item : m_items)
        if (item.id == id) {
            auto send = m_send;
            close();
            if (send)
                send(id);
            return true;
        }
    return false;
}

void CPanePopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const CBarColors& c = BarColors();
    p.fillRect(rect(), c.buttonFace);
    Draw3dRect(p, rect(), c.buttonHighlight, c.buttonShadow);
    for (int col = 1; col < ColumnCount(); ++col) {
        const int x = 2 + col * (CellWidth() + 3) - 2;
        Draw3dRect(p, QRect(x, 2, 2, height() - 4), c.buttonShadow, c.buttonHighlight);
    }
    for (int i = 0; i < int(m_items.size()); ++i) {
        const CPanePopupItem& item = m_items[std::size_t(i)];
        const QRect r = ItemRect(item);
        if (item.checked)
            Draw3dRect(p, r, c.buttonShadow, c.buttonHighlight);   // sunken
        else if (i == m_nHot)
            Draw3dRect(p, r, c.buttonHighlight, c.buttonShadow);
        // The item the keys reached shows it even where it is the choice.
        if (i == m_nHot && item.checked) {
            p.setPen(QPen(c.menuText, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(2, 2, -3, -3));
        }
        if (item.hasPicture) {
            const CGlyphRegion& g = item.picture;
            int x = r.x() + (r.width() - g.width) / 2;
            if (!item.text.empty())
                x -= g.width / 2 + 1;
            DrawTransparent(p, m_glyphs, x, r.y() + (r.height() - g.height) / 2, g);
            if (!item.text.empty())
                DrawTransparent(p, m_glyphs, x + g.width + 1, r.y() + (r.height() - g.height) / 2, g);
        } else {
            p.setPen(c.menuText);
            p.drawText(r, Qt::AlignCenter, FromCp1252(item.text));
        }
    }
}

void CPanePopup::mouseMoveEvent(QMouseEvent* e)
{
    int hot = -1;
    for (int i = 0; i < int(m_items.size()); ++i)
        if (ItemRect(m_items[std::size_t(i)]).contains(e->position().toPoint()))
            hot = i;
    if (hot != m_nHot) {
        m_nHot = hot;
        update();
    }
}

void CPanePopup::mousePressEvent(QMouseEvent* e)
{
    if (!rect().contains(e->position().toPoint())) {
        close();
        return;
    }
    m_bPressedInside = true;
}

void CPanePopup::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_bPressedInside)
        return;
    m_bPressedInside = false;
    for (const CPanePopupItem& item : m_items)
        if (ItemRect(item).contains(e->position().toPoint())) {
            Choose(item.id);
            return;
        }
}

int CPanePopup::KeyTarget(int key) const
{
    const int count = int(m_items.size());
    if (count == 0)
        return -1;
    // The keys start from the current choice, as a list does.
    int from = m_nHot;
    if (from < 0) {
        for (int i = 0; i < count && from < 0; ++i)
            if (m_items[std::size_t(i)].checked)
                from = i;
        // Nothing chosen yet: the first key reaches the first item.
        if (from < 0)
            return key == Qt::Key_End ? count - 1 : 0;
    }
    const CPanePopupItem& at = m_items[std::size_t(from)];
    // The item at (column, row), or at the column's last row when it is
    // shorter; -1 for an empty column.
    const auto find = [this, count](int column, int row) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            const CPanePopupItem& item = m_items[std::size_t(i)];
            if (item.column != column)
                continue;
            if (item.row == row)
                return i;
            if (item.row < row && (best < 0 || item.row > m_items[std::size_t(best)].row))
                best = i;
        }
        return best;
    };
    const int columns = ColumnCount();
    switch (key) {
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return count - 1;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Within the column, round at its ends; a single row moves along.
        int rows = 0;
        for (const CPanePopupItem& item : m_items)
            if (item.column == at.column)
                rows = std::max(rows, item.row + 1);
        if (rows <= 1)
            return KeyTargetAlong(from, key == Qt::Key_Down ? 1 : -1);
        const int row = (at.row + (key == Qt::Key_Down ? 1 : rows - 1)) % rows;
        const int found = find(at.column, row);
        return found >= 0 ? found : from;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        for (int step = 1; step <= columns; ++step) {
            const int column = (at.column + (key == Qt::Key_Right ? step : columns * step - step)) % columns;
            const int found = find(column, at.row);
            if (found >= 0)
                return found;
        }
        return from;
    }
    default: return from;
    }
}

int CPanePopup::KeyTargetAlong(int from, int step) const
{
    const int count = int(m_items.size());
    return ((from + step) % count + count) % count;
}

void CPanePopup::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: {
        const int hot = KeyTarget(e->key());
        if (hot != m_nHot) {
            m_nHot = hot;
            update();
        }
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_nHot >= 0 && m_nHot < int(m_items.size()))
            Choose(m_items[std::size_t(m_nHot)].id);
        return;
    default: QWidget::keyPressEvent(e);
    }
}

QPoint CPanePopup::PlaceFor(const QRect& pane, const QSize& size, const QRect& screen)
{
    int y = pane.top();
    if (y + size.height() > screen.bottom() + 1)
        y = std::max(screen.top(), pane.top() - size.height());
    const int x = std::max(screen.left(), std::min(pane.left(), screen.right() + 1 - size.width()));
    return QPoint(x, y);
}
