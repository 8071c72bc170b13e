// Scores of the program's previous generation (the version-2 format, three
// variants): read once, into the current model. Like the current format
// the score is built aside and taken over only when the whole file has
// been read, so a damaged file changes nothing.
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "document/Version2Lyrics.h"
#include "document/Version2Objects.h"
#include "document/Version2Records.h"

#include "graphics/GraphicObject.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "platform/MulDiv.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr size_t PageBlockSize = 36;
constexpr size_t PictureHeadSize = 34;
// Bracket code bytes of the stave records.
constexpr bool IsOpening(uint8_t code) { return code == 49 || code == 50; }
constexpr bool IsClosing(uint8_t code) { return code == 55 || code == 56; }
// Value codes of the element records that name no note value of the model.
constexpr int BreveCode = 9;

int16_t ReadShort(CArchive& ar)
{
    return int16_t(ar.ReadWord());
}

// A count that must not be negative.
int ReadCount(CArchive& ar, const char* what)
{
    const int16_t n = ReadShort(ar);
    if (n < 0)
        ThrowFormatError(std::string("negative ") + what);
    return n;
}

// L bytes and the zero that ends them.
std::string ReadTextBytes(CArchive& ar, size_t length)
{
    if (length + 1 > ar.BytesLeft())
        ThrowFormatError("version-2 text past the end");
    std::string text(length, '\0');
    ar.Read(text.data(), length);
    if (ar.ReadByte() != 0)
        ThrowFormatError("version-2 text without its zero");
    text.resize(strnlen(text.data(), length));
    return text;
}

// An int16 length and that many bytes with their zero.
std::string ReadText(CArchive& ar)
{
    return ReadTextBytes(ar, size_t(ReadCount(ar, "text length")));
}

// The owner of the systems while they are read: the file's own template
// system.
class StagingOwner : public CSystemOwner {
public:
    explicit StagingOwner(CTemplateSystem& ts) : m_ts(ts) {}
    CTemplateSystem& GetTemplateSystem() override { return m_ts; }

private:
    CTemplateSystem& m_ts;
};

struct PageText {
    std::string text;
    int32_t y = 0;  // mm
    CFontRecord font;
    int alignment = 0;
    bool notOnFirstPage = false;
};

// A name and the name placed between staves, parted by a backslash.
void SplitName(const std::string& stored, std::string& name, std::string& between)
{
    const size_t slash = stored.find('\\');
    if (slash == std::string::npos) {
        name = stored;
        between.clear();
        return;
    }
    name = stored.substr(0, slash);
    between = stored.substr(slash + 1);
}

using ObjectList = std::vector<std::unique_ptr<CGraphicObject>>;

void Attach(CDurationItem& element, ObjectList& objects)
{
    for (auto& object : objects)
        element.AddGraphic(object.release());
    objects.clear();
}

}  // namespace

class Version2ScoreReader {
public:
    Version2ScoreReader(Score& score, CArchive& ar, int variant)
        : m_score(score),
          m_ar(ar),
          m_variant(variant),
          m_template(std::make_unique<CTemplateSystem>(1)),
          m_owner(*m_template),
          m_barNumberFont(score.m_barNumberFont),
          m_maker(GetVersion2ObjectMaker())
    {
        m_start = ar.GetPosition();
        m_length = std::max<size_t>(1, ar.BytesLeft());
        m_pageSystem = std::make_unique<CSystem>(&m_owner, CSystem::modeStaffWithoutClef);
        CVoice* voice = m_pageSystem->GetStaff(0) ? m_pageSystem->GetStaff(0)->GetVoice(0) : nullptr;
        if (!voice)
            ThrowFormatError("no page system");
        m_anchor = new CPageAnchor;
        voice->InsertElement(m_anchor, 0);
    }

