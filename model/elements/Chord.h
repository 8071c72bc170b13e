#pragma once
// A note or chord: one to fifteen note heads on one stem, the chord-level
// marks (ties, articulation, stem direction and length, tremolo, cross-staff
// shift, beam adjustments) and up to nine verses of lyrics.
//
// Head steps are counted from the tonic of the key in force, in the octave
// the clef in force fixes; alterations are relative to the key.
#include "model/elements/DurationItem.h"
#include "model/elements/LyricSyllable.h"
#include "model/elements/NoteHead.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CInterval;
struct CArticulationPlace;

class CChord : public CDurationItem {
public:
    static constexpr int MaxHeads = 15;
    static constexpr int MaxVerses = 9;

    enum Articulation {
        artNone = 0,
        artStaccato = 1,
        artTenuto = 2,
        artStaccatoTenuto = 3,
        artStaccatissimo = 4,
        artNormalAccent = 5,
        artStrongAccent = 6,
        artSoftBeat = 7,
        artHeavyBeat = 8,
    };
    static constexpr int ArticulationCount = 9;

    // The chord's own stem direction.
    enum StemDirection { stemAutomatic = 0, stemUp = 1, stemDown = -1, stemNone = 3 };

    // A chord of one head with the given step and alteration.
    explicit CChord(int noteValue = Quarter, int dots = 0, int step = 0, int alteration = 0);
    ~CChord() override;

    int GetType() const override { return typeChord; }
    bool IsChord() const override { return true; }
    CVoiceItem* Clone() const override;
    CDurationItem* CloneBare() const override;
    void Serialize(CArchive& ar) override;
    // The small music font for a small chord, then the chord's symbols,
    // the beams of the group it starts and its lyrics in the music pass.
    void Draw(CDC& dc, const CViewMapping& mapping) override;
    // Heights, stem direction, flipped heads, accidental columns and the
    // spacing extents (ChordLayout.cpp).
    void LayoutPass() override;
    CPoint GetAttachPoint(int kind, int side) const override;
    int GetStemXOffsetForBeams(bool up) const override { return GetStemPoint(up).x; }
    // Where the chord is drawn: with the offset, also the voice shift.
    int GetX(bool withOffset) const override;

    int GetBeamShift() const override { return GetStemByte(8); }
    void SetBeamShift(int shift) override { SetStemBits(8, 8, shift); }
    int GetBeamSlopeChange() const override { return GetStemByte(16); }
    void SetBeamSlopeChange(int change) override { SetStemBits(16, 8, change); }
    bool IsStemUpForBeams() const override { return IsStemUp(); }

    // Heads, in ascending step order.
    int GetHeadCount() const { return m_nHeadCount; }
    const CNoteHead& GetHead(int i) const { return m_heads[size_t(i)]; }
    CNoteHead& GetHead(int i) { return m_heads[size_t(i)]; }
    // Removes the head on the step (-1; -2 for the only head) or inserts a
    // new head there in step order (its index; -2 when the chord is full).
    int ToggleHead(int step);
    // Sorts by ascending step and caches the lowest and highest step.
    void SortHeads();
    // Staff position of head i: 0 the middle line, +1 one step lower.
    int GetHeadPosition(int i) const;
    // The position in layout units, downward.
    int GetHeadY(int i) const;
    // Sounding semitone of head i with the stave's transposition added.
    int GetSoundingPitch(int i, int transposition) const;
    // The head whose y is nearest (the first on a tie; 0 without heads).
    int FindNearestHead(int y) const;
    void SetAllAccidentalModes(int mode);
    void SetAllHeadShapes(int shape);

    // Shifting and transposing; the test forms change nothing and answer
    // false when a step would leave -64 ... 63.
    bool CanShiftDiatonic(int n) const;
    void ShiftDiatonic(int n);
    bool CanTransposeByInterval(const CInterval& interval) const;
    void TransposeByInterval(const CInterval& interval);
    bool CanTransposeBySemitones(int n) const;
    void TransposeBySemitones(int n);

    // Semitone (60 middle C) of a step and alteration under a clef and key.
    static int ComputeSemitone(CClefCode clef, CKey key, int semitoneStep, int alteration);
    // The step spelling a semitone under a clef and key; preference +1
    // spells black keys as the lower step raised, -1 as the upper step
    // lowered, 0 takes the application's choice. The preference comes back
    // as the alteration to store (0 for a scale tone).
    static void SpellSemitone(int semitone, CClefCode clef, CKey key, int& step, int& preference);
    // The spelling of a key played on a keyboard (the mouse piano, the MIDI
    // keyboard, a recording) when the player asked for no spelling: a white
    // key that is no tone of the scale is written as its natural (C natural
    // in D major, not B sharp); any other key as SpellSemitone spells it
    // with blackKeySide, the side for a black key.
    static void SpellPlayedKey(int semitone, CClefCode clef, CKey key, int blackKeySide, int& step,
                               int& alteration);

