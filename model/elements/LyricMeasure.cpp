#include "model/elements/LyricMeasure.h"

#include "model/draw/ViewMapping.h"
#include "model/fonts/FontRecord.h"
#include "platform/dc/DC.h"

#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct MeasureFont {
    LOGFONT lf;
    QImage surface{8, 8, QImage::Format_RGB32};
    std::unique_ptr<CImageDC> dc;
    TEXTMETRIC metrics;
};

// A handful of fonts serve a whole score; the most recent one comes first.
constexpr size_t kCacheSize = 8;
std::vector<std::unique_ptr<MeasureFont>> g_cache;

CDC& MeasuringContext(const CFontRecord& font, const TEXTMETRIC** metrics)
{
    const CViewMapping oneToOne(CViewMapping::kUnitsPerInchAtFullZoom, CViewMapping::kUnitsPerInchAtFullZoom, 0, 0);
    const LOGFONT lf = font.GetGdiLogFont(oneToOne);
    for (size_t i = 0; i < g_cache.size(); ++i) {
        if (g_cache[i]->lf == lf) {
            if (i > 0)
                std::rotate(g_cache.begin(), g_cache.begin() + long(i), g_cache.begin() + long(i) + 1);
            *metrics = &g_cache.front()->metrics;
            return *g_cache.front()->dc;
        }
    }
    auto entry = std::make_unique<MeasureFont>();
    entry->lf = lf;
    entry->dc = std::make_unique<CImageDC>(entry->surface);
    entry->dc->SelectObject(CFont(lf));
    entry->dc->GetTextMetrics(entry->metrics);
    if (g_cache.size() >= kCacheSize)
        g_cache.pop_back();
    g_cache.insert(g_cache.begin(), std::move(entry));
    *metrics = &g_cache.front()->metrics;
    return *g_cache.front()->dc;
}

}  // namespace

CSize MeasureLyricText(const CFontRecord& font, std::string_view text)
{
    const TEXTMETRIC* metrics = nullptr;
    CDC& dc = MeasuringContext(font, &metrics);
    if (text.empty())
        return CSize(0, metrics->tmHeight);
    return dc.GetTextExtent(text);
}

void GetLyricFontMetrics(const CFontRecord& font, int& ascent, int& height)
{
    const TEXTMETRIC* metrics = nullptr;
    MeasuringContext(font, &metrics);
    ascent = metrics->tmAscent;
    height = metrics->tmHeight;
}
