/*
 * Breaks a document into lines and word-sized runs measured in twips, and draws such a result
 * scaled to a device rectangle. LayOutRichText hands the paragraphs in order to one Formatter,
 * which carries the vertical position from line to line and stops when the page is full. Each
 * paragraph is copied into a Block, broken by QTextLayout and then cut into runs that hold their
 * own text, font and position. Drawing therefore needs only the stored lines and runs, not the
 * document. Runs are stored in line order, and drawing relies on that.
 */
#include "platform/richedit/RichTextLayout.h"

#include "platform/dc/DC.h"
#include "platform/text/Cp1252.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// The negative height asks for the character height without internal leading, at one unit per
// twip: 12 points give -240. Fonts at this size are what make the coordinates of QTextLayout come
// out in twips.
LOGFONT LogFontOf(const RichCharStyle& s)
{
    LOGFONT lf;
    lf.lfHeight = -std::max(1, s.sizeTwips);
    lf.lfWeight = s.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = s.italic;
    lf.lfUnderline = s.underline;
    lf.lfStrikeOut = s.strikeOut;
    lf.lfCharSet = s.charSet;
    lf.lfPitchAndFamily = s.pitchAndFamily;
    lf.lfFaceName = s.face;
    return lf;
}

// The font the layout measures with: the font the facade draws with, at
// the size in twips, unhinted.
QFont LayoutFont(const RichCharStyle& s)
{
    QFont font = CDC::ResolveFont(LogFontOf(s));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Qt::Alignment QtAlignment(RichAlignment a)
{
    switch (a) {
    case RichAlignment::Center: return Qt::AlignHCenter;
    case RichAlignment::Right: return Qt::AlignRight;
    case RichAlignment::Justify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// Start and length count from the beginning of the block's text. The ascent and descent stay 0 for
// text without an offset, and Place reads them only for text with one.
struct StyledRange {
    int start = 0;
    int length = 0;
    RichCharStyle style;
    double ascent = 0;   // of its font, for raised and lowered text
    double descent = 0;
};

// Ranges and formats run in parallel, entry i of both covering the same characters; Tail depends
// on that. The mark font comes from the paragraph's own character format and gives an empty
// paragraph its line height.
struct Block {
    QString text;
    std::vector<StyledRange> ranges;
    QList<QTextLayout::FormatRange> formats;
    QFont markFont;
    RichParaStyle para;
};

// What a document's character format gives the layout, worked out once per
// format of the document.
struct FormatInfo {
    // The style serves the drawing runs, the layout format the line breaking.
    RichCharStyle style;
    QTextCharFormat layoutFormat;
    double ascent = 0;
    double descent = 0;
};

// Caches by Qt's format index, which has meaning only within one document whose formats do not
// change meanwhile. The Formatter therefore owns one cache for a single layout. Returned
// references stay valid as entries are added, since an unordered_map does not move its elements.
class FormatInfos {
public:
    const FormatInfo& Of(const QTextFragment& fragment)
    {
        auto it = m_infos.find(fragment.charFormatIndex());
        if (it != m_infos.end())
            return it->second;
        FormatInfo info;
        info.style = CharStyleOf(fragment.charFormat());
        const QFont font = LayoutFont(info.style);
        info.layoutFormat.setFont(font);
        // Metrics are worked out just for raised or lowered text; for the rest the line's own
        // ascent and descent suffice.
        if (info.style.offsetTwips != 0) {
            const QFontMetricsF metrics(font);
            info.ascent = metrics.ascent();
            info.descent = metrics.descent();
        }
        return m_infos.emplace(fragment.charFormatIndex(), std::move(info)).first->second;
    }

private:
    std::unordered_map<int, FormatInfo> m_infos;
};

Block BlockOf(const QTextBlock& block, FormatInfos& infos)
{
    Block b;
    b.text = block.text();
    b.para = ParaStyleOf(block.blockFormat());
    b.markFont = LayoutFont(CharStyleOf(block.charFormat()));
    // Fragments carry document positions, so the block's start is taken off: in a block at 100, a
    // fragment at 105 starts at 5.
    const int base = block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0)
            continue;
        StyledRange r;
        r.start = fragment.position() - base;
        r.length = fragment.length();
        const FormatInfo& info = infos.Of(fragment);
        r.style = info.style;
        r.ascent = info.ascent;
        r.descent = info.descent;
        QTextLayout::FormatRange format;
        format.start = r.start;
        format.length = r.length;
        format.format = info.layoutFormat;
        b.formats.append(format);
        b.ranges.push_back(std::move(r));
    }
    return b;
}

// The block from a position on, as a block of its own.
Block Tail(const Block& b, int from)
{
    Block t;
    t.text = b.text.mid(from);
    t.para = b.para;
    t.markFont = b.markFont;
    for (size_t i = 0; i < b.ranges.size(); ++i) {
        const StyledRange& r = b.ranges[i];
        // Clips each range to the tail and renumbers it. From position 10, a range covering 6 to
        // 14 becomes start 0, length 4; one that ends at or before 10 is dropped.
        const int start = std::max(r.start, from);
        const int end = r.start + r.length;
        if (start >= end)
            continue;
        StyledRange part = r;
        part.start = start - from;
        part.length = end - start;
        QTextLayout::FormatRange format = b.formats[qsizetype(i)];
        format.start = part.start;
        format.length = part.length;
        t.ranges.push_back(std::move(part));
        t.formats.append(format);
    }
    return t;
}

// Qt measures tab stops from the start of each line; ours are measured from
// the left edge, so each layout gets them moved by its lines' start.
std::unique_ptr<QTextLayout> MakeLayout(const Block& b, int lineStart)
{
    auto layout = std::make_unique<QTextLayout>(b.text, b.markFont);
    layout->setFormats(b.formats);
    QTextOption option;
    option.setUseDesignMetrics(true);
    // Breaks inside a word only when the word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(QtAlignment(b.para.alignment));
    option.setTabStopDistance(kRichDefaultTabTwips);
    QList<QTextOption::Tab> tabs;
    for (const RichTabStop& tab : b.para.tabs) {
        // With lines starting at 360, a stop at 1440 is passed to Qt as 1080. Stops at or left of
        // the line's start cannot be reached and are left out.
        const int position = tab.positionTwips - lineStart;
        if (position <= 0)
            continue;
        switch (tab.kind) {
        case RichTabKind::Center: tabs.append(QTextOption::Tab(position, QTextOption::CenterTab)); break;
        case RichTabKind::Right: tabs.append(QTextOption::Tab(position, QTextOption::RightTab)); break;
        case RichTabKind::Decimal:
            tabs.append(QTextOption::Tab(position, QTextOption::DelimiterTab, QLatin1Char('.')));
            break;
        default: tabs.append(QTextOption::Tab(position, QTextOption::LeftTab)); break;
        }
    }
    option.setTabs(tabs);
    layout->setTextOption(option);
    return layout;
}

// Control characters, tabs among them, and the line separator take up positions and shape the line
// but yield no run.
bool IsUnprinted(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x2028; }

// The ranges that reach into [from, to): they are in order and adjoining.
std::pair<std::vector<StyledRange>::const_iterator, std::vector<StyledRange>::const_iterator>
RangesIn(const Block& b, int from, int to)
{
    // The binary search skips ranges that end at or before the line's start, which spares long
    // paragraphs a full scan for each line. It needs the ranges to be in ascending order.
    const auto first = std::partition_point(b.ranges.begin(), b.ranges.end(),
                                            [&](const StyledRange& r) { return r.start + r.length <= from; });
    auto last = first;
    while (last != b.ranges.end() && last->start < to)
        ++last;
    return {first, last};
}

class Formatter {
public:
    Formatter(int width, int pageHeight) : m_width(width), m_pageHeight(pageHeight) {}

    // False when the page is full.
    bool AddBlock(const QTextBlock& block);
    double Bottom() const { return m_y; }
    std::vector<CRichTextLine> lines;
    std::vector<CRichTextRun> runs;

private:
    // The line is a handle into its QTextLayout, so that layout must outlive every use of this
    // record.
    struct Placed {
        QTextLine line;
        double baseline = 0;
        int index = 0;  // in lines
    };
    // Places the next line of the layout; false when the page is full.
    bool Place(const Block& b, QTextLine line, int x0, std::vector<Placed>& placed);
    void AddRuns(const Block& b, const Placed& p);

    int m_width;
    int m_pageHeight;
    double m_y = 0;
    bool m_full = false;
    FormatInfos m_infos;
};

// Expects a line fresh from createLine, since its text length and metrics exist only once the
// width is set below.
bool Formatter::Place(const Block& b, QTextLine line, int x0, std::vector<Placed>& placed)
{
    // Only the top of the line is tested, so on a page of 32000 a line starting at 31990 is still
    // placed whole. m_full makes later AddBlock calls return at once.
    if (m_y >= m_pageHeight) {
        m_full = true;
        return false;
    }
    // A width of 9000 with a start of 720 and a right indent of 360 leaves 7920. Negative right
    // indents count as zero, and indents wider than the page still leave one twip.
    line.setLineWidth(std::max(1, m_width - x0 - std::max(0, b.para.rightIndent)));
    // Only the horizontal place goes to Qt; the vertical one is kept in m_y and the stored
    // baseline.
    line.setPosition(QPointF(x0, 0));
    double ascent = line.ascent();
    double descent = line.descent();
    const int from = line.textStart();
    const int to = from + line.textLength();
    const auto [firstRange, endRange] = RangesIn(b, from, to);
    for (auto r = firstRange; r != endRange; ++r) {
        if (r->style.offsetTwips == 0)
            continue;
        // Makes room for shifted text: an ascent of 200 raised by 60 needs 260 above the baseline,
        // and text lowered by 60 needs 60 more below it.
        ascent = std::max(ascent, r->ascent + r->style.offsetTwips);
        descent = std::max(descent, r->descent - r->style.offsetTwips);
    }
    // Lines are whole twips high. The small subtraction keeps floating-point noise from adding a
    // twip: 276.0000004 stays 276 instead of becoming 277.
    const double height = std::ceil(ascent + descent + std::max<qreal>(0, line.leading()) - 1e-6);
    placed.push_back({line, m_y + ascent, int(lines.size())});
    lines.push_back({m_y, m_y + height});
    m_y += height;
    return true;
}

// Cuts the line's text where the style changes and then into words, so each run has one font and
// its own horizontal position.
void Formatter::AddRuns(const Block& b, const Placed& p)
{
    const int from = p.line.textStart();
    const int to = from + p.line.textLength();
    const auto [firstRange, endRange] = RangesIn(b, from, to);
    for (auto it = firstRange; it != endRange; ++it) {
        const StyledRange& r = *it;
        const int start = std::max(from, r.start);
        const int end = std::min(to, r.start + r.length);
        if (start >= end)
            continue;
        const LOGFONT font = LogFontOf(r.style);
        int i = start;
        while (i < end) {
            if (IsUnprinted(b.text[i])) {
                ++i;
                continue;
            }
            // One word and the spaces after it; in a symbol font one glyph,
            // as each symbol stands for itself.
            int j = i;
            // "ab  cd" gives the runs "ab  " and "cd"; in a symbol font "ab" gives two. Leading
            // spaces form a run of their own through the second loop. One of the two loops takes
            // at least one character, so the scan cannot stall.
            while (j < end && !IsUnprinted(b.text[j]) && b.text[j] != QLatin1Char(' ') &&
                   (j == i || !r.style.IsSymbol()))
                ++j;
            while (j < end && b.text[j] == QLatin1Char(' '))
                ++j;
            CRichTextRun run;
            run.line = p.index;
            // The position includes the line's start and its alignment, so it counts from the left
            // edge of the text area.
            run.x = p.line.cursorToX(i);
            // Vertical positions grow downwards, so a positive offset is subtracted to raise the
            // text.
            run.baseline = p.baseline - r.style.offsetTwips;
            run.text = b.text.mid(i, j - i);
            run.font = font;
            run.color = r.style.color;
            runs.push_back(std::move(run));
            i = j;
        }
    }
}

// Adds one paragraph: space before, its lines and their runs, space after. Lines placed before the
// page filled up are kept even when this returns false.
bool Formatter::AddBlock(const QTextBlock& block)
{
    if (m_full)
        return false;
    const Block b = BlockOf(block, m_infos);
    const int left = std::max(0, b.para.leftIndent);
    // A hanging indent is a negative first-line value: left 720 with -360 starts the first line at
    // 360. Neither start goes left of the text edge.
    const int firstStart = std::max(0, left + b.para.firstLineIndent);
    // Adds to the space after the previous paragraph; the larger of the two does not absorb the
    // other.
    m_y += b.para.spaceBefore;

    // With a first-line indent and tabs, the first line and the others need
    // their tab stops moved by different amounts: the lines after the first
    // are laid out as a block of their own.
    const bool twoLayouts = firstStart != left && b.text.contains(QLatin1Char('\t'));
    std::unique_ptr<QTextLayout> first = MakeLayout(b, firstStart);
    std::vector<Placed> placed;
    first->beginLayout();
    QTextLine line = first->createLine();
    // An empty paragraph gets a line here too, with the height of its mark font.
    bool room = line.isValid() && Place(b, line, firstStart, placed);
    // When the rest needs its own tab stops, only the first line is taken from this layout.
    if (room && !twoLayouts) {
        while (room && (line = first->createLine()).isValid())
            room = Place(b, line, left, placed);
    }
    first->endLayout();
    for (const Placed& p : placed)
        AddRuns(b, p);

    if (room && twoLayouts && !placed.empty()) {
        // If the first line took 40 of 100 characters, the tail starts at character 40 and all its
        // lines start at the left indent. Nothing is left to do when the first line held the whole
        // text.
        const int taken = placed.front().line.textLength();
        if (taken < b.text.size()) {
            const Block tail = Tail(b, taken);
            std::unique_ptr<QTextLayout> rest = MakeLayout(tail, left);
            std::vector<Placed> placedRest;
            rest->beginLayout();
            while (room && (line = rest->createLine()).isValid())
                room = Place(tail, line, left, placedRest);
            rest->endLayout();
            for (const Placed& p : placedRest)
                AddRuns(tail, p);
        }
    }
    // A paragraph cut off by the page end gets no space after it.
    if (!room)
        return false;
    m_y += b.para.spaceAfter;
    return true;
}

// One byte for each character, its code unchanged, because these are glyph numbers. Going through
// Windows-1252 would alter codes from 0x80 to 0x9F. Characters above 0xFF become a question mark.
std::string SymbolBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (QChar c : text)
        bytes.push_back(c.unicode() < 0x100 ? char(c.unicode()) : '?');
    return bytes;
}