    void Read()
    {
        ReadHeader();
        Progress();
        const PageText header = ReadPageText();
        const PageText footer = ReadPageText();
        AddPageTexts(header, false);
        AddPageTexts(footer, true);
        ReadLayout();
        ReadStaves();
        Progress();
        ReadSystems();
        const int pictures = ReadCount(m_ar, "picture count");
        for (int i = 0; i < pictures; ++i) {
            Score::ReadVersion2Picture(m_ar, m_firstChord);
            Progress();
        }
        Progress();
    }

    void Commit()
    {
        Score& s = m_score;
        s.DeleteSystems();
        if (s.GetUndoManager().CanRecord())
            s.ClearUndo();
        s.m_pTemplate = std::move(m_template);
        s.SetLandscapeFlag(m_landscape);
        s.SetMargins(m_margins[0], m_margins[1], m_margins[2], m_margins[3]);
        if (m_variant >= 1)
            s.m_nFirstPageNumber = m_firstPage;
        if (m_variant == 2) {
            s.m_bShowBarNumbers = 1;
            s.m_nBarNumberFrame = m_barNumbering[0];
            s.m_nBarNumberX = m_barNumbering[1];
            s.m_nBarNumberY = m_barNumbering[2];
            s.m_barNumberFont = m_barNumberFont;
        }
        // The old format knew no beam-slope values; these give its beams.
        const int32_t slopes[4] = {0, 0, 34, 34};
        std::copy(std::begin(slopes), std::end(slopes), s.m_nBeamSlope);
        s.m_pPageSystem = std::move(m_pageSystem);
        s.m_pPageSystem->SetOwner(&s);
        s.BuildSpacingTable();
        for (auto& system : m_systems)
            s.InsertSystemAt(s.GetSystemCount(), system.release());
        m_systems.clear();
        s.m_bLoadedFromV2 = 1;
    }

    int SystemCount() const { return int(m_systems.size()); }

private:
    // The bar moves with the bytes consumed.
    void Progress()
    {
        ScoreIoProgress& p = GetScoreIoProgress();
        if (!p.IsOpen())
            return;
        const size_t done = m_ar.GetPosition() - m_start;
        p.position = int(std::min<size_t>(done, m_length) * size_t(p.end) / m_length);
        p.bar(p.position);
    }

    void ReadHeader()
    {
        uint8_t page[PageBlockSize];
        m_ar.Read(page, sizeof page);
        auto word = [&](size_t at) { return int32_t(int16_t(uint16_t(page[at] | (page[at + 1] << 8)))); };
        m_landscape = word(4) == 2;
        // Top, bottom, left, right in mm; the document keeps left, top,
        // right, bottom in 1/100 mm.
        m_margins[1] = word(28) * 100;
        m_margins[3] = word(30) * 100;
        m_margins[0] = word(32) * 100;
        m_margins[2] = word(34) * 100;

        const uint16_t lineSpacing = m_ar.ReadWord();  // 1/100 pt
        m_template->m_nNormalLine = CTemplateSystem::MakeEven(MulDiv(2540, lineSpacing, 7200));
        m_template->m_nSmallLine = CTemplateSystem::MakeEven(2 * m_template->m_nNormalLine / 3);
        m_template->m_nVertAdjust = 0;
        m_ar.Skip(2);
        Score::ReadVersion2Font(m_ar, m_defaultFont);
        if (m_variant >= 1)
            m_firstPage = ReadShort(m_ar);
        if (m_variant == 2) {
            for (uint8_t& b : m_barNumbering)
                b = m_ar.ReadByte();
            CFontRecord font;
            Score::ReadVersion2Font(m_ar, font);
            m_barNumberFont.SetRecord(font);
        }
    }

    PageText ReadPageText()
    {
        PageText t;
        const uint16_t length = m_ar.ReadWord();
        if (length == 0)
            return t;
        t.text = ReadTextBytes(m_ar, length);
        t.y = ReadShort(m_ar);
        Score::ReadVersion2Font(m_ar, t.font);
        t.alignment = m_ar.ReadByte();
        t.notOnFirstPage = m_ar.ReadByte() != 0;
        return t;
    }

