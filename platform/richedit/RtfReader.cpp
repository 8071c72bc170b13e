/*
 * Turns RTF, or plain text when the RTF signature is absent, into blocks and formatted runs of a
 * QTextDocument. ReadRtf clears the document and, for RTF, runs the parser in two passes. Parse
 * walks the bytes once, keeps the formatting of the open groups on a stack and collects paragraphs
 * of runs beside the font and colour tables. Build then resolves font and colour numbers through
 * the finished tables and writes everything through one cursor, so it must come after Parse.
 */
#include "platform/richedit/RtfReader.h"

#include "platform/richedit/RichTextFormat.h"
#include "platform/text/Cp1252.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxFonts = 1024;
constexpr size_t kMaxColors = 1024;
constexpr int kMaxFaceChars = 31;
constexpr size_t kMaxWordLetters = 32;
constexpr int kMaxUnicodeSkip = 16;
// Lengths beyond this many twips (22 inches) are clamped.
constexpr int kMaxTwips = 31680;
// Font sizes in half points: 1 to 1638 points.
constexpr int kMaxHalfPoints = 3276;

// The defaulted comparison covers every field. Char uses it to decide whether text joins the last
// run and Build to find a format already made, so a field added here takes part in both.
struct CharState {
    int font = -1;  // -1: the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int color = 0;
    int offsetHalfPoints = 0;
    friend bool operator==(const CharState&, const CharState&) = default;
};

struct ParaState {
    RichAlignment alignment = RichAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<RichTabStop> tabs;
    RichTabKind nextTabKind = RichTabKind::Left;
};

enum class Destination { Text, Skip, FontTable, ColorTable };

// What an opening brace saves and the matching closing brace brings back. The destination is part
// of it, so skipping ends with the group that asked for it.
struct GroupState {
    CharState ch;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;  // \uc
};

struct FontEntry {
    std::string name;  // Windows-1252
    uint8_t charSet = 0;
    // Pitch from \fprq in the low bits, family in the high four bits, as in LOGFONT: \froman\fprq2
    // gives 0x10 | 2 = 0x12.
    uint8_t pitchAndFamily = 0;
    bool nameDone = false;
};

// Text as read: bytes keep their value (U+0000-U+00FF) and are decoded
// once the font table is complete, as a table may follow the text.
struct Run {
    CharState ch;
    QString text;
    // One flag for each UTF-16 unit of text, true for a byte still to be decoded. The two must
    // grow together, since Decoded indexes both with the same position.
    std::vector<bool> fromByte;
};

struct Paragraph {
    ParaState para;
    CharState mark;
    std::vector<Run> runs;
    bool HasText() const { return !runs.empty(); }
};

int Clamp(long long v, int lo, int hi) { return int(std::clamp<long long>(v, lo, hi)); }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose content the program does not show.
bool IsSkippedDestination(std::string_view w)
{
    // The array's size must match the list: a larger one would be filled up with empty names.
    // \fldinst is listed and \fldrslt is not, so a field shows its result and not its instruction.
    static constexpr std::array<std::string_view, 44> kSkipped = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "fldinst",
        "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "datastore", "latentstyles", "filetbl", "pgdsctbl", "shp", "shpinst",
        "nonshppict", "bkmkstart", "bkmkend", "xe", "tc", "txe", "ftnsep", "ftnsepc", "ftncn",
        "aftnsep", "aftnsepc", "aftncn", "comment"};
    return std::find(kSkipped.begin(), kSkipped.end(), w) != kSkipped.end();
}

