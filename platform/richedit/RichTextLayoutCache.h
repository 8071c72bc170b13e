#pragma once
// Layouts of RTF texts kept by their bytes and width, so that a text field
// drawn again (every repaint, every page of a print) is not read and laid
// out again. The least recently used layouts go first once the cache is
// full. For the user-interface thread only.
#include "platform/richedit/RichTextLayout.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CRichTextLayoutCache {
public:
    explicit CRichTextLayoutCache(size_t capacity = 256);

    // The layout of the RTF at the width in twips, made on first use.
    std::shared_ptr<const CRichTextLayout> Get(std::string_view rtf, int widthTwips);
    // Drops every layout (for example when the fonts change).
    void Clear();
    size_t Size() const { return m_entries.size(); }

    // The measured height (see CRichTextLayout::MeasuredHeight).
    int MeasureHeight(std::string_view rtf, int widthTwips) { return Get(rtf, widthTwips)->MeasuredHeight(); }

private:
    struct Entry {
        std::string rtf;
        int width = 0;
        size_t hash = 0;
        std::shared_ptr<const CRichTextLayout> layout;
    };
    static size_t HashOf(std::string_view rtf, int width);

    size_t m_capacity;
    std::list<Entry> m_entries;  // most recently used first
    std::unordered_multimap<size_t, std::list<Entry>::iterator> m_index;
};

// The program's cache of text-field layouts.
CRichTextLayoutCache& RichTextLayouts();
