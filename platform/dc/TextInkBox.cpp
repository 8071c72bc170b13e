#include "platform/dc/TextInkBox.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <atomic>
#include <optional>

namespace {

struct Key {
    QFont font;
    QString text;
    bool operator==(const Key& other) const { return text == other.text && font == other.font; }
};

size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }

struct Measures {
    std::optional<QRectF> inkBox;
    std::optional<int> advance;
    std::optional<QList<QGlyphRun>> shaped;
};

bool Shapeable(const QFont& font, const QString& text)
{
    if (font.underline() || font.strikeOut() || font.overline())
        return false;
    // Tabs and breaks lay out differently in a layout than in drawText;
    // right-to-left text follows the painter's direction.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph || c.direction() == QChar::DirR ||
            c.direction() == QChar::DirAL || c.direction() == QChar::DirAN)
            return false;
    return true;
}

QList<QGlyphRun> Shape(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    // Relative to the start of the baseline, as drawText places them.
    const qreal ascent = line.ascent();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
        run.setBoundingRect(QRectF());
    }
    return runs;
}

// Held small: a score draws few distinct texts, but a long session of
// lyrics and zooms would grow it without end.
constexpr qsizetype kMaxEntries = 4096;

std::atomic<unsigned> g_generation{0};

// One per thread: printing and export may draw off the interface thread.
Measures& Entry(const QFont& font, const QString& text)
{
    thread_local QHash<Key, Measures> entries;
    thread_local unsigned generation = 0;
    // A drawn text is measured, drawn and shaped in a row: the entry found
    // last answers again without hashing the font (copies of one font, as
    // the device context hands out, compare at once). Only this function
    // changes the table, so the entry stays where it is until then.
    thread_local std::optional<Key> lastKey;
    thread_local Measures* last = nullptr;
    const unsigned now = TextMeasuresGeneration();
    if (generation != now) {
        entries.clear();
        last = nullptr;
        generation = now;
    }
    if (last && font.isCopyOf(lastKey->font) && text == lastKey->text)
        return *last;
    Key key{font, text};
    auto it = entries.find(key);
    if (it == entries.end()) {
        if (entries.size() >= kMaxEntries)
            entries.clear();
        it = entries.insert(key, Measures{});
    }
    lastKey = std::move(key);
    last = &*it;
    return *last;
}

}  // namespace

QRectF TextInkBox(const QFont& font, const QString& text)
{
    Measures& m = Entry(font, text);
    if (!m.inkBox)
        m.inkBox = QFontMetricsF(font).boundingRect(text).adjusted(-2, -2, 2, 2);
    return *m.inkBox;
}

int TextAdvance(const QFont& font, const QString& text)
{
    Measures& m = Entry(font, text);
    if (!m.advance)
        m.advance = QFontMetrics(font).horizontalAdvance(text);
    return *m.advance;
}

const QList<QGlyphRun>* ShapedText(const QFont& font, const QString& text)
{
    if (!Shapeable(font, text))
        return nullptr;
    Measures& m = Entry(font, text);
    if (!m.shaped)
        m.shaped = Shape(font, text);
    return &*m.shaped;
}

void ForgetTextMeasures() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

unsigned TextMeasuresGeneration() { return g_generation.load(std::memory_order_acquire); }
