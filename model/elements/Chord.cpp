#include "model/elements/Chord.h"

#include "model/app/AppState.h"
#include "model/codings/ArchiveField.h"
#include "model/pitch/DiatonicMath.h"
#include "model/pitch/Interval.h"
#include "model/pitch/Pitch.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Extension entry tags of the chord record.
constexpr uint8_t kTagAccidentalShift = 1;
constexpr uint8_t kTagBracket = 2;
constexpr uint8_t kTagDotsHidden = 3;
constexpr uint8_t kTagSubgroup = 4;
constexpr uint8_t kBlockMark = 1;  // opens and closes a block

// The diatonic step of each semitone above the tonic.
constexpr int kStepOfSemitone[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

// Steps from the clef's octave frame to the treble's, by shape.
int ShapeOffset(CClefCode clef)
{
    static constexpr int offsets[5] = {0, 7, 14, 0, 0};
    const int shape = clef.GetShape();
    return shape < 5 ? offsets[shape] : 0;
}

// The black key (0 ... 4) of a semitone above the tonic, -1 for scale tones.
int BlackKeyIndex(int r)
{
    switch (r) {
    case 1: return 0;
    case 3: return 1;
    case 6: return 2;
    case 8: return 3;
    case 10: return 4;
    default: return -1;
    }
}

}  // namespace

CChord::CChord(int noteValue, int dots, int step, int alteration)
{
    m_nNoteValue = int8_t(noteValue);
    SetDots(dots);
    m_nHeadCount = 1;
    m_heads[0].SetStep(step);
    m_heads[0].SetAlteration(alteration);
    SortHeads();
}

CChord::~CChord() = default;

CVoiceItem* CChord::Clone() const
{
    CChord* chord = new CChord;
    CopyChordPartTo(*chord);
    return chord;
}

CDurationItem* CChord::CloneBare() const
{
    CChord* chord = new CChord(m_nNoteValue, 0, 0, 0);
    chord->m_bFlags = m_bFlags;
    chord->m_tuplet = m_tuplet;
    chord->m_nHeadCount = m_nHeadCount;
    for (int i = 0; i < m_nHeadCount; ++i) {
        chord->m_heads[size_t(i)].Reset();
        chord->m_heads[size_t(i)].SetStep(m_heads[size_t(i)].GetStep());
        chord->m_heads[size_t(i)].SetAlteration(m_heads[size_t(i)].GetAlteration());
    }
    chord->SortHeads();
    return chord;
}

void CChord::CopyChordPartTo(CChord& target) const
{
    CopyDurationPartTo(target);
    target.m_nTop = m_nTop;
    target.m_nBottom = m_nBottom;
    target.m_bStemUp = m_bStemUp;
    target.m_nLowestHeight = m_nLowestHeight;
    target.m_nHighestHeight = m_nHighestHeight;
    target.m_nCrossStaffDistance = m_nCrossStaffDistance;
    target.m_nLowestStep = m_nLowestStep;
    target.m_nHeightOffset = m_nHeightOffset;
    target.m_voiceShift = m_voiceShift;
    target.m_dwMarks = m_dwMarks;
    target.m_dwStem = m_dwStem;
    target.m_nHeadCount = m_nHeadCount;
    target.m_heads = m_heads;
    target.m_pLyrics.reset();
    if (m_pLyrics) {
        target.m_pLyrics = std::make_unique<Lyrics>();
        for (int v = 0; v < MaxVerses; ++v)
            if ((*m_pLyrics)[size_t(v)])
                (*target.m_pLyrics)[size_t(v)] = std::make_unique<CLyricSyllable>(*(*m_pLyrics)[size_t(v)]);
    }
}

// ---------------------------------------------------------------- heads

int CChord::ToggleHead(int step)
{
    for (int i = 0; i < m_nHeadCount; ++i) {
        if (m_heads[size_t(i)].GetStep() != step)
            continue;
        if (m_nHeadCount == 1)
            return -2;
        std::move(m_heads.begin() + i + 1, m_heads.begin() + m_nHeadCount, m_heads.begin() + i);
        --m_nHeadCount;
        m_heads[m_nHeadCount].Reset();
        SortHeads();
        return -1;
    }
    if (m_nHeadCount >= MaxHeads)
        return -2;
    int at = 0;
    while (at < m_nHeadCount && m_heads[size_t(at)].GetStep() < step)
        ++at;
    std::move_backward(m_heads.begin() + at, m_heads.begin() + m_nHeadCount, m_heads.begin() + m_nHeadCount + 1);
    m_heads[size_t(at)].Reset();
    m_heads[size_t(at)].SetStep(step);
    ++m_nHeadCount;
    SortHeads();
    return at;
}

