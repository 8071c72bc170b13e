#include "platform/dc/TextInkBox.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>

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
};

// Held small: a score draws few distinct texts, but a long session of
// lyrics and zooms would grow it without end.
constexpr qsizetype kMaxEntries = 4096;

std::atomic<unsigned> g_generation{0};

// One per thread: printing and export may draw off the interface thread.
Measures& Entry(const QFont& font, const QString& text)
{
    thread_local QHash<Key, Measures> entries;
    thread_local unsigned generation = 0;
    const unsigned now = TextMeasuresGeneration();
    if (generation != now) {
        entries.clear();
        generation = now;
    }
    Key key{font, text};
    const auto it = entries.find(key);
    if (it != entries.end())
        return *it;
    if (entries.size() >= kMaxEntries)
        entries.clear();
    return *entries.insert(std::move(key), Measures{});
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

void ForgetTextMeasures() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

unsigned TextMeasuresGeneration() { return g_generation.load(std::memory_order_acquire); }