    // Header and footer texts hang on the page anchor: on every page from
    // the second, and on the first unless the record says otherwise.
    void AddPageTexts(const PageText& page, bool footer)
    {
        if (page.text.empty())
            return;
        const std::vector<std::string> parts = SplitVersion2PageText(page.text);
        const int32_t width = m_score.GetPaperWidth() - m_margins[0] - m_margins[2];
        const int32_t y = footer ? m_score.GetPaperHeight() - page.y * 100 : page.y * 100;
        const int32_t line = SafeLineDivisor(m_template->m_nNormalLine);
        uint16_t flags = CGraphicObject::FlagOddPages | CGraphicObject::FlagEvenPages;
        if (!page.notOnFirstPage)
            flags |= CGraphicObject::FlagFirstPage;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].empty())
                continue;
            Version2Text text;
            text.flags = flags;
            text.alignment = parts.size() == 3 ? int(i) : page.alignment;
            const int32_t x = text.alignment == 1 ? width / 2 : text.alignment == 2 ? width : 0;
            text.position = CPoint(MulDiv(x, 32, line), MulDiv(y - m_margins[1], 32, line));
            text.font = page.font;
            text.text = parts[i];
            if (CGraphicObject* object = m_maker.MakeText(text))
                m_anchor->AddGraphic(object);
        }
    }

    void ReadLayout()
    {
        if (m_variant == 0) {
            m_template->m_nTopSysSpace = ReadShort(m_ar);
            m_template->m_nSysDist = ReadShort(m_ar);
        } else {
            m_substitutes.active = true;
            m_template->m_nTopSysSpace = m_ar.ReadByte();
            if (const uint8_t c = m_ar.ReadByte())
                m_substitutes.space = char(c);
            m_template->m_nSysDist = m_ar.ReadByte();
            if (const uint8_t c = m_ar.ReadByte())
                m_substitutes.hyphen = char(c);
        }
        m_beamMode = m_ar.ReadByte();
        CFontRecord names;
        Score::ReadVersion2Font(m_ar, names);
        m_template->m_namesFont.SetRecord(names);
        m_template->m_nNameAlignment = m_ar.ReadByte();
        const uint16_t flags = m_ar.ReadWord();
        m_symbols = (flags & 0x01) != 0;
        m_template->m_bRedundantKeys = (flags & 0x02) != 0;
        m_tempo = m_ar.ReadWord();
    }

    void ReadStaves()
    {
        m_staveCount = ReadCount(m_ar, "stave count");
        if (m_staveCount == 0)
            ThrowFormatError("version-2 score without staves");
        if (m_staveCount > CTemplateSystem::MaxStaveTemplates)
            ThrowFormatError("more staves than a score holds");
        const size_t tableSize = m_variant == 0 ? 9 : 16;
        std::array<uint8_t, 16> programs{}, volumes{};
        m_ar.Read(programs.data(), tableSize);
        m_ar.Read(volumes.data(), tableSize);
        programs[0] &= 0x7F;
        for (size_t i = 0; i < tableSize; ++i) {
            programs[i] = std::min<uint8_t>(programs[i], 127);
            volumes[i] = std::min<uint8_t>(volumes[i], 127);
        }
        for (int i = 1; i < m_staveCount; ++i)
            m_template->AddStaveTemplate(std::make_unique<CStaveTemplate>(4));

        m_brackets.assign(size_t(m_staveCount) * 3, 0);
        for (int i = 0; i < m_staveCount; ++i) {
            CStaveTemplate& t = *m_template->GetTemplate(i);
            t.m_nSpaceAbove = ReadShort(m_ar);
            t.m_nSpaceBelow = ReadShort(m_ar);
            t.m_clef = CClefCode::FromStoredByte(m_ar.ReadByte());
            if (ReadShort(m_ar) != 0)
                t.SetSingleLine();
            const int index0 = ReadShort(m_ar);
            const int index12 = ReadShort(m_ar);
            m_ar.Skip(2);
            t.m_nTransposition = ReadShort(m_ar);
            m_ar.Read(&m_brackets[size_t(i) * 3], 3);
            t.m_strDescription = ReadText(m_ar);
            SplitName(ReadText(m_ar), t.m_strFullName, t.m_strFullNameBetween);
            SplitName(ReadText(m_ar), t.m_strShortName, t.m_strShortNameBetween);
            const int index = m_variant == 0 ? index0 : index12;
            if (index >= 0 && size_t(index) < tableSize) {
                t.m_nProgram = programs[size_t(index)];
                t.m_nVolume = volumes[size_t(index)];
            }
        }
        ApplyBrackets();
    }

    // Three passes, one per code byte: an opening stave and the next
    // closing one give a brace, a bracket, or barlines through the staves.
    void ApplyBrackets()
    {
        for (int pass = 0; pass < 3; ++pass) {
            int i = 0;
            while (i < m_staveCount) {
                if (!IsOpening(m_brackets[size_t(i) * 3 + size_t(pass)])) {
                    ++i;
                    continue;
                }
                int j = i + 1;
                while (j < m_staveCount && !IsClosing(m_brackets[size_t(j) * 3 + size_t(pass)]))
                    ++j;
                if (j == m_staveCount)
                    break;
                if (pass == 0) {
                    m_template->SetJoin(i, j, StaveJoin::curlyBrace);
                } else if (pass == 1) {
                    m_template->SetJoin(i, j, StaveJoin::squareBracket);
                } else {
                    for (int k = i; k <= j; ++k) {
                        CStaveTemplate& t = *m_template->GetTemplate(k);
                        t.m_nBarlineMode |= CStaveTemplate::BarlineAcross;
                        if (k < j)
                            t.m_nBarlineMode |= CStaveTemplate::BarlineThrough;
                    }
                }
                i = j + 1;
            }
        }
    }

    void ReadSystems()
    {
        const int count = ReadCount(m_ar, "system count");
        int correction = 0;
        for (int s = 0; s < count; ++s) {
            auto system = std::make_unique<CSystem>(&m_owner, CSystem::modeEmpty);
            system->SetBeamGrouping(m_beamMode);
            system->SetTempo(m_tempo);
            system->SetBarNumberCorrection(correction);
            const uint16_t flags = m_ar.ReadWord();
            const uint16_t layout = m_ar.ReadWord();
            uint32_t systemFlags = (flags & 0x04) ? CSystem::NamesLong : CSystem::NamesShort;
            if (flags & 0x01)
                systemFlags |= CSystem::FlagJustify;
            if (layout & 0x8000)
                systemFlags |= CSystem::FlagNewPage;
            system->SetFlags(systemFlags);
            const int margin = flags >> 8;
            system->SetLeftMargin(margin == 0x7F ? CSystem::AutomaticMargin : margin);
            system->SetNumberingReset((layout & 0x0400) != 0);
            int c = (m_variant == 2 ? (flags >> 3) & 0x1F : 0) + ((layout >> 11) & 0x0F);
            if (c > 500)
                c = 500 - c;
            correction = c;

            const int records = layout & 0x03FF;
            CStaff* lastStaff = nullptr;
            for (int r = 0; r < records; ++r)
                ReadStaffRecord(*system, (flags & 0x02) != 0, lastStaff);
            m_systems.push_back(std::move(system));
            Progress();
        }
    }

    // The staff of the system for a template, made the way a new staff
    // starts: one voice with the template's clef. The system is placed and
    // formatted once, after the whole file.
    CStaff* NewStaff(CSystem& system, int templateIndex)
    {
        int index = 0;
        while (index < system.GetStaffCount() && system.GetStaff(index)->GetTemplateIndex() < templateIndex)
            ++index;
        if (index < system.GetStaffCount() && system.GetStaff(index)->GetTemplateIndex() == templateIndex)
            ThrowFormatError("two staves of one stave in a system");
        auto staff = std::make_unique<CStaff>(&system, false);
        staff->SetTemplateIndex(templateIndex);
        staff->GetVoice(0)->InsertElement(new CClef(staff->GetTemplateClef().GetCode()));
        system.InsertStaffAt(index, staff.get());
        return staff.release();
    }

    void ReadStaffRecord(CSystem& system, bool timeSigAtStart, CStaff*& lastStaff)
    {
        const int lyricsLength = ReadCount(m_ar, "lyrics length");
        std::string lyrics;
        CFontRecord lyricsFont;
        int baseline = 0, verseDistance = 0;
        if (lyricsLength > 0) {
            lyrics = ReadTextBytes(m_ar, size_t(lyricsLength));
            Score::ReadVersion2Font(m_ar, lyricsFont);
            baseline = ReadShort(m_ar);
            verseDistance = ReadShort(m_ar);
        }
        m_ar.Skip(2);
        const int kind = ReadCount(m_ar, "voice kind");
        const int extraAbove = ReadShort(m_ar);
        const int extraBelow = ReadShort(m_ar);
        const int templateIndex = m_ar.ReadByte();
        if (templateIndex >= m_staveCount)
            ThrowFormatError("staff of a stave the score does not have");
        const uint16_t blockSize = m_ar.ReadWord();
        if (blockSize > m_ar.BytesLeft())
            ThrowFormatError("element block past the end");
        std::vector<uint8_t> block(blockSize);
        m_ar.Read(block.data(), block.size());
        const int count = ReadCount(m_ar, "element count");
        if ((size_t(count) + 1) * 2 > m_ar.BytesLeft())
            ThrowFormatError("element offsets past the end");
        std::vector<uint16_t> offsets(size_t(count) + 1);
        for (uint16_t& offset : offsets)
            offset = m_ar.ReadWord();

        CStaff* staff = nullptr;
        CVoice* voice = nullptr;
        if (kind < 2) {
            staff = NewStaff(system, templateIndex);
            staff->SetExtraSpaces(std::clamp(extraAbove, 0, 100), std::clamp(extraBelow, 0, 100));
            voice = staff->GetVoice(0);
            voice->SetStemMode(kind);
            lastStaff = staff;
        } else {
            if (!lastStaff)
                ThrowFormatError("second voice without its staff");
            staff = lastStaff;
            voice = staff->GetVoice(staff->AddVoice(staff->GetVoiceCount(), false));
            voice->SetStemMode(-1);
        }
        if (lyricsLength > 0) {
            voice->GetLyricsFont().SetRecord(lyricsFont);
            voice->SetLyricBaseline(baseline);
            voice->SetVerseDistance(verseDistance);
        }

        ReadElements(block, offsets, *staff, *voice, timeSigAtStart);
        voice->RemoveRedundantSignatures(nullptr);
        if (lyricsLength > 0)
            DistributeVersion2Lyrics(*voice, lyrics, m_substitutes);
    }

    // Whether the voice of the same place in the previous system ends with
    // a chord that begins a tie.
    bool TieFromPreviousSystem(const CStaff& staff, int voiceIndex) const
    {
        if (m_systems.empty())
            return false;
        const CSystem& previous = *m_systems.back();
        for (int i = 0; i < previous.GetStaffCount(); ++i) {
            const CStaff* other = previous.GetStaff(i);
            if (other->GetTemplateIndex() != staff.GetTemplateIndex())
                continue;
            const CVoice* voice = other->GetVoice(voiceIndex);
            const CVoiceItem* last = voice && !voice->IsEmpty() ? voice->GetAt(voice->GetCount() - 1) : nullptr;
            return last && last->GetType() == CVoiceItem::typeChord && static_cast<const CChord*>(last)->IsTied(1);
        }
        return false;
    }

    void ReadElements(const std::vector<uint8_t>& block, const std::vector<uint16_t>& offsets, CStaff& staff,
                      CVoice& voice, bool timeSigAtStart)
    {
        CVersion2Bytes in(block);
        CClefCode clef = staff.GetTemplateClef();
        const int voiceIndex = staff.IndexOfVoice(&voice);
        const int count = int(offsets.size()) - 1;
        bool tieOpen = false;
        bool firstChord = true;
        for (int j = 0; j < count; ++j) {
            in.Seek(offsets[size_t(j)]);
            const uint8_t head = in.Byte();
            if (head & 0x04) {
                const uint8_t clefByte = in.Byte();
                const uint8_t keyByte = in.Byte();
                const uint8_t numerator = in.Byte();
                if ((clefByte & 7) != 5) {
                    const CClefCode c = CClefCode::FromStoredByte(clefByte);
                    if (c.GetCode() != clef.GetCode()) {
                        voice.InsertElement(new CClef(c.GetCode()));
                        clef = c;
                    }
                }
                if ((keyByte & 0x0F) != 15)
                    voice.InsertElement(new CKeySig(uint8_t(keyByte & 0x0F)));
                // 255 is no meter; so is 0, which would make a meter of 0 beats.
                if (numerator != 255 && numerator != 0) {
                    const uint32_t word =
                        numerator | (m_symbols ? CMeter::SymbolBit : 0) | (uint32_t(keyByte >> 4) << 16);
                    if (j == 0)
                        staff.SetMeter(CMeter::FromWord(word));
                    if (j != 0 || timeSigAtStart)
                        voice.InsertElement(new CTimeSig(word));
                }
            }
            int xOffset = 0;
            if (head & 0x02) {
                const uint8_t barline = in.Byte();
                if (barline & 0x0F)
                    voice.InsertElement(new CBarline((barline & 0x0F) - 1, CBarline::byJoins));
                xOffset = (barline >> 4) & 0x07;
                if (barline & 0x80)
                    xOffset = -xOffset;
            }
            const uint8_t tuplet = (head & 0x08) ? uint8_t(in.Byte() & 0x0F) : 0;
            ObjectList objects;
            if (head & 0x01) {
                in.Skip(3);
                const int n = in.Byte();
                for (int k = 0; k < n; ++k)
                    if (CGraphicObject* object = ReadVersion2Object(in, m_defaultFont, m_maker))
                        objects.emplace_back(object);
            }
            const uint8_t value = in.Byte();
            const uint8_t mark = in.Byte();
            const uint8_t chordByte = in.Byte();
            const std::span<const uint8_t> heads = in.Take(head >> 4);

            const int dots = (value >> 4) & 0x03;
            if (dots == 3)
                continue;  // no element; its objects go with it
            const int code = value & 0x0F;
            if (code > CDurationItem::Shortest && code != BreveCode)
                ThrowFormatError("note value outside the table");
            const int noteValue = code == BreveCode ? CDurationItem::Breve : code;

            std::unique_ptr<CDurationItem> element;
            CChord* chord = nullptr;
            if (heads.empty()) {
                auto rest = std::make_unique<CRest>(noteValue, dots);
                if (noteValue == 0)
                    rest->SetBarCount(1);
                element = std::move(rest);
            } else {
                auto made = std::make_unique<CChord>(noteValue, dots, (heads[0] & 0x3F) - 32, (heads[0] >> 6) - 2);
                for (size_t h = 1; h < heads.size(); ++h) {
                    const int index = made->ToggleHead((heads[h] & 0x3F) - 32);
                    if (index >= 0)
                        made->GetHead(index).SetAlteration((heads[h] >> 6) - 2);
                }
                if (mark & 0x02)
                    made->SetBeamMode(CDurationItem::beamJoin);
                else if (mark & 0x01)
                    made->SetBeamMode(CDurationItem::beamSplit);
                switch ((chordByte >> 4) & 0x03) {
                case 1: made->SetStemDirection(CChord::stemUp); break;
                case 2: made->SetStemDirection(CChord::stemDown); break;
                case 3: made->SetStemDirection(CChord::stemNone); break;
                default: break;
                }
                // Codes past the model's articulations mean none.
                if ((chordByte & 0x0F) < CChord::ArticulationCount)
                    made->SetArticulation(chordByte & 0x0F);
                const bool begins = (mark & 0x08) != 0;
                const bool ends = tieOpen || (firstChord && TieFromPreviousSystem(staff, voiceIndex));
                made->SetTies(ends, begins);
                tieOpen = begins;
                firstChord = false;
                if (mark & 0x10)
                    made->SetAllAccidentalModes(1);
                made->SetAllHeadShapes((mark >> 5) & 0x07);
                chord = made.get();
                element = std::move(made);
            }
            element->SetTuplet(CTuplet::FromByte(tuplet));
            element->SetSmall((value & 0x40) != 0);
            element->SetNoValue((value & 0x80) != 0);
            element->SetInvisible((mark & 0x04) != 0);
            element->SetXOffset(xOffset);

            // The last record's chord was the old program's end of the
            // staff; it is not part of the music.
            if (chord && j == count - 1)
                continue;
            CDurationItem* placed = element.release();
            voice.InsertElement(placed);
            Attach(*placed, objects);
            if (chord) {
                if ((chordByte & 0x80) != 0)
                    if (CGraphicObject* breath = m_maker.MakeBreathMark())
                        chord->AddGraphic(breath);
                if (!m_firstChord)
                    m_firstChord = chord;
            }
        }
    }

    Score& m_score;
    CArchive& m_ar;
    const int m_variant;
    size_t m_start = 0;
    size_t m_length = 1;
    std::unique_ptr<CTemplateSystem> m_template;
    StagingOwner m_owner;
    std::unique_ptr<CSystem> m_pageSystem;
    CPageAnchor* m_anchor = nullptr;  // owned by m_pageSystem
    std::vector<std::unique_ptr<CSystem>> m_systems;
    CFontHandle m_barNumberFont;
    CVersion2ObjectMaker& m_maker;

    bool m_landscape = false;
    int32_t m_margins[4] = {};  // left, top, right, bottom
    int32_t m_firstPage = 1;
    uint8_t m_barNumbering[3] = {};
    CFontRecord m_defaultFont;
    Version2LyricSubstitutes m_substitutes;
    int m_beamMode = 0;
    int m_tempo = 0;
    bool m_symbols = false;
    int m_staveCount = 0;
    std::vector<uint8_t> m_brackets;
    CChord* m_firstChord = nullptr;  // owned by its system
};

