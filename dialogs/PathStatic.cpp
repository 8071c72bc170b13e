#include "dialogs/PathStatic.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace {

// The text broken into lines of the width; null when it needs more lines
// than allowed.
bool Wrap(const QString& text, const QFont& font, int width, int maxLines, QStringList* lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (out.size() > maxLines)
        return false;
    if (lines)
        *lines = out;
    return true;
}

}  // namespace

CPathStatic::CPathStatic(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QStringList CPathStatic::ShownLines() const
{
    return LayOut(text(), font(), contentsRect().size());
}

QStringList CPathStatic::LayOut(const QString& path, const QFont& font, const QSize& box)
{
    const int maxLines = std::max(1, box.height() / std::max(1, QFontMetrics(font).height()));
    const int width = std::max(1, box.width());
    QStringList lines;
    if (Wrap(path, font, width, maxLines, &lines))
        return lines;
    // Too long: take characters out just before the file name (the last
    // separator stays), as few as will do; the lines fit for more taken out
    // once they fit for fewer, so the count is searched by halves.
    const QString ellipsis = QStringLiteral("...");
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype cut = separator > 0 ? separator : path.size() / 2;
    const auto elided = [&](qsizetype removed) { return path.left(cut - removed) + ellipsis + path.mid(cut); };
    if (Wrap(elided(cut), font, width, maxLines, nullptr)) {
        qsizetype low = 1, high = cut;
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            if (Wrap(elided(mid), font, width, maxLines, nullptr))
                high = mid;
            else
                low = mid + 1;
        }
        Wrap(elided(low), font, width, maxLines, &lines);
        return lines;
    }
    // Even the file name alone is too long: keep as much of its end as fits.
    const auto tail = [&](qsizetype kept) { return ellipsis + path.right(kept); };
    qsizetype low = 0, high = path.size() - cut;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (Wrap(tail(mid), font, width, maxLines, nullptr))
            low = mid;
        else
            high = mid - 1;
    }
    Wrap(tail(low), font, width, maxLines, &lines);
    return lines;
}

void CPathStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    const QFontMetrics fm(font());
    const QRect area = contentsRect();
    int y = area.top() + fm.ascent();
    for (const QString& line : ShownLines()) {
        painter.drawText(area.left(), y, line);
        y += fm.height();
    }
}