    // Computed by the layout.
    bool IsStemUp() const { return m_bStemUp != 0; }
    void SetStemUp(bool up) { m_bStemUp = up ? 1 : 0; }
    int GetLowestHeight() const { return m_nLowestHeight; }
    int GetHighestHeight() const { return m_nHighestHeight; }
    void SetHeadHeights(int lowest, int highest) { m_nLowestHeight = int8_t(lowest); m_nHighestHeight = int8_t(highest); }
    int GetCrossStaffDistance() const { return m_nCrossStaffDistance; }
    void SetCrossStaffDistance(int spaces) { m_nCrossStaffDistance = int8_t(spaces); }
    int GetLowestStep() const { return m_nLowestStep; }
    int GetHighestStep() const { return int8_t(m_dwMarks & 0xFF); }
    bool HasFlippedHead() const { return (m_dwMarks >> 24) & 1; }
    int GetFirstFlippedHead() const { return int((m_dwMarks >> 8) & 0xFF); }
    int GetLastFlippedHead() const { return int((m_dwMarks >> 16) & 0xFF); }
    void SetFlippedHeads(bool any, int first, int last);
    // Where the spacing moved the chord's symbols (layout units) so that
    // they keep off another voice's heads at the same time: the chord
    // right of its column, its dots right past every head of the column,
    // its accidentals left of the other voices' heads and accidentals.
    struct VoiceShift {
        int heads = 0;
        int dots = 0;         // further right, beyond the chord's own place
        int accidentals = 0;  // leftward from the chord's drawn x
    };
    const VoiceShift& GetVoiceShift() const { return m_voiceShift; }
    void SetVoiceShift(const VoiceShift& shift) { m_voiceShift = shift; }
    // How far left of the chord's x its drawn accidentals reach, 0 without
    // any (the columns as the layout's left extent counts them).
    int GetAccidentalReach() const;
    // How far right of the chord's x its heads reach (two head widths with
    // a head right of an up stem).
    int GetHeadsRight() const;
    // Whether a head of this chord would lie on (or touch from the side) a
    // head of the other chord a step or less away, the other standing dx
    // right of this one; a unison of like heads at one place is one head.
    bool HeadsMeet(const CChord& other, int dx) const;
    // Upper and lower end, 1/32 staff space downward; set by the layout
    // and again when drawn.
    int GetTop() const { return m_nTop; }
    int GetBottom() const { return m_nBottom; }
    void SetTopBottom(int top, int bottom) { m_nTop = int16_t(top); m_nBottom = int16_t(bottom); }
    // Top and bottom from the head heights and, when shown, the stem.
    void UpdateTopBottom(bool stemShown);
    // How far right of the heads the first dot's origin stands: past the
    // flag of an up stem, unless a beam replaces the flag.
    int GetDotOffset(bool beamed) const;
    // How far the laid-out chord's ink may reach above and below its
    // staff's middle line (layout units, outward): heads with their
    // accidentals and tie arcs, the stem, flag or beam.
    void GetInkReach(int& above, int& below) const;
    // The stem as drawn, in layout units from the staff origin (y
    // downward): its left and right edge, and from its end at the heads to
    // its far end, top to bottom; false when the chord shows no stem.
    struct StemSpan {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    bool GetStemSpan(StemSpan& span) const;
    // Where the stem ends away from the heads (layout units downward from
    // the staff origin), at the beam in a beam group.
    int GetStemEndY() const;

    // Ties: which 0 = a tie ends here, 1 = a tie begins here.
    bool IsTied(int which) const { return (m_dwMarks >> (which ? 26 : 25)) & 1; }
    // Where a tie beginning here ends: at the voice's next chord, else
    // short of the voice's next element (reachesChord false); null at the
    // end of the voice.
    const CVoiceItem* GetTieTarget(bool& reachesChord) const;
    void SetTies(bool endsHere, bool beginsHere);
    int GetArticulation() const { return int((m_dwMarks >> 27) & 0x0F); }
    void SetArticulation(int code);
    void SetStaccato(bool on);
    void SetTenuto(bool on);

    // Stem word.
    int GetStemLengthChange() const { return GetStemByte(0); }
    void SetStemLengthChange(int halfSpaces) { SetStemBits(0, 8, halfSpaces); }
    int GetTremoloBars() const { return int((m_dwStem >> 24) & 7); }
    void SetTremoloBars(int bars) { SetStemBits(24, 3, bars); }
    // 0 automatic, +1 up, -1 down, 3 no stem.
    int GetStemDirection() const { return GetStemSigned(27, 3); }
    void SetStemDirection(int direction) { SetStemBits(27, 3, direction); }
    // Move to the staff above (-1) or below (+1).
    int GetStaffShift() const { return GetStemSigned(30, 2); }
    void SetStaffShift(int shift) { SetStemBits(30, 2, shift); }
    uint32_t GetStemWord() const { return m_dwStem; }

