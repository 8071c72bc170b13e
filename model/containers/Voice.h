#pragma once
// One voice of a staff: the ordered elements with the voice's lyric and stem
// settings. The voice owns its elements (and the computed items hung on
// them); every operation that puts an element into the voice sets the
// element's owner voice, and the Remove/Detach operations hand elements to
// the caller without deleting them.
#include "model/codes/ClefCode.h"
#include "model/codes/Key.h"
#include "model/codes/Meter.h"
#include "model/fonts/FontHandle.h"
#include "model/time/Duration.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CDC;
class CGraphicObject;
class CInterval;
class CStaff;
class CViewMapping;
class CVoice;
class CVoiceItem;
struct TimedNoteList;

// How RemoveRedundantSignatures takes an element out: the document routes
// the removal through its undo history; without a remover the element is
// deleted at once. RemoveElement must take the element out of the voice.
class CElementRemover {
public:
    virtual ~CElementRemover() = default;
    virtual void RemoveElement(CVoice& voice, int index) = 0;
};

class CVoice {
public:
    static constexpr int8_t DefaultLyricBaseline = 10;
    static constexpr int8_t DefaultVerseDistance = 3;
    static constexpr uint8_t LeadByte = 67;  // 'C'

    explicit CVoice(CStaff* owner = nullptr);
    // The other voice's lyric settings, stem mode and lyrics font, but no
    // elements.
    CVoice(CStaff* owner, const CVoice& other);
    CVoice(const CVoice&) = delete;
    CVoice& operator=(const CVoice&) = delete;
    ~CVoice();

    // Same settings and font, a clone of every element, same owner staff
    // and end time.
    CVoice* Clone() const;

    // Settings.
    CStaff* GetOwner() const { return m_pOwner; }
    void SetOwner(CStaff* staff) { m_pOwner = staff; }
    // Half staff spaces below the staff; negative values place the text
    // above it. Stored as the same raw byte.
    int GetLyricBaseline() const { return m_nLyricBaseline; }
    void SetLyricBaseline(int value) { m_nLyricBaseline = int8_t(value); }
    int GetVerseDistance() const { return m_nVerseDistance; }
    void SetVerseDistance(int value) { m_nVerseDistance = int8_t(value); }
    // 0 automatic, 1 stems up, -1 stems down.
    int GetStemMode() const { return m_nStemMode; }
    void SetStemMode(int mode) { m_nStemMode = int8_t(mode); }
    const CFontHandle& GetLyricsFont() const { return m_lyricsFont; }
    CFontHandle& GetLyricsFont() { return m_lyricsFont; }
    // How far the system's layout moved the voice's lyric lines down from
    // their baseline, below the lowest ink of the staff's notes (layout
    // units; computed, never stored).
    int GetLyricDrop() const { return m_nLyricDrop; }
    void SetLyricDrop(int drop) { m_nLyricDrop = drop; }
    // The band of the voice's lyric lines as drawn, from the top of the
    // highest syllable's letters to the lowest line's descent, in layout
    // units down from the staff's middle line; false without lyrics or a
    // staff (model/layout/VoiceLyricLines.cpp).
    bool GetLyricsBand(int& top, int& bottom) const;
    // Set by the timing pass.
    CDuration GetEndTime() const { return m_endTime; }
    void SetEndTime(CDuration time) { m_endTime = time; }