// Named characters.
std::optional<char16_t> NamedCharacter(std::string_view w)
{
    struct Named {
        std::string_view word;
        char16_t ch;
    };
    static constexpr Named kNamed[] = {
        {"emdash", 0x2014}, {"endash", 0x2013},    {"emspace", 0x2003},   {"enspace", 0x2002},
        {"qmspace", 0x2005}, {"bullet", 0x2022},   {"lquote", 0x2018},    {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    };
    for (const Named& n : kNamed)
        if (n.word == w)
            return n.ch;
    return std::nullopt;
}

class RtfParser {
public:
    explicit RtfParser(std::string_view in) : m_in(in) {}

    void Parse();
    void Build(QTextDocument& document) const;

private:
    // Lexing.
    void ControlWord();
    void ControlSymbol(char c);
    void OpenGroup();
    bool CloseGroup();
    void Word(std::string_view word, bool hasParam, long long param);
    void TextWord(std::string_view word, bool hasParam, long long param);
    void SkipBinary(long long count);

    // Content.
    void Byte(uint8_t b);
    void Char(char16_t c, bool fromByte = false);
    void EndParagraph();
    void FontTableByte(uint8_t b);
    void ColorTableByte(uint8_t b);
    // The font a character state draws with: its own, else the default.
    const FontEntry* FontOf(const CharState& ch) const;
    FontEntry* FontAt(int number);
    void ParaChanged() { ++m_paraVersion; }

    RichCharStyle StyleOf(const CharState& ch) const;

    // The input is not copied, so it must stay alive until Parse is done.
    std::string_view m_in;
    size_t m_pos = 0;
    std::vector<GroupState> m_stack;
    GroupState m_cur;
    int m_excessDepth = 0;  // groups nested beyond the limit, skipped whole
    int m_pendingSkip = 0;  // \uc fallback characters still to skip
    bool m_done = false;

    std::map<int, FontEntry> m_fonts;
    int m_fontEntry = -1;  // the entry the font table is filling
    int m_defaultFont = 0;
    std::vector<std::optional<COLORREF>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    std::vector<Paragraph> m_paragraphs;
    Paragraph m_pending;
    // Counts changes to the paragraph state, so that Char copies it, tab list included, only when
    // it may have changed and not for every character.
    unsigned m_paraVersion = 0;
    unsigned m_pendingVersion = ~0u;
};

void RtfParser::Parse()
{
    const size_t n = m_in.size();
    while (m_pos < n && !m_done) {
        const char c = m_in[m_pos];
        if (c == '{') {
            ++m_pos;
            m_pendingSkip = 0;
            OpenGroup();
        } else if (c == '}') {
            ++m_pos;
            m_pendingSkip = 0;
            if (!CloseGroup())
                m_done = true;
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos >= n)
                break;
            if (IsLetter(m_in[m_pos]))
                ControlWord();
            else
                ControlSymbol(m_in[m_pos++]);
        } else {
            ++m_pos;
            // Raw line breaks only lay out the RTF source: they are no text and do not count as
            // fallback characters.
            if (c == '\r' || c == '\n' || c == '\0')
                continue;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                continue;
            }
            Byte(uint8_t(c));
        }
    }
    // The final paragraph mark of a stream belongs to the document's last
    // paragraph; an empty paragraph after it is no paragraph.
    if (m_pending.HasText() || m_paragraphs.empty()) {
        Paragraph last = std::move(m_pending);
        if (last.HasText()) {
            // Closing braces may already have restored an outer state in m_cur, so the last run's
            // state serves as the mark; the paragraph state was copied by Char.
            last.mark = last.runs.back().ch;
        } else {
            last.para = m_cur.para;
            last.mark = m_cur.ch;
        }
        m_paragraphs.push_back(std::move(last));
    }
}