// One character outside Windows-1252 is enough to send the whole run down the UTF-16 path in Draw.
bool InCodePage(const QString& text)
{
    for (QChar c : text)
        if (UnicodeToCp1252(c.unicode()) < 0)
            return false;
    return true;
}

}  // namespace

// The last line may reach past the page, so the height is capped before the margin is added: 500
// gives 520, while 32100 gives 32020.
int CRichTextLayout::MeasuredHeight() const { return std::min(m_height, kRichPageHeight) + kRichHeightMargin; }

// Width and page height are raised to at least 1, so zero or negative input still gives a layout.
CRichTextLayout LayOutRichText(const QTextDocument& document, int widthTwips, int pageHeightTwips)
{
    CRichTextLayout layout;
    layout.m_width = std::max(1, widthTwips);
    Formatter formatter(layout.m_width, std::max(1, pageHeightTwips));
    bool complete = true;
    for (QTextBlock block = document.begin(); block.isValid() && complete; block = block.next())
        complete = formatter.AddBlock(block);
    // Set when a line found no room, not when the text merely ends at or beyond the page's bottom.
    layout.m_truncated = !complete;
    layout.m_height = int(std::ceil(formatter.Bottom() - 1e-6));
    layout.m_lines = std::move(formatter.lines);
    layout.m_runs = std::move(formatter.runs);
    return layout;
}

