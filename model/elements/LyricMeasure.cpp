#include "model/elements/LyricMeasure.h"

#include "model/draw/ViewMapping.h"
#include "model/fonts/FontRecord.h"
#include "platform/dc/DC.h"
#include "platform/dc/TextInkBox.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Heterogeneous lookup: a syllable is looked up by its view, without a copy.
struct TextHash : std::hash<std::string_view> {
    using is_transparent = void;
};

struct MeasureFont {
    LOGFONT lf;
    QImage surface{8, 8, QImage::Format_RGB32};
    std::unique_ptr<CImageDC> dc;
    TEXTMETRIC metrics;
    // A score's lyrics are the same syllables over and over: each distinct
    // text of the font is measured once.
    std::unordered_map<std::string, CSize, TextHash, std::equal_to<>> extents;
    std::unordered_map<std::string, LyricInk, TextHash, std::equal_to<>> inks;
};

// Held small: a long session of lyrics would grow it without end.
constexpr size_t kMaxExtents = 8192;

// A handful of fonts serve a whole score; the most recent one comes first.
constexpr size_t kCacheSize = 8;
std::vector<std::unique_ptr<MeasureFont>> g_cache;
unsigned g_generation = 0;

MeasureFont& MeasuringFont(const CFontRecord& font)
{
    const CViewMapping oneToOne(CViewMapping::kUnitsPerInchAtFullZoom, CViewMapping::kUnitsPerInchAtFullZoom, 0, 0);
    const LOGFONT lf = font.GetGdiLogFont(oneToOne);
    // A font loaded or unloaded may resolve a face differently.
    if (g_generation != TextMeasuresGeneration()) {
        g_cache.clear();
        g_generation = TextMeasuresGeneration();
    }
    for (size_t i = 0; i < g_cache.size(); ++i) {
        if (g_cache[i]->lf == lf) {
            if (i > 0)
                std::rotate(g_cache.begin(), g_cache.begin() + long(i), g_cache.begin() + long(i) + 1);
            return *g_cache.front();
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
    return *g_cache.front();
}

}  // namespace

CSize MeasureLyricText(const CFontRecord& font, std::string_view text)
{
    MeasureFont& measure = MeasuringFont(font);
    if (text.empty())
        return CSize(0, measure.metrics.tmHeight);
    const auto it = measure.extents.find(text);
    if (it != measure.extents.end())
        return it->second;
    if (measure.extents.size() >= kMaxExtents)
        measure.extents.clear();
    const CSize size = measure.dc->GetTextExtent(text);
    measure.extents.emplace(std::string(text), size);
    return size;
}

LyricInk MeasureLyricInk(const CFontRecord& font, std::string_view text)
{
    MeasureFont& measure = MeasuringFont(font);
    if (text.empty())
        return {};
    const auto it = measure.inks.find(text);
    if (it != measure.inks.end())
        return it->second;
    if (measure.inks.size() >= kMaxExtents)
        measure.inks.clear();
    const QFont qfont = CDC::ResolveFont(measure.lf);
    const QString decoded = CDC::DecodeText(text, measure.lf.lfCharSet);
    const QRectF box = TextInkBox(qfont, decoded);
    // The box keeps the pixels anti-aliased edges may touch: the letters
    // themselves start two below its top. Its foot is the font's descent;
    // the letters' own foot is their outline's.
    LyricInk ink;
    if (!box.isEmpty()) {
        ink.rise = std::max(0, int(-box.top()) - 2);
        ink.drop = std::max(0, int(std::ceil(QFontMetricsF(qfont).tightBoundingRect(decoded).bottom())));
    }
    measure.inks.emplace(std::string(text), ink);
    return ink;
}

void GetLyricFontMetrics(const CFontRecord& font, int& ascent, int& height)
{
    const TEXTMETRIC& metrics = MeasuringFont(font).metrics;
    ascent = metrics.tmAscent;
    height = metrics.tmHeight;
}