void CChord::SortHeads()
{
    // A stable insertion sort: a chord has few heads, and the layout sorts
    // every chord of a score on load, where stable_sort's buffer would cost
    // an allocation each.
    for (size_t i = 1; i < size_t(m_nHeadCount); ++i) {
        CNoteHead head = m_heads[i];
        size_t j = i;
        for (; j > 0 && head.GetStep() < m_heads[j - 1].GetStep(); --j)
            m_heads[j] = m_heads[j - 1];
        m_heads[j] = head;
    }
    if (m_nHeadCount > 0) {
        m_nLowestStep = int8_t(m_heads[0].GetStep());
        SetMarkBits(0, 8, uint8_t(m_heads[m_nHeadCount - 1u].GetStep()));
    }
}

int CChord::GetHeadPosition(int i) const
{
    return m_clef.GetPositionOffset() - m_key.GetTonicStep() - m_heads[size_t(i)].GetStep();
}

int CChord::GetHeadY(int i) const
{
    return GetHeadPosition(i) * GetStaffSpace() / 2;
}

int CChord::GetSoundingPitch(int i, int transposition) const
{
    const CNoteHead& head = m_heads[size_t(i)];
    return ComputeSemitone(m_clef, m_key, head.GetStep(), head.GetAlteration()) + transposition;
}

