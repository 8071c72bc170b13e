/*
 * Converts between the plain style structs, whose lengths are whole twips, and the Qt formats
 * stored in a QTextDocument. Writing a complete style goes through the same change functions as a
 * partial edit, with every field filled in first, so both follow one set of rules. Reading starts
 * from the struct defaults and replaces what the Qt format actually records. The symbol character
 * set follows the music face on both paths, whatever character set came with it. Nothing here
 * keeps state between calls.
 */
#include "platform/richedit/RichTextFormat.h"

#include "platform/text/Cp1252.h"

#include <QBrush>
#include <QFont>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

QStringList Families(const std::string& face) { return QStringList(FromCp1252(face)); }

QTextOption::TabType QtTabType(RichTabKind kind)
{
    switch (kind) {
    case RichTabKind::Center: return QTextOption::CenterTab;
    case RichTabKind::Right: return QTextOption::RightTab;
    case RichTabKind::Decimal: return QTextOption::DelimiterTab;
    default: return QTextOption::LeftTab;
    }
}

RichTabKind TabKindOf(QTextOption::TabType type)
{
    switch (type) {
    case QTextOption::CenterTab: return RichTabKind::Center;
    case QTextOption::RightTab: return RichTabKind::Right;
    case QTextOption::DelimiterTab: return RichTabKind::Decimal;
    default: return RichTabKind::Left;
    }
}

Qt::Alignment QtAlignment(RichAlignment alignment)
{
    switch (alignment) {
    case RichAlignment::Center: return Qt::AlignHCenter;
    case RichAlignment::Right: return Qt::AlignRight;
    case RichAlignment::Justify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// Tests single flags rather than comparing the whole value, so vertical alignment bits do not
// disturb the result. Whatever matches none of the three reads as left.
RichAlignment AlignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return RichAlignment::Center;
    if (alignment & Qt::AlignRight)
        return RichAlignment::Right;
    if (alignment & Qt::AlignJustify)
        return RichAlignment::Justify;
    return RichAlignment::Left;
}

// The division stays fractional: 720 twips give 48 pixels, and 100 give 6.667.
qreal ToReferencePixels(int twips) { return qreal(twips) / kTwipsPerReferencePixel; }
int ToTwips(qreal referencePixels) { return int(std::lround(referencePixels * kTwipsPerReferencePixel)); }

// A point size wins over a pixel size: 10.5 points give 210 twips, 16 pixels give 240. A size that
// is missing, not positive or absurdly large leads to the fallback.
int SizeTwipsOf(const QTextCharFormat& format, int fallback)
{
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        const double points = format.doubleProperty(QTextFormat::FontPointSize);
        // The upper bound keeps the product well inside int, and a tiny positive size still gives
        // one twip.
        if (points > 0 && points < 100000)
            return std::max(1, int(std::lround(points * kTwipsPerPoint)));
    }
    if (format.hasProperty(QTextFormat::FontPixelSize)) {
        const int pixels = format.intProperty(QTextFormat::FontPixelSize);
        if (pixels > 0 && pixels < 100000)
            return pixels * kTwipsPerReferencePixel;
    }
    return fallback;
}

// The strategy is written for ordinary faces too, so that merging this format over music text
// lifts its ban on font merging.
void SetFace(QTextCharFormat& format, const std::string& face, uint8_t charSet)
{
    format.setFontFamilies(Families(face));
    // The music font gives its own glyphs or none.
    format.setFontStyleStrategy(charSet == kRichSymbolCharSet ? QFont::NoFontMerging : QFont::PreferDefault);
}

}  // namespace

// Compares the whole name, so a longer name that merely begins with the music face does not match.
bool IsMusicFace(const std::string& face) { return strcasecmp(face.c_str(), kRichMusicFace) == 0; }

// Fields that are false or zero are set as well. Merged over bold text, a style with bold off
// therefore turns bold off instead of leaving it.
CRichCharFormat CRichCharFormat::All(const RichCharStyle& s)
{
    CRichCharFormat f;
    f.faceName = s.face;
    f.charSet = s.charSet;
    f.pitchAndFamily = s.pitchAndFamily;
    f.sizeTwips = s.sizeTwips;
    f.offsetTwips = s.offsetTwips;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.strikeOut = s.strikeOut;
    f.color = s.color;
    return f;
}