    // Elements.
    int GetCount() const { return int(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }
    // Null outside 0 ... count - 1.
    CVoiceItem* GetAt(int n) const;
    const std::vector<CVoiceItem*>& GetElements() const { return m_elements; }
    // Index -1 (or past the end) appends; answers the index used.
    int InsertElement(CVoiceItem* element, int index = -1);
    // Puts the element in place and hands back the one that was there.
    CVoiceItem* SetElementAt(int index, CVoiceItem* element);
    // Takes n elements out without deleting them; answers the first (use
    // DetachElements to receive all of them).
    CVoiceItem* RemoveElementAt(int index, int n = 1);
    // Takes elements index ... index + n - 1 out and hands them over.
    std::vector<CVoiceItem*> DetachElements(int index, int n);
    // Deletes every element.
    void DeleteElements();
    int IndexOf(const CVoiceItem* element) const;

    // Records: the voice record head, then the element list. Reading
    // inserts the elements at index 0.
    void SerializeHeader(CArchive& ar);
    void Serialize(CArchive& ar);
    // The elements first ... end - 1 (end -1: to the last) as a count and
    // typed element records.
    void WriteElements(CArchive& ar, int first = 0, int end = -1) const;
    // Reads an element list and inserts it before index (clamped). All
    // records are read before any element is inserted, so a failed read
    // leaves the voice unchanged. Answers the count read.
    int ReadElements(CArchive& ar, int index);

    // Lookups by x (layout units).
    int FindIndexAtX(int x) const;
    int FindNearestIndexAtX(int x) const;
    // Where a click falls: on an element (between false) or in front of it.
    void HitTestX(int x, int& index, bool& between) const;
    int GetXAtIndex(int n) const;
    // The next element carrying graphic objects after (before) element,
    // wrapping around; null when there is none.
    CVoiceItem* FindNextWithGraphics(const CVoiceItem* element, bool forward) const;
    // The graphic object of an element of the voice under a device point:
    // elements in order, of each the objects in front of the notes, then
    // those behind, each layer last to first. A page (1-based) passes only
    // the objects shown on it. Null when none is hit
    // (VoiceGraphicsHit.cpp).
    CGraphicObject* HitTestGraphics(CPoint devicePoint, const CViewMapping& mapping, int page = INT32_MIN) const;

    // Lookups by time (the start times of the timing pass).
    int FindIndexAtTime(CDuration time, int rank = -1) const;
    CDuration GetTimeAt(int n) const;
    void GetContextAt(int n, CClefCode& clef, CKey& key, CMeter& meter) const;
    void GetContextBefore(int n, CClefCode& clef, CKey& key, CMeter& meter) const;
    // Signatures in the run of elements without duration around n; an index
    // of -1 and the absent value (no clef, key 15, numerator -1) for a type
    // not found.
    void FindSignaturesAround(int n, CClefCode& clef, int& clefIndex, CKey& key, int& keyIndex,
                              CMeter& meter, int& meterIndex) const;
    bool FindBeamGroup(int n, int& first, int& last) const;
    // Bar boundaries; with a list, the element index where each next bar
    // starts is appended.
    int GetBarStarts(std::vector<int>* starts) const;
    void GetBarlineIndexes(std::vector<int>& indexes) const;

    // The layout passes a system format runs on every voice, in this
    // order: start times and the clef, key and meter in force; indexes,
    // cleared beam bookkeeping and each element's own layout; signature
    // bar-line flags, computed bar markers, automatic beam groups and the
    // shown accidentals. LayoutBeams runs after the horizontal spacing,
    // and last the chords' vertical extents, after which the slurs and
    // tuplet brackets whose notes changed fit themselves to them.
    void ComputeTimes();
    void UpdateElements();
    void ComputeBarsAndBeams();
    void LayoutBeams();
    void FitGraphicsToNotes();

    // Transposition of elements start ... end - 1 (end may be the count)
    // through their key signatures: the heads keep their steps relative to
    // the key, only a tonic passing C moves them by an octave. A key
    // signature is put at the start when none is there, and one with the
    // old key after the end unless the range reaches the voice's end.
    // False when some chord cannot take it (a step would leave -64 ... 63);
    // the applying forms still move the others, the check forms change
    // nothing (VoiceTranspose.cpp).
    bool TransposeBySemitones(int start, int end, int n, bool preferSharps, bool checkOnly = false);
    bool TransposeByInterval(int start, int end, CInterval interval, bool checkOnly = false);
    bool CanTransposeBySemitones(int start, int end, int n, bool preferSharps) const;
    bool CanTransposeByInterval(int start, int end, CInterval interval) const;

    // Structural edits.
    int RemoveRedundantSignatures(CElementRemover* remover = nullptr);
    void SplitAt(CDuration time, int rank, CVoice& other);
    // Takes every element of the other voice, which is left empty.
    void Append(CVoice& other);
    // Rests and chords for the first (second false) or second voice of a
    // played-in list, inserted before element index (VoiceTimedNotes.cpp).
    void InsertTimedNotes(const TimedNoteList& list, bool second, int index);

    // The lyrics as one text (VoiceLyrics.cpp): a line per verse joined by
    // CR LF, a field per chord separated by "/", each field an optional
    // label and "#", "<" for left alignment, the escaped syllable, then "-"
    // for a hyphen and "_" for an extender. GetLyricsText appends.
    void GetLyricsText(std::string& text) const;
    // Replaces every syllable of the voice by those the text describes
    // (verses beyond the ninth line are ignored).
    void SetLyricsText(const std::string& text);
    // The highest verse that any chord has a syllable in, plus one.
    int CountVerses() const;
    void ClearLyrics();

    // Every element, each followed by its attached items, in the drawing
    // passes the caller chose.
    void Draw(CDC& dc, const CViewMapping& mapping) const;

    // Line distance of the owner staff (the standard one without a staff).
    int GetStaffSpace() const;
    // The meter in force at the start (the owner staff's, else 4/4).
    CMeter GetStaffMeter() const;
    // The clef of the owner staff's stave template (treble without a staff).
    CClefCode GetStaffClef() const;

private:
    // The parts of ComputeBarsAndBeams.
    void MarkSignatureBarlines();
    void GroupBarsAndBeams();
    void ComputeShownAccidentals();

    // Owner voices of an element and its attached chain.
    void Adopt(CVoiceItem* element) const;

    CFontHandle m_lyricsFont;
    int8_t m_nLyricBaseline = DefaultLyricBaseline;
    int8_t m_nVerseDistance = DefaultVerseDistance;
    int m_nLyricDrop = 0;
    int8_t m_nStemMode = 0;
    std::vector<CVoiceItem*> m_elements;
    CStaff* m_pOwner = nullptr;
    CDuration m_endTime;
};

// The clef code a voice reports where no clef was found: shape 5, line 3,
// octave 1.
constexpr CClefCode AbsentClef() { return CClefCode(5, 3, 1); }

// The backslash escape of lyrics text: each of / \ < - _ # gets a
// backslash before it; the inverse drops each backslash and keeps the
// character after it.
std::string EscapeLyricText(const std::string& text);
std::string UnescapeLyricText(const std::string& text);
