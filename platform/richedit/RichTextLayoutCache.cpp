/*
 * Serves laid-out RTF from memory: Get either finds the entry with the same bytes and width or
 * reads the text, lays it out and stores the result. The list owns the entries in order of use and
 * the index maps hashes to list iterators, so the two must change together.
 */
#include "platform/richedit/RichTextLayoutCache.h"

#include "platform/richedit/RichTextFormat.h"
#include "platform/richedit/RtfReader.h"

#include <QTextDocument>

#include <functional>

CRichTextLayoutCache::CRichTextLayoutCache(size_t capacity) : m_capacity(capacity < 1 ? 1 : capacity) {}

size_t CRichTextLayoutCache::HashOf(std::string_view rtf, int width)
{
    return std::hash<std::string_view>()(rtf) ^ (std::hash<int>()(width) * 0x9E3779B97F4A7C15ull);
}

std::shared_ptr<const CRichTextLayout> CRichTextLayoutCache::Get(std::string_view rtf, int widthTwips)
{
    const size_t hash = HashOf(rtf, widthTwips);
    auto [from, to] = m_index.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        const auto entry = it->second;
        // Different texts may share a hash, so the width and the bytes decide.
        if (entry->width == widthTwips && entry->rtf == rtf) {
            // Splicing moves the node without copying it, so the iterator in the index stays
            // valid.
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return entry->layout;
        }
    }

    QTextDocument document;
    PrepareRichDocument(document, RichCharStyle());
    ReadRtf(rtf, document);
    auto layout = std::make_shared<const CRichTextLayout>(LayOutRichText(document, widthTwips));

    if (m_entries.size() >= m_capacity) {
        const auto last = std::prev(m_entries.end());
        // Other entries may share the hash, so only the index item for this node goes, before the
        // node itself.
        auto [lf, lt] = m_index.equal_range(last->hash);
        for (auto it = lf; it != lt; ++it)
            if (it->second == last) {
                m_index.erase(it);
                break;
            }
        m_entries.erase(last);
    }
    m_entries.push_front(Entry{std::string(rtf), widthTwips, hash, layout});
    m_index.emplace(hash, m_entries.begin());
    return layout;
}

void CRichTextLayoutCache::Clear()
{
    m_index.clear();
    m_entries.clear();
}

CRichTextLayoutCache& RichTextLayouts()
{
    static CRichTextLayoutCache cache;
    return cache;
}