// Called with m_pos on the first letter. Reads the letters, an optional signed number and one
// space that only ends the word, so \b1 x leaves just x as text.
void RtfParser::ControlWord()
{
    const size_t n = m_in.size();
    const size_t start = m_pos;
    while (m_pos < n && IsLetter(m_in[m_pos]))
        ++m_pos;
    const std::string_view word = m_in.substr(start, std::min(m_pos - start, kMaxWordLetters));
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    if (m_pos < n && m_in[m_pos] == '-' && m_pos + 1 < n && IsDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < n && IsDigit(m_in[m_pos])) {
        hasParam = true;
        // Saturates: the values are clamped where they are used.
        if (param < 100000000000LL)
            param = param * 10 + (m_in[m_pos] - '0');
        ++m_pos;
    }
    // The number has stayed below 10^12, so negating it here and adding 65536 later cannot
    // overflow.
    if (negative)
        param = -param;
    if (m_pos < n && m_in[m_pos] == ' ')
        ++m_pos;
    // Comes before the fallback check: the binary bytes may contain braces or backslashes and must
    // be jumped over in any state.
    if (word == "bin") {
        SkipBinary(hasParam ? param : 0);
        return;
    }
    // A whole control word counts as one fallback character.
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    Word(word, hasParam, param);
}

void RtfParser::ControlSymbol(char c)
{
    if (c == '\'') {
        // \'e9 gives 14 * 16 + 9 = 233. Without two valid digits nothing more is consumed, and
        // what follows the quote is read as ordinary input.
        int value = -1;
        if (m_pos + 1 < m_in.size()) {
            const int hi = HexValue(m_in[m_pos]);
            const int lo = HexValue(m_in[m_pos + 1]);
            if (hi >= 0 && lo >= 0) {
                value = hi * 16 + lo;
                m_pos += 2;
            }
        }
        // The digits are consumed first, so that a skipped \'hh counts as one character and leaves
        // no digits behind as text.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (value >= 0)
            Byte(uint8_t(value));
        return;
    }
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    if (m_excessDepth > 0 || m_cur.destination == Destination::Skip)
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}': Byte(uint8_t(c)); break;
    case '~': Char(0x00A0); break;
    case '_': Char(0x2011); break;
    case '*': m_cur.destination = Destination::Skip; break;
    // A backslash before a line break acts like \par. With CR LF the CR ends the paragraph and
    // Parse drops the LF.
    case '\r':
    case '\n':
        if (m_cur.destination == Destination::Text)
            EndParagraph();
        break;
    default: break;  // \- optional hyphen, \| \: and the rest show nothing
    }
}

// The new group starts with a copy of the outer state, destination included. Past the depth limit
// only a counter runs, so that closing braces still match their opening ones.
void RtfParser::OpenGroup()
{
    if (m_excessDepth > 0 || int(m_stack.size()) >= kRtfMaxGroupDepth) {
        ++m_excessDepth;
        return;
    }
    m_stack.push_back(m_cur);
}

// Returns false when the outermost group has closed or there was none to close, which makes Parse
// ignore the rest.
bool RtfParser::CloseGroup()
{
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return true;
    }
    if (m_stack.empty())
        return false;
    const Destination closed = m_cur.destination;
    m_cur = std::move(m_stack.back());
    m_stack.pop_back();
    // Fonts usually sit in groups of their own inside the table, so the current entry is forgotten
    // only on leaving the table itself.
    if (closed == Destination::FontTable && m_cur.destination != Destination::FontTable)
        m_fontEntry = -1;
    ParaChanged();
    return !m_stack.empty();
}

// A negative count moves nothing and one beyond the input stops at its end, so m_pos never passes
// the size.
void RtfParser::SkipBinary(long long count)
{
    const size_t left = m_in.size() - m_pos;
    m_pos += size_t(std::clamp<long long>(count, 0, (long long)left));
}