// The two axes scale separately, so a target of other proportions changes the spacing across and
// the font height down independently. Empty targets and heights draw nothing.
void CRichTextLayout::Draw(CDC& dc, const CRect& target, int heightTwips) const
{
    if (m_width <= 0 || heightTwips <= 0 || target.Width() <= 0 || target.Height() <= 0)
        return;
    const double sx = double(target.Width()) / m_width;
    const double sy = double(target.Height()) / heightTwips;
    size_t fit = 0;
    // Counts the lines that fit whole, with half a twip of tolerance. The first line is drawn even
    // if it is too tall, so a low box still shows something.
    while (fit < m_lines.size() && (fit == 0 || m_lines[fit].bottom <= heightTwips + 0.5))
        ++fit;
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    // Each word starts at its place from the layout, but never before the
    // end of the word before it and its spaces as the device draws them: a
    // hinted screen font can be wider than the unhinted layout, and words
    // placed by the layout alone would then touch.
    int line = -1;
    // INT_MIN stands for no word before this one, so the layout's position wins the comparison
    // below.
    int end = INT_MIN;
    for (const CRichTextRun& run : m_runs) {
        // Runs come in line order, so the first one beyond the fitting lines ends the drawing.
        if (size_t(run.line) >= fit)
            break;
        if (run.line != line) {
            line = run.line;
            end = INT_MIN;
        }
        LOGFONT lf = run.font;
        // A font height of -240 at a scale of 1/15 becomes -16. It is kept from reaching 0, which
        // would ask for a default size.
        lf.lfHeight = -std::max(1, int(std::lround(-run.font.lfHeight * sy)));
        dc.SelectObject(CFont(lf));
        dc.SetTextColor(run.color == kRichAutoColor ? RGB(0, 0, 0) : run.color);
        // If the layout puts a word at 100 but the one before it ended at 103 on the device, it is
        // drawn at 103.
        const int x = std::max(target.left + int(std::lround(run.x * sx)), end);
        const int y = target.top + int(std::lround(run.baseline * sy));
        if (lf.lfCharSet == SYMBOL_CHARSET || InCodePage(run.text)) {
            const std::string bytes = lf.lfCharSet == SYMBOL_CHARSET ? SymbolBytes(run.text) : ToCp1252(run.text);
            dc.TextOut(x, y, bytes);
            // The measured text includes the run's trailing spaces, so the gap before the next
            // word survives.
            end = x + dc.GetTextExtent(bytes).cx;
        } else {
            dc.ExtTextOutW(x, y, 0, nullptr, std::u16string_view(reinterpret_cast<const char16_t*>(run.text.utf16()),
                                                                 size_t(run.text.size())));
            // Measured by the layout: the facade measures single-byte text.
            end = INT_MIN;
        }
    }
    // Gives the caller back its font, text colour, background mode and alignment.
    dc.RestoreDC(saved);
}
