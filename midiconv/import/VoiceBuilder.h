// One stave's voice, system by system: onsets and durations on the grid,
// chords, tied pieces of standard values, rests, triplets, pitch spelling,
// syllables and the time and key changes the voice reaches.
#pragma once

#include "midiconv/import/Conductor.h"
#include "midiconv/import/NoteValues.h"
#include "midiconv/import/PitchSpelling.h"
#include "midiconv/import/ScoreOutput.h"
#include "midiconv/import/TrackEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace midlane {

// The score format holds at most this many heads and verses per chord.
constexpr size_t kMaxChordHeads = 15;
constexpr size_t kMaxSyllables = 9;

struct LyricSyllable {
    std::string text;
};

// A stave track with the per-note lookups prepared once.
struct StaveSource {
    explicit StaveSource(const ParsedTrack& parsed);

    const ParsedTrack& track;
    uint8_t clef = 88;
    std::vector<int64_t> duration;   // note-ons: ticks to the note-off, -1 none
    std::vector<int64_t> nextOnset;  // tick of the next later note-on, -1 none
    // Smallest length of a note with a note-off (at least 1); -1 none.
    int64_t ShortestNote() const;
};

struct StaveWriteState {
    int64_t cursor = 0;
    int64_t barOrigin = 0;
    int64_t chordStart = 0;
    int64_t chordRemaining = 0;
    bool tieIn = false;
    std::vector<int> pitches;  // empty: no pending chord
    std::vector<LyricSyllable> chordSyllables;
    std::vector<LyricSyllable> collected;
    size_t readIndex = 0;  // next event of the track to read
    bool extraTie = false;  // the second voice's last chord is tied to the next
};

// Conversion-wide values and the signature state in force while writing.
struct VoiceContext {
    VoiceContext(const ConductorTrack& c, int division, int64_t grid, bool lyrics, bool triplets);

    // The signatures in force at a system start and the changes after it.
    void SetSignaturesAt(int64_t tick);

    const ConductorTrack& conductor;
    NoteValues values;
    int64_t division;
    int64_t grid;
    int64_t tripletGrid;
    bool lyrics;
    bool triplets;

    TimeSignature signature;
    int key = 7;
    Change nextTime;
    Change nextKey;
};

// Writes the voice of one stave, system by system. The heads of a chord too
// dense to give each its own step (a cluster of more than six adjacent
// semitones) go to a second voice, written into extra: it holds those heads
// in chords of the same values and ties, and a rest of the same value
// wherever the first voice has anything else, so both voices fill every
// bar alike; it shares the first voice's clef, key, time and barline
// elements. It is begun only at the first such chord of the system, from
// what the first voice holds by then.
class VoiceBuilder {
public:
    VoiceBuilder(VoiceContext& context, const StaveSource& stave, StaveWriteState& state,
                 ScoreOutput& out, ScoreOutput* extra = nullptr)
        : ctx_(context), stave_(stave), st_(state), out_(out), extra_(extra)
    {
    }

    // Appends the voice of ticks start..end (end = last tick of the system),
    // one system after the other; answers the number of elements.
    uint32_t WriteVoiceFromTrack(int64_t start, int64_t end, bool lastSystem);

    // Whether the second voice holds a note in this system, and its count
    // of elements.
    bool ExtraVoiceUsed() const { return extraStarted_; }
    uint32_t ExtraCount() const { return extraCount_; }

    // Pieces of the pending chord up to endTick (first tick after the system).
    void WriteChord(bool tieIn, int64_t endTick);
    // Rests over span ticks; answers the ticks not written.
    int64_t WriteRests(int64_t span, int64_t endTick);

private:
    int64_t GridOf(size_t index) const;
    // The earliest onset, once snapped, of a note-on after index that lies
    // at least the smallest value after the tick given; -1 when none does.
    int64_t NextSnappedOnset(size_t index, int64_t after) const;
    void NoteOn(size_t index, int64_t endTick);
    void Advance(int64_t length);
    void CheckKeyChange(int64_t cursor);
    int64_t CheckTimeChange(int64_t cursor);
    int64_t Beat() const { return ctx_.conductor.BeatOf(ctx_.signature); }
    int64_t BarLength() const { return Beat() * ctx_.signature.numerator; }
    int64_t Boundary() const;
    bool RemainderWritable(int64_t ticks) const;
    int ChooseRow(int64_t span, bool noDots) const;

    template <class Write>
    void ToBoth(Write write)
    {
        write(out_);
        if (extraStarted_)
            write(*extra_);
    }
    void AppendHead(uint8_t type);
    void AppendChord(const NoteValue& v, int ties, bool withSyllables, int64_t length);
    void SpellPending();
    void StartExtraVoice(size_t upTo);
    void AppendExtraPiece(const NoteValue& v, int ties, int64_t length);
    void AppendRest(const NoteValue& v, bool wholeBar);
    void AppendTimeSignature();
    void AppendKey();

    VoiceContext& ctx_;
    const StaveSource& stave_;
    StaveWriteState& st_;
    ScoreOutput& out_;
    ScoreOutput* extra_;
    uint32_t count_ = 0;
    uint32_t extraCount_ = 0;
    bool extraStarted_ = false;
    // Until the second voice begins: where each chord of the first voice
    // lies in its bytes (start, end of the duration part, end).
    struct ChordBytes {
        size_t start, durationEnd, end;
    };
    std::vector<ChordBytes> chordBytes_;
    // The pending chord's spelling, and the pitches and key it is for.
    std::vector<int> spelledPitches_;
    int spelledKey_ = -1;
    ChordSpelling spelled_;
    ChordSpelling leftOver_;
};

// The flags and text of one syllable as written: hyphen 0x04, extender 0x02.
void SplitSyllable(const std::string& raw, std::string& text, bool& hyphen, bool& extender);

}  // namespace midlane