// Sends a word to the table being filled or to TextWord. \deff and the skipped destinations are
// checked first, as they work the same in text and in both tables.
void RtfParser::Word(std::string_view w, bool hasParam, long long param)
{
    if (m_excessDepth > 0 || m_cur.destination == Destination::Skip)
        return;
    if (w == "deff") {
        m_defaultFont = Clamp(param, -1, 1 << 30);
        return;
    }
    if (IsSkippedDestination(w)) {
        m_cur.destination = Destination::Skip;
        return;
    }
    switch (m_cur.destination) {
    case Destination::FontTable:
        // Starts or reopens an entry that the following words fill. Before the first \f, or for a
        // new number in a full table, FontAt gives null and those words are dropped.
        if (w == "f") {
            m_fontEntry = Clamp(param, -1, 1 << 30);
            FontAt(m_fontEntry);
        } else if (FontEntry* font = FontAt(m_fontEntry)) {
            if (w == "fcharset")
                font->charSet = uint8_t(Clamp(param, 0, 255));
            else if (w == "fprq")
                font->pitchAndFamily = uint8_t((font->pitchAndFamily & 0xF0) | Clamp(param, 0, 3));
            else if (w == "fnil" || w == "ftech" || w == "fbidi")
                font->pitchAndFamily &= 0x0F;
            else if (w == "froman")
                font->pitchAndFamily = uint8_t((font->pitchAndFamily & 0x0F) | 0x10);
            else if (w == "fswiss")
                font->pitchAndFamily = uint8_t((font->pitchAndFamily & 0x0F) | 0x20);
            else if (w == "fmodern")
                font->pitchAndFamily = uint8_t((font->pitchAndFamily & 0x0F) | 0x30);
            else if (w == "fscript")
                font->pitchAndFamily = uint8_t((font->pitchAndFamily & 0x0F) | 0x40);
            else if (w == "fdecor")
                font->pitchAndFamily = uint8_t((font->pitchAndFamily & 0x0F) | 0x50);
            else if (w == "u" && hasParam) {
                // A negative value is the signed 16-bit form, so 65536 is added. The face name
                // holds Windows-1252 bytes; a character outside that set becomes a question mark.
                const int byte = UnicodeToCp1252(char32_t(param < 0 ? Clamp(param + 65536, 0, 0xFFFF)
                                                                    : Clamp(param, 0, 0xFFFF)));
                FontTableByte(uint8_t(byte < 0 ? '?' : byte));
                m_pendingSkip = m_cur.unicodeSkip;
            }
        }
        return;
    case Destination::ColorTable:
        if (w == "red")
            m_red = Clamp(param, 0, 255), m_colorGiven = true;
        else if (w == "green")
            m_green = Clamp(param, 0, 255), m_colorGiven = true;
        else if (w == "blue")
            m_blue = Clamp(param, 0, 255), m_colorGiven = true;
        return;
    default: TextWord(w, hasParam, param); return;
    }
}

