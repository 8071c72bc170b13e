#pragma once
// How formatted text is held in a QTextDocument, and the format values the
// rich-edit control reads and sets on a selection.
//
// Character formats: the face (FontFamilies), the size in points (half a
// point is the RTF step; the layout works in twips = points x 20), bold,
// italic, underline, strike-out, the colour (no foreground brush: the
// default text colour), and three properties of our own: the character set
// and the pitch-and-family byte the font table records, and the vertical
// offset in twips. A font of the symbol character set (the music font) holds
// its glyph codes as the Latin-1 characters of the same value, as the
// program's music-font text does.
//
// Paragraph formats: alignment; indents, spacing and tab stops held in
// pixels of a 96-dpi reference (one pixel is 15 twips), so that a QTextEdit
// showing the document shows it at its natural size. Tab stops are measured
// from the left edge of the text, not from the indent.
#include "platform/Color.h"

#include <QTextFormat>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QTextCursor;
class QTextDocument;

// The page the layout formats into, in twips: text below it is neither
// measured nor drawn.
constexpr int kRichPageHeight = 32000;
// What a measured height adds to the formatted text.
constexpr int kRichHeightMargin = 20;
constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerReferencePixel = 15;
// RTF's default tab interval.
constexpr int kRichDefaultTabTwips = 720;
// The colour value for "the default text colour".
constexpr COLORREF kRichAutoColor = 0xFFFFFFFF;
constexpr uint8_t kRichSymbolCharSet = 2;
// The program's music font: its glyph codes are bytes even when a font
// table forgets the symbol character set.
inline constexpr const char* kRichMusicFace = "Melvora3";

// Our own properties of a character format.
enum RichTextProperty {
    kRichCharSetProperty = QTextFormat::UserProperty + 0x52,
    kRichPitchFamilyProperty,
    kRichOffsetProperty,  // twips, positive raises
};

// The complete format of a run of text, every value resolved. The defaults
// are the control's default format.
struct RichCharStyle {
    std::string face = "Times New Roman";  // Windows-1252
    uint8_t charSet = 0;
    uint8_t pitchAndFamily = 0x12;  // roman, variable pitch
    int sizeTwips = 240;
    int offsetTwips = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    COLORREF color = kRichAutoColor;

    bool IsSymbol() const { return charSet == kRichSymbolCharSet; }
    friend bool operator==(const RichCharStyle&, const RichCharStyle&) = default;
};

enum class RichAlignment { Left, Center, Right, Justify };
enum class RichTabKind { Left, Center, Right, Decimal };

struct RichTabStop {
    int positionTwips = 0;  // from the left edge of the text
    RichTabKind kind = RichTabKind::Left;
    friend bool operator==(const RichTabStop&, const RichTabStop&) = default;
};

// The complete format of a paragraph; lengths in twips.
struct RichParaStyle {
    RichAlignment alignment = RichAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;  // relative to the left indent
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<RichTabStop> tabs;  // ascending
    friend bool operator==(const RichParaStyle&, const RichParaStyle&) = default;
};

// A character format as a selection shows it and as a setter applies it: a
// field is set when the whole selection agrees on it (reading), or when it
// is to change (writing); the others are left alone.
struct CRichCharFormat {
    std::optional<std::string> faceName;  // Windows-1252
    std::optional<uint8_t> charSet;
    std::optional<uint8_t> pitchAndFamily;
    std::optional<int> sizeTwips;
    std::optional<int> offsetTwips;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<COLORREF> color;  // kRichAutoColor: the default colour

    static CRichCharFormat All(const RichCharStyle& style);
    friend bool operator==(const CRichCharFormat&, const CRichCharFormat&) = default;
};

struct CRichParaFormat {
    std::optional<RichAlignment> alignment;
    std::optional<int> leftIndent;
    std::optional<int> rightIndent;
    std::optional<int> firstLineIndent;
    std::optional<int> spaceBefore;
    std::optional<int> spaceAfter;
    std::optional<std::vector<RichTabStop>> tabs;

    static CRichParaFormat All(const RichParaStyle& style);
    friend bool operator==(const CRichParaFormat&, const CRichParaFormat&) = default;
};

// Character formats.
RichCharStyle CharStyleOf(const QTextCharFormat& format);
// A character format holding every property of the style.
QTextCharFormat CharFormatOf(const RichCharStyle& style);
// A character format holding only the fields set in change, for merging.
QTextCharFormat CharFormatChange(const CRichCharFormat& change);
RichCharStyle Applied(RichCharStyle style, const CRichCharFormat& change);
// Whether a face is the program's music font (case-insensitive).
bool IsMusicFace(const std::string& face);

// Paragraph formats.
RichParaStyle ParaStyleOf(const QTextBlockFormat& format);
QTextBlockFormat BlockFormatOf(const RichParaStyle& style);
QTextBlockFormat BlockFormatChange(const CRichParaFormat& change);
// Tab stops in order of position, each position once, at most kRichMaxTabs.
constexpr size_t kRichMaxTabs = 32;
std::vector<RichTabStop> NormalizedTabs(std::vector<RichTabStop> tabs);

// The document's settings for formatted text: the default font of text
// without properties, no document margin, design metrics.
void PrepareRichDocument(QTextDocument& document, const RichCharStyle& defaultStyle);