    // Layout. Puts the heads a second away from their neighbour on the
    // other side of the stem; the beam layout calls it again after turning
    // a stem.
    void FlipSeconds();
    // The horizontal columns of the shown accidentals; answers the largest
    // column, or -1 when no head shows one.
    int ArrangeAccidentals();
    // Head width and stem attachment (x, y offsets from the head's left
    // edge and centre) in layout units, two thirds for a small chord.
    int GetHeadWidth() const;
    CPoint GetStemPoint(bool up) const;
    // Half spaces from the stem-side head to the stem end.
    int GetStemLength() const;
    // For a cross-staff chord: moves the clef offset and the vertical offset
    // (layout units) to the target staff; false leaves both unchanged.
    bool GetCrossStaffOffset(int& clefOffset, int& verticalOffset) const;
    // Height of head i in half spaces above the middle line of the staff it
    // is drawn on, as the last layout pass placed the heads.
    int GetHeadHeight(int i) const { return GetHead(i).GetStep() + m_nHeightOffset; }

    // Drawing (ChordDraw.cpp, ChordLyricsDraw.cpp).
    void DrawChord(CDC& dc, const CViewMapping& mapping);
    // Answers the verse count; with erase the text rectangles are filled
    // with the window colour instead.
    int DrawLyrics(CDC& dc, const CViewMapping& mapping, bool erase);
    // Device rectangle, one pixel wide, after the first n characters of the
    // verse's syllable.
    CRect GetLyricCaretRect(const CViewMapping& mapping, int verse, int n) const;

    // Lyrics, verses 0 ... 8.
    int GetVerseCount() const;
    bool GetSyllable(int verse, CLyricSyllable& syllable) const;
    // An empty syllable removes the verse's entry.
    void SetSyllable(int verse, const CLyricSyllable& syllable);

    static std::string GetArticulationName(int code);
    static std::string GetStemDirectionName(int direction);

protected:
    void CopyChordPartTo(CChord& target) const;

private:
    using Lyrics = std::array<std::unique_ptr<CLyricSyllable>, MaxVerses>;

    int GetStemByte(int shift) const { return int8_t(uint8_t(m_dwStem >> shift)); }
    int GetStemSigned(int shift, int bits) const
    {
        const uint32_t v = (m_dwStem >> shift) & ((1u << bits) - 1);
        const uint32_t sign = 1u << (bits - 1);
        return int(v ^ sign) - int(sign);
    }
    void SetStemBits(int shift, int bits, int value)
    {
        const uint32_t mask = uint32_t((uint64_t(1) << bits) - 1) << shift;
        m_dwStem = (m_dwStem & ~mask) | ((uint32_t(value) << shift) & mask);
    }
    void SetMarkBits(int shift, int bits, uint32_t value)
    {
        const uint32_t mask = ((1u << bits) - 1) << shift;
        m_dwMarks = (m_dwMarks & ~mask) | ((value << shift) & mask);
    }
    void DrawArticulation(CDC& dc, const CViewMapping& mapping, const CArticulationPlace& place) const;
    void DrawTies(CDC& dc, const CViewMapping& mapping, int s, int originX, int headsY) const;
    void DrawLedgerLines(CDC& dc, const CViewMapping& mapping, int s, int X, int headsY) const;
    void DrawTremolo(CDC& dc, const CViewMapping& mapping, int s, int X, int stemDevX, int stemEndDevY,
                     int headDevY, int stemLength, COLORREF color) const;
    // Where verse v's syllable starts (device x) and its text as drawn.
    int GetSyllableDeviceX(CDC& dc, const CViewMapping& mapping, const CLyricSyllable& syllable, int X) const;
    const CChord* FindNextChord() const;

    void BuildExtensionBlock(std::vector<uint8_t>& block) const;
    void ParseExtensionBlock(const std::vector<uint8_t>& block);
    void SerializeVerses(CArchive& ar);
    void ReadHeads(CArchive& ar);
    bool CanMoveHeads(int delta) const;

    int16_t m_nTop = 0;
    int16_t m_nBottom = 0;
    uint8_t m_bStemUp = 0;
    int8_t m_nLowestHeight = 0;
    int8_t m_nHighestHeight = 0;
    int8_t m_nCrossStaffDistance = 0;
    int8_t m_nLowestStep = 0;
    // Head height minus step, fixed by the layout pass (memory only).
    int8_t m_nHeightOffset = 0;
    // Set by the spacing (memory only).
    VoiceShift m_voiceShift;
    uint32_t m_dwMarks = 0;
    uint32_t m_dwStem = 0;
    uint8_t m_nHeadCount = 0;
    std::array<CNoteHead, MaxHeads> m_heads;
    std::unique_ptr<Lyrics> m_pLyrics;
};

// Dot heights (in spaces, odd half-space heights) for heads at the given
// heights, sorted ascending; written back in place, one per head. upward:
// dots of heads on lines move up, else down.
void ArrangeChordDots(int* heights, int n, bool upward);
// A filled tie arc from x0 to x1 (layout units) at y, bending up or down.
void DrawTieArc(CDC& dc, const CViewMapping& mapping, int s, int y, int x0, int x1, bool up);

// The element as a chord, else null (as AsDurationItem: the element's own
// answer is the type test).
inline CChord* AsChord(CVoiceItem* element)
{
    return element && element->IsChord() ? static_cast<CChord*>(element) : nullptr;
}
inline const CChord* AsChord(const CVoiceItem* element)
{
    return element && element->IsChord() ? static_cast<const CChord*>(element) : nullptr;
}