void RtfParser::TextWord(std::string_view w, bool hasParam, long long param)
{
    CharState& ch = m_cur.ch;
    ParaState& para = m_cur.para;
    const bool on = !hasParam || param != 0;
    if (w == "fonttbl") {
        m_cur.destination = Destination::FontTable;
        m_fontEntry = -1;
    } else if (w == "colortbl") {
        m_cur.destination = Destination::ColorTable;
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
        EndParagraph();
    } else if (w == "line") {
        Char(0x2028);
    } else if (w == "tab" || w == "cell") {
        Char(u'\t');
    } else if (w == "u") {
        if (!hasParam)
            return;
        // A signed 16-bit value; anything else is not a character and
        // leaves its fallback to be read.
        long long v = param < 0 ? param + 65536 : param;
        if (v < 0 || v > 0xFFFF)
            return;
        Char(char16_t(v));
        m_pendingSkip = m_cur.unicodeSkip;
    } else if (w == "uc") {
        m_cur.unicodeSkip = Clamp(param, 0, kMaxUnicodeSkip);
    } else if (w == "plain") {
        ch = CharState();
    } else if (w == "pard") {
        para = ParaState();
        ParaChanged();
    } else if (w == "f") {
        ch.font = Clamp(param, -1, 1 << 30);
    } else if (w == "fs") {
        ch.halfPoints = hasParam ? Clamp(param, 1, kMaxHalfPoints) : 24;
    } else if (w == "b") {
        ch.bold = on;
    } else if (w == "i") {
        ch.italic = on;
    } else if (w == "ul") {
        ch.underline = on;
    } else if (w == "ulnone") {
        ch.underline = false;
    } else if (w.size() > 2 && w.substr(0, 2) == "ul" && w != "ulc") {
        ch.underline = on;  // the underline styles: dotted, double, word...
    } else if (w == "strike") {
        ch.strikeOut = on;
    } else if (w == "cf") {
        ch.color = Clamp(param, 0, int(kMaxColors));
    } else if (w == "up") {
        ch.offsetHalfPoints = hasParam ? Clamp(param, -kMaxHalfPoints, kMaxHalfPoints) : 6;
    } else if (w == "dn") {
        ch.offsetHalfPoints = -(hasParam ? Clamp(param, -kMaxHalfPoints, kMaxHalfPoints) : 6);
    } else if (w == "ql" || w == "qc" || w == "qr" || w == "qj") {
        para.alignment = w == "qc"   ? RichAlignment::Center
                         : w == "qr" ? RichAlignment::Right
                         : w == "qj" ? RichAlignment::Justify
                                     : RichAlignment::Left;
        ParaChanged();
    } else if (w == "li") {
        para.leftIndent = Clamp(param, -kMaxTwips, kMaxTwips), ParaChanged();
    } else if (w == "ri") {
        para.rightIndent = Clamp(param, -kMaxTwips, kMaxTwips), ParaChanged();
    } else if (w == "fi") {
        para.firstLineIndent = Clamp(param, -kMaxTwips, kMaxTwips), ParaChanged();
    } else if (w == "sb") {
        para.spaceBefore = Clamp(param, 0, kMaxTwips), ParaChanged();
    } else if (w == "sa") {
        para.spaceAfter = Clamp(param, 0, kMaxTwips), ParaChanged();
    } else if (w == "tqr" || w == "tqc" || w == "tqdec") {
        // Not counted as a paragraph change, since the kind has no effect until \tx stores it.
        para.nextTabKind = w == "tqr" ? RichTabKind::Right : w == "tqc" ? RichTabKind::Center : RichTabKind::Decimal;
    } else if (w == "tx") {
        // \tqr\tx1440 adds a right tab at 1440 twips, one inch; a \tx directly after it adds a
        // left tab again.
        if (para.tabs.size() < kRichMaxTabs * 2)
            para.tabs.push_back({Clamp(param, 0, kMaxTwips), para.nextTabKind});
        para.nextTabKind = RichTabKind::Left;
        ParaChanged();
    } else if (std::optional<char16_t> named = NamedCharacter(w)) {
        Char(*named);
    }
}

// Finds the entry or makes an empty one. Returns null for a negative number or for a new number in
// a full table, so callers must check. Pointers into the map stay valid as it grows.
FontEntry* RtfParser::FontAt(int number)
{
    if (number < 0)
        return nullptr;
    auto it = m_fonts.find(number);
    if (it != m_fonts.end())
        return &it->second;
    if (m_fonts.size() >= kMaxFonts)
        return nullptr;
    return &m_fonts[number];
}

// Only looks up and never adds. A font number not in the table falls back to the one from \deff,
// and null means that one is missing too.
const FontEntry* RtfParser::FontOf(const CharState& ch) const
{
    auto font = m_fonts.find(ch.font < 0 ? m_defaultFont : ch.font);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    return font == m_fonts.end() ? nullptr : &font->second;
}


void RtfParser::Byte(uint8_t b)
{
    if (m_excessDepth > 0)
        return;
    switch (m_cur.destination) {
    case Destination::Text: Char(char16_t(b), true); break;
    case Destination::FontTable: FontTableByte(b); break;
    case Destination::ColorTable: ColorTableByte(b); break;
    case Destination::Skip: break;
    }
}