CRichParaFormat CRichParaFormat::All(const RichParaStyle& s)
{
    CRichParaFormat f;
    f.alignment = s.alignment;
    f.leftIndent = s.leftIndent;
    f.rightIndent = s.rightIndent;
    f.firstLineIndent = s.firstLineIndent;
    f.spaceBefore = s.spaceBefore;
    f.spaceAfter = s.spaceAfter;
    f.tabs = s.tabs;
    return f;
}

RichCharStyle CharStyleOf(const QTextCharFormat& format)
{
    RichCharStyle s;
    QString family;
    // The first family of the list names the face; the single-family property counts only when the
    // list is empty.
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        family = families.front();
    else if (format.hasProperty(QTextFormat::FontFamily))
        family = format.property(QTextFormat::FontFamily).toString();
    if (!family.isEmpty()) {
        s.face = ToCp1252(family);
        // The default pitch and family byte describes the default face, so a named face starts
        // from zero until the recorded property below replaces it.
        s.pitchAndFamily = 0;
    }
    s.charSet = uint8_t(format.intProperty(kRichCharSetProperty));
    // Overrides the recorded character set, which may be absent (read as 0) or wrong for music
    // text.
    if (IsMusicFace(s.face))
        s.charSet = kRichSymbolCharSet;
    if (format.hasProperty(kRichPitchFamilyProperty))
        s.pitchAndFamily = uint8_t(format.intProperty(kRichPitchFamilyProperty));
    s.sizeTwips = SizeTwipsOf(format, s.sizeTwips);
    s.offsetTwips = format.intProperty(kRichOffsetProperty);
    // Any weight above normal counts as bold, so intermediate weights come back as plain bold once
    // rewritten.
    s.bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > QFont::Normal;
    s.italic = format.fontItalic();
    s.underline = format.fontUnderline();
    s.strikeOut = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush brush = format.foreground();
        // A brush without a style is how CharFormatChange records the automatic colour, so the
        // default kRichAutoColor stays in place.
        if (brush.style() != Qt::NoBrush) {
            const QColor c = brush.color();
            s.color = RGB(c.red(), c.green(), c.blue());
        }
    }
    return s;
}

QTextCharFormat CharFormatOf(const RichCharStyle& s) { return CharFormatChange(CRichCharFormat::All(s)); }

