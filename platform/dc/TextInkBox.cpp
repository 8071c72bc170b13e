#include "platform/dc/TextInkBox.h"

#include <QFontMetricsF>
#include <QHash>

namespace {

struct Key {
    QFont font;
    QString text;
    bool operator==(const Key& other) const { return text == other.text && font == other.font; }
};

size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }

// Held small: a score draws few distinct texts, but a long session of
// lyrics and zooms would grow it without end.
constexpr qsizetype kMaxBoxes = 4096;

}  // namespace

QRectF TextInkBox(const QFont& font, const QString& text)
{
    // One per thread: printing and export may draw off the interface thread.
    thread_local QHash<Key, QRectF> boxes;
    Key key{font, text};
    const auto it = boxes.constFind(key);
    if (it != boxes.constEnd())
        return *it;
    if (boxes.size() >= kMaxBoxes)
        boxes.clear();
    const QRectF box = QFontMetricsF(font).boundingRect(text).adjusted(-2, -2, 2, 2);
    boxes.insert(std::move(key), box);
    return box;
}