// Collects the face name until the semicolon. Leading blanks and characters past the limit are
// dropped, and later bytes for a finished entry are ignored.
void RtfParser::FontTableByte(uint8_t b)
{
    FontEntry* font = FontAt(m_fontEntry);
    if (!font || font->nameDone)
        return;
    if (b == ';') {
        font->nameDone = true;
        return;
    }
    if (b < 0x20 || font->name.size() >= size_t(kMaxFaceChars))
        return;
    if (b == ' ' && font->name.empty())
        return;
    font->name.push_back(char(b));
}

// Only the semicolon matters: it stores the colour gathered from \red, \green and \blue. A bare
// semicolon, usual for the first entry, stores an entry without a colour, which keeps later
// entries at their numbers.
void RtfParser::ColorTableByte(uint8_t b)
{
    if (b != ';')
        return;
    if (m_colors.size() < kMaxColors)
        m_colors.push_back(m_colorGiven ? std::optional<COLORREF>(RGB(uint8_t(m_red), uint8_t(m_green),
                                                                       uint8_t(m_blue)))
                                        : std::nullopt);
    m_red = m_green = m_blue = 0;
    m_colorGiven = false;
}

// Adds one character to the pending paragraph, opening a new run when the state differs from the
// last run's. Bytes arrive undecoded, so the tests here see their raw values.
void RtfParser::Char(char16_t c, bool fromByte)
{
    if (m_excessDepth > 0 || m_cur.destination != Destination::Text)
        return;
    // Controls show nothing; paragraph separators and object characters
    // have their own meaning in the document.
    if ((c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFFFC)
        return;
    if (m_pending.runs.empty() || !(m_pending.runs.back().ch == m_cur.ch))
        m_pending.runs.push_back(Run{m_cur.ch, QString()});
    m_pending.runs.back().text.append(QChar(c));
    m_pending.runs.back().fromByte.push_back(fromByte);
    // Matters for text that no \par ends: EndParagraph takes the paragraph state anew, but the
    // last paragraph keeps what was valid at its last character, before the closing braces.
    if (m_pendingVersion != m_paraVersion) {
        m_pending.para = m_cur.para;
        m_pendingVersion = m_paraVersion;
    }
}

void RtfParser::EndParagraph()
{
    // The formatting in force at the mark applies to the whole paragraph, even if it was set after
    // the text.
    m_pending.para = m_cur.para;
    m_pending.mark = m_cur.ch;
    m_paragraphs.push_back(std::move(m_pending));
    m_pending = {};
    m_pendingVersion = ~0u;
}

RichCharStyle RtfParser::StyleOf(const CharState& ch) const
{
    RichCharStyle s;
    if (const FontEntry* font = FontOf(ch)) {
        if (!font->name.empty())
            s.face = font->name;
        s.charSet = font->charSet;
        s.pitchAndFamily = font->pitchAndFamily;
    }
    // The music face counts as a symbol font whatever \fcharset said, so its bytes stay glyph
    // codes.
    if (IsMusicFace(s.face))
        s.charSet = kRichSymbolCharSet;
    // A half point is 10 twips: 24 half points give 240 twips, which is 12 points.
    s.sizeTwips = ch.halfPoints * 10;
    s.offsetTwips = ch.offsetHalfPoints * 10;
    s.bold = ch.bold;
    s.italic = ch.italic;
    s.underline = ch.underline;
    s.strikeOut = ch.strikeOut;
    // Entry 0 is normally empty: the default colour.
    if (ch.color > 0 && size_t(ch.color) < m_colors.size() && m_colors[size_t(ch.color)])
        s.color = *m_colors[size_t(ch.color)];
    return s;
}

// Bytes of a symbol font are glyph codes, other bytes Windows-1252; symbol
// fonts are often written as Unicode in the private-use page F0xx.
QString Decoded(const Run& run, bool symbol)
{
    // Characters are replaced one for one, so positions stay in step with fromByte. The byte 0x80
    // becomes U+20AC in a text font and stays 0x80 in a symbol font, where a Unicode U+F041
    // becomes 0x41.
    QString text = run.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (run.fromByte[size_t(i)])
            text[i] = QChar(symbol ? c : Cp1252ToUnicode(uint8_t(c)));
        else if (symbol && c >= 0xF020 && c <= 0xF0FF)
            text[i] = QChar(char16_t(c - 0xF000));
    }
    return text;
}