QTextCharFormat CharFormatChange(const CRichCharFormat& c)
{
    QTextCharFormat f;
    if (c.faceName) {
        // A new face without a character set gets 0 instead of keeping the old one; otherwise text
        // changed from the music font to an ordinary face would still count as symbols.
        const uint8_t charSet = IsMusicFace(*c.faceName) ? kRichSymbolCharSet : c.charSet.value_or(0);
        SetFace(f, *c.faceName, charSet);
        f.setProperty(kRichCharSetProperty, int(charSet));
    } else if (c.charSet) {
        f.setProperty(kRichCharSetProperty, int(*c.charSet));
        f.setFontStyleStrategy(*c.charSet == kRichSymbolCharSet ? QFont::NoFontMerging : QFont::PreferDefault);
    }
    if (c.pitchAndFamily)
        f.setProperty(kRichPitchFamilyProperty, int(*c.pitchAndFamily));
    // Qt needs a size above zero, hence at least one twip. 210 twips become 10.5 points.
    if (c.sizeTwips)
        f.setFontPointSize(qreal(std::max(1, *c.sizeTwips)) / kTwipsPerPoint);
    if (c.offsetTwips)
        f.setProperty(kRichOffsetProperty, *c.offsetTwips);
    if (c.bold)
        f.setFontWeight(*c.bold ? QFont::Bold : QFont::Normal);
    if (c.italic)
        f.setFontItalic(*c.italic);
    if (c.underline)
        f.setFontUnderline(*c.underline);
    if (c.strikeOut)
        f.setFontStrikeOut(*c.strikeOut);
    if (c.color) {
        // The empty brush is written out because a merge replaces only properties present in the
        // new format; leaving it out would keep the old colour.
        if (*c.color == kRichAutoColor)
            f.setForeground(QBrush(Qt::NoBrush));
        else
            f.setForeground(QColor(GetRValue(*c.color), GetGValue(*c.color), GetBValue(*c.color)));
    }
    // Set on every change, whatever its fields, to match the default font PrepareRichDocument
    // gives the document.
    f.setFontKerning(false);
    f.setFontHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Follows the rules of CharFormatChange on a plain struct: a face without a character set resets
// it to 0, the music face forces the symbol set, and the size is at least one twip. A change to
// one function belongs in the other too, or a tracked style and the document's text drift apart.
RichCharStyle Applied(RichCharStyle s, const CRichCharFormat& c)
{
    if (c.faceName) {
        s.face = *c.faceName;
        s.charSet = c.charSet.value_or(0);
    } else if (c.charSet) {
        s.charSet = *c.charSet;
    }
    if (IsMusicFace(s.face))
        s.charSet = kRichSymbolCharSet;
    if (c.pitchAndFamily)
        s.pitchAndFamily = *c.pitchAndFamily;
    if (c.sizeTwips)
        s.sizeTwips = std::max(1, *c.sizeTwips);
    if (c.offsetTwips)
        s.offsetTwips = *c.offsetTwips;
    if (c.bold)
        s.bold = *c.bold;
    if (c.italic)
        s.italic = *c.italic;
    if (c.underline)
        s.underline = *c.underline;
    if (c.strikeOut)
        s.strikeOut = *c.strikeOut;
    if (c.color)
        s.color = *c.color;
    return s;
}

RichParaStyle ParaStyleOf(const QTextBlockFormat& format)
{
    RichParaStyle s;
    s.alignment = AlignmentOf(format.alignment());
    s.leftIndent = ToTwips(format.leftMargin());
    s.rightIndent = ToTwips(format.rightMargin());
    s.firstLineIndent = ToTwips(format.textIndent());
    s.spaceBefore = ToTwips(format.topMargin());
    s.spaceAfter = ToTwips(format.bottomMargin());
    std::vector<RichTabStop> tabs;
    for (const QTextOption::Tab& tab : format.tabPositions())
        tabs.push_back({ToTwips(tab.position), TabKindOf(tab.type)});
    // The document may hold stops in any order or twice at one place, while RichParaStyle promises
    // ascending ones.
    s.tabs = NormalizedTabs(std::move(tabs));
    return s;
}

QTextBlockFormat BlockFormatOf(const RichParaStyle& s) { return BlockFormatChange(CRichParaFormat::All(s)); }

QTextBlockFormat BlockFormatChange(const CRichParaFormat& c)
{
    QTextBlockFormat f;
    if (c.alignment)
        f.setAlignment(QtAlignment(*c.alignment));
    if (c.leftIndent)
        f.setLeftMargin(ToReferencePixels(*c.leftIndent));
    if (c.rightIndent)
        f.setRightMargin(ToReferencePixels(*c.rightIndent));
    if (c.firstLineIndent)
        f.setTextIndent(ToReferencePixels(*c.firstLineIndent));
    if (c.spaceBefore)
        f.setTopMargin(ToReferencePixels(*c.spaceBefore));
    if (c.spaceAfter)
        f.setBottomMargin(ToReferencePixels(*c.spaceAfter));
    // A list that is set but empty still writes the property, so a merge removes the paragraph's
    // stops; an unset field leaves them alone.
    if (c.tabs) {
        QList<QTextOption::Tab> tabs;
        for (const RichTabStop& tab : NormalizedTabs(*c.tabs))
            tabs.append(QTextOption::Tab(ToReferencePixels(tab.positionTwips), QtTabType(tab.kind)));
        f.setTabPositions(tabs);
    }
    return f;
}

std::vector<RichTabStop> NormalizedTabs(std::vector<RichTabStop> tabs)
{
    // The sort must be stable for the rule below: stops left 720, right 360, centre 720 become
    // right 360, centre 720, because equal positions keep the order they were given in.
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const RichTabStop& a, const RichTabStop& b) { return a.positionTwips < b.positionTwips; });
    // The last stop set at a position wins.
    std::vector<RichTabStop> out;
    for (const RichTabStop& tab : tabs) {
        if (!out.empty() && out.back().positionTwips == tab.positionTwips)
            out.back() = tab;
        else
            out.push_back(tab);
    }
    // Cut after duplicates are gone, so they use up no places; the stops farthest to the right are
    // lost.
    if (out.size() > kRichMaxTabs)
        out.resize(kRichMaxTabs);
    return out;
}

// The default size must be positive, as it goes to Qt unchecked; 240 twips give 12 points. The
// default tab interval becomes 48 reference pixels.
void PrepareRichDocument(QTextDocument& document, const RichCharStyle& defaultStyle)
{
    document.setDocumentMargin(0);
    document.setUseDesignMetrics(true);
    QFont font(FromCp1252(defaultStyle.face));
    font.setPointSizeF(qreal(defaultStyle.sizeTwips) / kTwipsPerPoint);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(ToReferencePixels(kRichDefaultTabTwips));
    document.setDefaultTextOption(option);
}