void Score::ReadVersion2Score(CArchive& ar, int variant)
{
    int count = 0;
    {
        ScoreProgressScope progress(IDS_CONVERTING_V2);
        Version2ScoreReader reader(*this, ar, variant);
        reader.Read();
        count = reader.SystemCount();
        reader.Commit();
    }
    AfterSystemsRead(0, count);
}

int Score::ReadVersion2Font(CArchive& ar, CFontRecord& font)
{
    std::array<uint8_t, Version2FontRecordSize> record;
    ar.Read(record.data(), record.size());
    font = ParseVersion2Font(record);
    font.HoldToDialogRange();
    return int(Version2FontRecordSize);
}

int Score::ReadVersion2Picture(CArchive& ar, CDurationItem* owner)
{
    ar.Skip(PictureHeadSize);
    if (ReadShort(ar) == 0)
        return int(PictureHeadSize + 2);
    Version2Picture picture;
    picture.mappingMode = ReadShort(ar);
    picture.xExtent = ReadShort(ar);
    picture.yExtent = ReadShort(ar);
    ar.Skip(2);
    const uint32_t size = ar.ReadDword();
    if (size > ar.BytesLeft())
        ThrowFormatError("picture larger than the file");
    std::vector<uint8_t> bits(size);
    ar.Read(bits.data(), bits.size());
    // Bits that are no metafile give no picture; the score loses nothing
    // else for them.
    picture.picture = CEnhMetaFile::FromWinMetaFile(bits, picture.mappingMode, picture.xExtent, picture.yExtent);
    if (owner && picture.picture.IsValid())
        if (CGraphicObject* object = GetVersion2ObjectMaker().MakePicture(picture)) {
            owner->AddGraphic(object);
            PlaceVersion2Picture(*object);
        }
    return int(size + 48);
}