RichParaStyle ParaStyleFrom(const ParaState& p)
{
    RichParaStyle s;
    s.alignment = p.alignment;
    s.leftIndent = p.leftIndent;
    s.rightIndent = p.rightIndent;
    s.firstLineIndent = p.firstLineIndent;
    s.spaceBefore = p.spaceBefore;
    s.spaceAfter = p.spaceAfter;
    s.tabs = NormalizedTabs(p.tabs);
    return s;
}

void RtfParser::Build(QTextDocument& document) const
{
    // Texts alternate between a few formats: make each once.
    std::vector<std::pair<CharState, std::pair<bool, QTextCharFormat>>> made;
    auto FormatOf = [&](const CharState& ch) -> const std::pair<bool, QTextCharFormat>& {
        for (const auto& [state, format] : made)
            if (state == ch)
                return format;
        // The oldest format goes once 32 are held. A returned reference is good only until the
        // next call, which is enough for the loop below.
        if (made.size() >= 32)
            made.erase(made.begin());
        const RichCharStyle style = StyleOf(ch);
        made.emplace_back(ch, std::make_pair(style.IsSymbol(), CharFormatOf(style)));
        return made.back().second;
    };
    QTextCursor cursor(&document);
    // One edit: the cursor does not lay the block out after every insert.
    cursor.beginEditBlock();
    bool first = true;
    for (const Paragraph& p : m_paragraphs) {
        const QTextBlockFormat block = BlockFormatOf(ParaStyleFrom(p.para));
        const QTextCharFormat mark = CharFormatOf(StyleOf(p.mark));
        // A cleared document already has one empty block, which the first paragraph takes over;
        // inserting a block would leave a blank paragraph on top.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(block, mark);
        }
        for (const Run& run : p.runs) {
            const auto& [symbol, format] = FormatOf(run.ch);
            cursor.insertText(Decoded(run, symbol), format);
        }
    }
    cursor.endEditBlock();
}

// Makes one block per line. CR LF, CR and LF each end one line, and a break at the very end leaves
// an empty last block. Bytes below 0x20 other than tab and line breaks are dropped.
void ReadPlainText(std::string_view bytes, QTextDocument& document)
{
    const QTextCharFormat format = CharFormatOf(RichCharStyle());
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setBlockFormat(BlockFormatOf(RichParaStyle()));
    cursor.setBlockCharFormat(format);
    QString line;
    auto flush = [&] {
        if (!line.isEmpty())
            cursor.insertText(line, format);
        line.clear();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            flush();
            cursor.insertBlock(BlockFormatOf(RichParaStyle()), format);
        } else if (b == '\t' || b >= 0x20) {
            line.append(QChar(Cp1252ToUnicode(b)));
        }
    }
    flush();
    cursor.endEditBlock();
}

}  // namespace

bool LooksLikeRtf(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.substr(i, 5) == "{\\rtf";
}

void ReadRtf(std::string_view rtf, QTextDocument& document)
{
    const bool undo = document.isUndoRedoEnabled();
    // Switched off before the rebuild so that the inserts record no undo steps; the caller's
    // setting returns at the end.
    document.setUndoRedoEnabled(false);
    document.clear();
    if (LooksLikeRtf(rtf)) {
        // LooksLikeRtf has allowed only blanks and line breaks before the brace, so find succeeds
        // and the parser starts on the outermost group.
        size_t start = rtf.find('{');
        RtfParser parser(rtf.substr(start));
        parser.Parse();
        parser.Build(document);
    } else {
        ReadPlainText(rtf, document);
    }
    document.setUndoRedoEnabled(undo);
}