int CChord::FindNearestHead(int y) const
{
    int best = 0;
    int bestDistance = 0;
    for (int i = 0; i < m_nHeadCount; ++i) {
        const int distance = std::abs(GetHeadY(i) - y);
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CChord::SetAllAccidentalModes(int mode)
{
    for (int i = 0; i < m_nHeadCount; ++i)
        m_heads[size_t(i)].SetAccidentalMode(mode);
}

void CChord::SetAllHeadShapes(int shape)
{
    for (int i = 0; i < m_nHeadCount; ++i)
        m_heads[size_t(i)].SetShape(shape);
}

bool CChord::CanMoveHeads(int delta) const
{
    for (int i = 0; i < m_nHeadCount; ++i) {
        const int step = m_heads[size_t(i)].GetStep() + delta;
        if (step < CNoteHead::MinStep || step > CNoteHead::MaxStep)
            return false;
    }
    return true;
}

bool CChord::CanShiftDiatonic(int n) const
{
    return CanMoveHeads(n);
}

void CChord::ShiftDiatonic(int n)
{
    for (int i = 0; i < m_nHeadCount; ++i)
        m_heads[size_t(i)].SetStep(m_heads[size_t(i)].GetStep() + n);
    SortHeads();
}

bool CChord::CanTransposeByInterval(const CInterval& interval) const
{
    for (int i = 0; i < m_nHeadCount; ++i) {
        const CNoteHead& head = m_heads[size_t(i)];
        const CPitch p = interval.TransposePitch(CPitch(head.GetStep(), head.GetAlteration()));
        if (p.GetStep() < CNoteHead::MinStep || p.GetStep() > CNoteHead::MaxStep)
            return false;
        // A head stores double flat to double sharp only.
        if (p.GetAlteration() < -2 || p.GetAlteration() > 2)
            return false;
    }
    return true;
}

void CChord::TransposeByInterval(const CInterval& interval)
{
    for (int i = 0; i < m_nHeadCount; ++i) {
        CNoteHead& head = m_heads[size_t(i)];
        const CPitch p = interval.TransposePitch(CPitch(head.GetStep(), head.GetAlteration()));
        head.SetStep(p.GetStep());
        head.SetAlteration(std::clamp(p.GetAlteration(), -2, 2));
    }
    SortHeads();
}

bool CChord::CanTransposeBySemitones(int n) const
{
    for (int i = 0; i < m_nHeadCount; ++i) {
        const CNoteHead& head = m_heads[size_t(i)];
        int step = 0;
        int preference = 0;
        SpellSemitone(ComputeSemitone(m_clef, m_key, head.GetStep(), head.GetAlteration()) + n, m_clef, m_key, step,
                      preference);
        if (step < CNoteHead::MinStep || step > CNoteHead::MaxStep)
            return false;
    }
    return true;
}

void CChord::TransposeBySemitones(int n)
{
    for (int i = 0; i < m_nHeadCount; ++i) {
        CNoteHead& head = m_heads[size_t(i)];
        int step = 0;
        int preference = 0;
        SpellSemitone(ComputeSemitone(m_clef, m_key, head.GetStep(), head.GetAlteration()) + n, m_clef, m_key, step,
                      preference);
        head.SetStep(step);
        head.SetAlteration(preference);
    }
    SortHeads();
}

int CChord::ComputeSemitone(CClefCode clef, CKey key, int step, int alteration)
{
    const int u = step + 49 - 7 * clef.GetOctave() - ShapeOffset(clef);
    return alteration + key.GetTonicSemitone() + NaturalStepSemitones(u);
}

void CChord::SpellSemitone(int semitone, CClefCode clef, CKey key, int& step, int& preference)
{
    const int a = semitone + 12 - key.GetTonicSemitone();
    const int r = FloorMod(a, 12);
    step = kStepOfSemitone[r] + 7 * FloorDiv(a, 12) - 49;
    const int black = BlackKeyIndex(r);
    if (black < 0)
        preference = 0;
    else if (preference == 0)
        preference = g_bSharpSpelling[black] ? 1 : -1;
    if (preference < 0)
        ++step;
    step += ShapeOffset(clef) + 7 * clef.GetOctave() - 7;
}

void CChord::SpellPlayedKey(int semitone, CClefCode clef, CKey key, int blackKeySide, int& step, int& alteration)
{
    constexpr bool white[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
    if (white[FloorMod(semitone, 12)]) {
        // Of the two spellings of a tone outside the scale, the one that
        // needs no accidental of its own beyond the natural sign.
        for (const int side : {1, -1}) {
            int s = 0, p = side;
            SpellSemitone(semitone, clef, key, s, p);
            if (p == 0)
                break;  // a tone of the scale: its one spelling
            if (p + key.GetDegreeAlteration(s) == 0) {
                step = s;
                alteration = p;
                return;
            }
        }
    }
    alteration = blackKeySide;
    SpellSemitone(semitone, clef, key, step, alteration);
}

// ---------------------------------------------------------------- marks

void CChord::SetFlippedHeads(bool any, int first, int last)
{
    SetMarkBits(8, 8, uint32_t(first));
    SetMarkBits(16, 8, uint32_t(last));
    SetMarkBits(24, 1, any ? 1 : 0);
}

void CChord::SetTies(bool endsHere, bool beginsHere)
{
    SetMarkBits(25, 1, endsHere ? 1 : 0);
    SetMarkBits(26, 1, beginsHere ? 1 : 0);
}

void CChord::SetArticulation(int code)
{
    SetMarkBits(27, 4, uint32_t(code));
}

void CChord::SetStaccato(bool on)
{
    const int code = GetArticulation();
    if (on)
        SetArticulation(code == artTenuto ? artStaccatoTenuto : code == artStaccatoTenuto ? code : artStaccato);
    else if (code == artStaccato)
        SetArticulation(artNone);
    else if (code == artStaccatoTenuto)
        SetArticulation(artTenuto);
}

void CChord::SetTenuto(bool on)
{
    const int code = GetArticulation();
    if (on)
        SetArticulation(code == artStaccato ? artStaccatoTenuto : code == artStaccatoTenuto ? code : artTenuto);
    else if (code == artTenuto)
        SetArticulation(artNone);
    else if (code == artStaccatoTenuto)
        SetArticulation(artStaccato);
}

std::string CChord::GetArticulationName(int code)
{
    if (code < 0 || code >= ArticulationCount)
        return {};
    return LoadString(IDS_ARTICULATIONS + unsigned(code));
}

std::string CChord::GetStemDirectionName(int direction)
{
    switch (direction) {
    case stemAutomatic: return LoadString(IDS_STEM_DIRECTIONS);
    case stemUp: return LoadString(IDS_STEM_DIRECTIONS + 1);
    case stemDown: return LoadString(IDS_STEM_DIRECTIONS + 2);
    case stemNone: return LoadString(IDS_STEM_DIRECTIONS + 3);
    default: return {};
    }
}

// ---------------------------------------------------------------- lyrics

int CChord::GetVerseCount() const
{
    if (!m_pLyrics)
        return 0;
    for (int v = MaxVerses; v > 0; --v)
        if ((*m_pLyrics)[size_t(v - 1)])
            return v;
    return 0;
}

bool CChord::GetSyllable(int verse, CLyricSyllable& syllable) const
{
    if (!m_pLyrics || verse < 0 || verse >= MaxVerses || !(*m_pLyrics)[size_t(verse)])
        return false;
    syllable = *(*m_pLyrics)[size_t(verse)];
    return true;
}

void CChord::SetSyllable(int verse, const CLyricSyllable& syllable)
{
    if (verse < 0 || verse >= MaxVerses)
        return;
    if (syllable.IsEmpty()) {
        if (!m_pLyrics)
            return;
        (*m_pLyrics)[size_t(verse)].reset();
        if (GetVerseCount() == 0)
            m_pLyrics.reset();
        return;
    }
    if (!m_pLyrics)
        m_pLyrics = std::make_unique<Lyrics>();
    (*m_pLyrics)[size_t(verse)] = std::make_unique<CLyricSyllable>(syllable);
}

// ---------------------------------------------------------------- record

void CChord::BuildExtensionBlock(std::vector<uint8_t>& block) const
{
    block.clear();
    std::vector<uint8_t> entries;
    if (AreDotsHidden())
        entries.insert(entries.end(), {kTagDotsHidden, 0});
    if (GetBeamMode() == beamSubgroup)
        entries.insert(entries.end(), {kTagSubgroup, 0});
    for (int i = 0; i < m_nHeadCount; ++i) {
        const CNoteHead& head = m_heads[size_t(i)];
        if (head.GetAccidentalShift())
            entries.insert(entries.end(), {kTagAccidentalShift, 2, uint8_t(i), uint8_t(head.GetAccidentalShift())});
        if (head.IsAccidentalBracketed())
            entries.insert(entries.end(), {kTagBracket, 1, uint8_t(i)});
    }
    if (entries.empty())
        return;
    block.push_back(kBlockMark);
    block.insert(block.end(), entries.begin(), entries.end());
    block.push_back(kBlockMark);
}

void CChord::ParseExtensionBlock(const std::vector<uint8_t>& block)
{
    const size_t length = block.size();
    if (length <= 2)
        return;
    // Entries start after the leading mark and before the closing byte; an
    // entry that would reach past the block ends the parse.
    size_t pos = 1;
    while (pos + 1 < length) {
        const uint8_t tag = block[pos];
        size_t size = 0;
        switch (tag) {
        case kTagAccidentalShift: size = 4; break;
        case kTagBracket: size = 3; break;
        case kTagDotsHidden:
        case kTagSubgroup: size = 2; break;
        default: size = 2 + size_t(block[pos + 1]); break;
        }
        if (pos + size > length)
            break;
        switch (tag) {
        case kTagAccidentalShift:
            // Entries naming a head the chord does not have are ignored.
            if (block[pos + 2] < m_nHeadCount)
                m_heads[block[pos + 2]].SetAccidentalShift(std::clamp<int>(int8_t(block[pos + 3]), -CNoteHead::MaxAccidentalShift, CNoteHead::MaxAccidentalShift));
            break;
        case kTagBracket:
            if (block[pos + 2] < m_nHeadCount)
                m_heads[block[pos + 2]].SetAccidentalBracketed(true);
            break;
        case kTagDotsHidden: SetDotsHidden(true); break;
        case kTagSubgroup: SetBeamMode(beamSubgroup); break;
        default: break;
        }
        pos += size;
    }
}

void CChord::SerializeVerses(CArchive& ar)
{
    if (ar.IsStoring()) {
        uint32_t count = uint32_t(GetVerseCount());
        CArchiveField(count).WriteCount(ar);
        for (uint32_t v = 0; v < count; ++v) {
            const auto& syllable = (*m_pLyrics)[v];
            ar.WriteByte(syllable ? 1 : 0);
            if (syllable)
                syllable->Write(ar);
        }
        return;
    }
    const uint32_t count = ReadBoundedCount(ar, 1);
    for (uint32_t v = 0; v < count; ++v) {
        if (!ar.ReadByte())
            continue;
        CLyricSyllable syllable;
        syllable.Read(ar);
        // Verses beyond the ninth are read past and dropped.
        if (v < uint32_t(MaxVerses))
            SetSyllable(int(v), syllable);
    }
}

void CChord::ReadHeads(CArchive& ar)
{
    const uint32_t count = ReadBoundedCount(ar, 2);
    if (count == 0)
        ThrowFormatError("chord without note heads");
    m_nHeadCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        CNoteHead head;
        head.Serialize(ar);
        // Heads beyond the fifteenth are read past and dropped, and so is a
        // head on a step that an earlier head already holds.
        if (m_nHeadCount >= MaxHeads)
            continue;
        bool repeated = false;
        for (int k = 0; k < m_nHeadCount; ++k)
            repeated = repeated || m_heads[size_t(k)].GetStep() == head.GetStep();
        if (repeated)
            continue;
        m_heads[m_nHeadCount++] = head;
    }
    for (int k = m_nHeadCount; k < MaxHeads; ++k)
        m_heads[size_t(k)].Reset();
    // Sorting also caches the lowest and highest step.
    SortHeads();
}

void CChord::Serialize(CArchive& ar)
{
    ArchiveContext& context = ar.Context();
    const bool withBlock = !context.skipExtensionBlock;
    if (ar.IsStoring() && withBlock)
        BuildExtensionBlock(context.elementExtension);

    CDurationItem::Serialize(ar);

    if (ar.IsStoring()) {
        const int beamMode = GetBeamMode();
        const int tremolo = GetTremoloBars();
        const int articulation = GetArticulation();
        const bool ties = IsTied(0) || IsTied(1);
        uint8_t flags = 0;
        if (beamMode)
            flags |= 0x01;
        if (GetStaffShift())
            flags |= 0x02;
        if (GetStemDirection() || GetStemLengthChange())
            flags |= 0x04;
        if (tremolo || articulation)
            flags |= 0x08;
        if (ties)
            flags |= 0x10;
        if (GetBeamShift() || GetBeamSlopeChange())
            flags |= 0x20;
        if (GetVerseCount())
            flags |= 0x40;
        ar.WriteByte(flags);
        // The subgroup mode travels as a join plus an extension entry.
        if (flags & 0x01)
            ar.WriteByte(uint8_t(beamMode == beamSubgroup ? int(beamJoin) : beamMode));
        if (flags & 0x02)
            ar.WriteByte(uint8_t(GetStaffShift()));
        if (flags & 0x04) {
            ar.WriteByte(uint8_t(GetStemDirection()));
            ar.WriteByte(uint8_t(GetStemLengthChange()));
        }
        if (flags & 0x08) {
            ar.WriteByte(uint8_t(tremolo));
            ar.WriteByte(uint8_t(articulation));
        }
        if (flags & 0x10)
            ar.WriteByte(uint8_t((IsTied(0) ? 1 : 0) | (IsTied(1) ? 2 : 0)));
        if (flags & 0x20) {
            ar.WriteByte(uint8_t(GetBeamShift()));
            ar.WriteByte(uint8_t(GetBeamSlopeChange()));
        }
        if (flags & 0x40)
            SerializeVerses(ar);
        uint32_t count = m_nHeadCount;
        CArchiveField(count).WriteCount(ar);
        for (int i = 0; i < m_nHeadCount; ++i)
            m_heads[size_t(i)].Serialize(ar);
        // Whatever happens, no block outlives this record.
        context.elementExtension.clear();
        return;
    }

    // The value nibble: 9 stands for the breve; values without a note
    // value are taken as the shortest.
    if (m_nNoteValue == BreveNibble)
        m_nNoteValue = Breve;
    else if (m_nNoteValue > Shortest)
        m_nNoteValue = Shortest;

    const uint8_t flags = ar.ReadByte();
    if (flags & 0x01)
        SetBeamMode(ar.ReadByte());
    if (flags & 0x02)
        SetStaffShift(int8_t(ar.ReadByte()));
    if (flags & 0x04) {
        SetStemDirection(int8_t(ar.ReadByte()));
        SetStemLengthChange(int8_t(ar.ReadByte()));
    }
    if (flags & 0x08) {
        SetTremoloBars(ar.ReadByte());
        const uint8_t articulation = ar.ReadByte();
        // Codes past the table draw nothing sensible.
        SetArticulation(articulation < ArticulationCount ? int(articulation) : int(artNone));
    }
    if (flags & 0x10) {
        const uint8_t ties = ar.ReadByte();
        SetTies((ties & 1) != 0, (ties & 2) != 0);
    }
    if (flags & 0x20) {
        SetBeamShift(int8_t(ar.ReadByte()));
        SetBeamSlopeChange(int8_t(ar.ReadByte()));
    }
    m_pLyrics.reset();
    if (flags & 0x40)
        SerializeVerses(ar);
    ReadHeads(ar);

    if (withBlock)
        ParseExtensionBlock(context.elementExtension);
    context.elementExtension.clear();
}
