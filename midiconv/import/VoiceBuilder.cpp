#include "midiconv/import/VoiceBuilder.h"

#include "midiconv/import/PitchSpelling.h"

#include <algorithm>

namespace midlane {

StaveSource::StaveSource(const ParsedTrack& parsed) : track(parsed), clef(ChooseClef(parsed))
{
    const std::vector<TrackEvent>& ev = parsed.events;
    const size_t n = ev.size();
    duration.assign(n, -1);
    nextOnset.assign(n, -1);
    // Backwards: the next note-off of every channel and pitch, and the first
    // note-on at or after each index.
    std::vector<int64_t> offAt(16 * 256, -1);
    std::vector<int64_t> firstOnsetFrom(n + 1, -1);
    for (size_t k = n; k-- > 0;) {
        const TrackEvent& e = ev[k];
        firstOnsetFrom[k] = e.IsNoteOn() ? e.tick : firstOnsetFrom[k + 1];
        if (!e.IsChannel() || (e.status & 0xF0) > 0x90)
            continue;
        const size_t slot = size_t(e.Channel()) * 256 + e.data1;
        if (e.IsNoteOn())
            duration[k] = offAt[slot] < 0 ? -1 : offAt[slot] - e.tick;
        if (e.IsNoteOff())
            offAt[slot] = e.tick;
    }
    // A later onset is one at a greater tick than the note's.
    size_t k = 0;
    while (k < n) {
        size_t b = k;
        while (b < n && ev[b].tick == ev[k].tick)
            ++b;
        for (size_t i = k; i < b; ++i)
            nextOnset[i] = firstOnsetFrom[b];
        k = b;
    }
}

int64_t StaveSource::ShortestNote() const
{
    int64_t shortest = -1;
    for (size_t i = 0; i < duration.size(); ++i) {
        if (!track.events[i].IsNoteOn() || duration[i] <= 0)
            continue;
        if (shortest < 0 || duration[i] < shortest)
            shortest = duration[i];
    }
    return shortest < 0 ? -1 : std::max<int64_t>(1, shortest);
}

VoiceContext::VoiceContext(const ConductorTrack& c, int d, int64_t g, bool withLyrics,
                           bool withTriplets)
    : conductor(c),
      values(d),
      division(d),
      grid(std::max<int64_t>(1, g)),
      tripletGrid(std::max<int64_t>(1, grid - grid / 3)),
      lyrics(withLyrics),
      triplets(withTriplets)
{
}

void VoiceContext::SetSignaturesAt(int64_t tick)
{
    signature = conductor.TimeSignatureAt(tick);
    key = conductor.KeySignatureAt(tick);
    nextTime = conductor.NextTimeSignatureChange(tick + 1);
    nextKey = conductor.NextKeyChange(tick + 1);
}

void SplitSyllable(const std::string& raw, std::string& text, bool& hyphen, bool& extender)
{
    text = raw;
    const size_t n = raw.size();
    auto inLastTwo = [&](char c) {
        return (n >= 1 && raw[n - 1] == c) || (n >= 2 && raw[n - 2] == c);
    };
    hyphen = inLastTwo('-');
    if (hyphen)
        text.pop_back();
    extender = inLastTwo('_');
    if (extender && !text.empty())
        text.pop_back();
}

// ---------------------------------------------------------------- records

namespace {

void WriteRecordHead(ScoreOutput& o, uint8_t type)
{
    o.Byte(type);
    o.CompactUnsigned(0);  // empty extension block
    if (type >= 2)
        o.Byte(0);  // black
}

void WriteDuration(ScoreOutput& o, const NoteValue& v)
{
    o.Byte(uint8_t(v.dots));
    o.Byte(uint8_t(v.level | (v.triplet ? 0x20 : 0)));
    if (v.triplet)
        o.Byte(3);
}

void WriteHeads(ScoreOutput& o, const std::vector<NoteSpelling>& heads)
{
    o.CompactUnsigned(uint32_t(heads.size()));
    for (const NoteSpelling& n : heads) {
        o.Byte(uint8_t(n.step));
        o.Byte(uint8_t((n.alteration + 2) * 8 + n.shape));
    }
}

}  // namespace

// An element both voices hold.
void VoiceBuilder::AppendHead(uint8_t type)
{
    ToBoth([&](ScoreOutput& o) { WriteRecordHead(o, type); });
    ++count_;
    if (extraStarted_)
        ++extraCount_;
}

// The pending chord spelled in the key in force, and the heads left over
// spelled for the second voice; kept while chord and key stay the same, as
// they do over the tied pieces of one note.
void VoiceBuilder::SpellPending()
{
    if (spelledKey_ == ctx_.key && spelledPitches_ == st_.pitches)
        return;
    spelledKey_ = ctx_.key;
    spelledPitches_ = st_.pitches;
    SpellChord(st_.pitches, stave_.clef, ctx_.key, spelled_);
    leftOver_.heads.clear();
    leftOver_.left.clear();
    if (!spelled_.left.empty())
        SpellChord(spelled_.left, stave_.clef, ctx_.key, leftOver_);
}

void VoiceBuilder::AppendChord(const NoteValue& v, int ties, bool withSyllables, int64_t length)
{
    SpellPending();
    const ChordSpelling& spelled = spelled_;
    const size_t start = out_.Size();
    WriteRecordHead(out_, 1);
    ++count_;
    WriteDuration(out_, v);
    const size_t durationEnd = out_.Size();
    const bool verses = withSyllables && !st_.chordSyllables.empty();
    out_.Byte(uint8_t((ties ? 0x10 : 0) | (verses ? 0x40 : 0)));
    if (ties)
        out_.Byte(uint8_t(ties));
    if (verses) {
        out_.CompactUnsigned(uint32_t(st_.chordSyllables.size()));
        for (const LyricSyllable& s : st_.chordSyllables) {
            std::string text;
            bool hyphen = false, extender = false;
            SplitSyllable(s.text, text, hyphen, extender);
            out_.Byte(1);
            out_.Byte(uint8_t((hyphen ? 0x04 : 0) | (extender ? 0x02 : 0) |
                              (text.empty() ? 0 : 0x10)));
            if (!text.empty())
                out_.String(text);
        }
    }
    WriteHeads(out_, spelled.heads);
    if (!extra_)
        return;
    if (!extraStarted_ && !leftOver_.heads.empty())
        StartExtraVoice(start);
    if (extraStarted_) {
        AppendExtraPiece(v, ties, length);
    } else {
        chordBytes_.push_back({start, durationEnd, out_.Size()});
        st_.extraTie = false;
    }
}

// The second voice up to the first voice's byte upTo: the same elements,
// each chord turned into a rest of its value.
void VoiceBuilder::StartExtraVoice(size_t upTo)
{
    const std::vector<uint8_t>& from = out_.Bytes();
    size_t pos = 0;
    for (const ChordBytes& c : chordBytes_) {
        extra_->Raw(from.data() + pos, c.start - pos);
        WriteRecordHead(*extra_, 0);
        // The duration part, after the chord's type and block bytes.
        extra_->Raw(from.data() + c.start + 2, c.durationEnd - c.start - 2);
        extra_->Byte(0);  // rest flags
        pos = c.end;
    }
    extra_->Raw(from.data() + pos, upTo - pos);
    chordBytes_.clear();
    // Every element so far but the chord being written.
    extraCount_ = count_ - 1;
    extraStarted_ = true;
}

// The second voice's part of one chord piece: the heads the first voice had
// no step for, or a rest of the piece's value.
void VoiceBuilder::AppendExtraPiece(const NoteValue& v, int ties, int64_t length)
{
    ++extraCount_;
    const ChordSpelling& more = leftOver_;
    if (more.heads.empty()) {
        WriteRecordHead(*extra_, 0);
        WriteDuration(*extra_, v);
        extra_->Byte(0);
        st_.extraTie = false;
        return;
    }
    int extraTies = 0;
    if ((ties & 1) && st_.extraTie)
        extraTies |= 1;
    // Tied on only when the next piece, in the key it is written in, leaves
    // heads over as well.
    if (ties & 2) {
        const bool keyChanges = ctx_.nextKey.position >= 0 &&
                                st_.cursor + length >= ctx_.nextKey.position &&
                                ctx_.nextKey.key != ctx_.key;
        if (!keyChanges ||
            !SpellChord(st_.pitches, stave_.clef, ctx_.nextKey.key).left.empty())
            extraTies |= 2;
    }
    WriteRecordHead(*extra_, 1);
    WriteDuration(*extra_, v);
    extra_->Byte(uint8_t(extraTies ? 0x10 : 0));
    if (extraTies)
        extra_->Byte(uint8_t(extraTies));
    WriteHeads(*extra_, more.heads);
    st_.extraTie = (extraTies & 2) != 0;
}

void VoiceBuilder::AppendRest(const NoteValue& v, bool wholeBar)
{
    AppendHead(0);
    ToBoth([&](ScoreOutput& o) {
        if (wholeBar) {
            o.Byte(0);
            o.Byte(0);
            o.Byte(1);
            o.CompactUnsigned(1);
        } else {
            WriteDuration(o, v);
            o.Byte(0);
        }
    });
    st_.extraTie = false;
}

void VoiceBuilder::AppendTimeSignature()
{
    AppendHead(4);
    ToBoth([&](ScoreOutput& o) {
        o.Byte(uint8_t(ctx_.signature.numerator));
        o.Byte(uint8_t(ctx_.signature.exponent + 1));
    });
}

void VoiceBuilder::AppendKey()
{
    AppendHead(3);
    ToBoth([&](ScoreOutput& o) { o.Byte(uint8_t(ctx_.key)); });
}

// ---------------------------------------------------------------- writing

void VoiceBuilder::CheckKeyChange(int64_t cursor)
{
    // A change the cursor stepped over (one off the bar grid) comes into
    // force at the first piece boundary after it.
    while (ctx_.nextKey.position >= 0 && cursor >= ctx_.nextKey.position) {
        if (ctx_.nextKey.key != ctx_.key) {
            ctx_.key = ctx_.nextKey.key;
            AppendKey();
        }
        ctx_.nextKey = ctx_.conductor.NextKeyChange(ctx_.nextKey.position + 1);
    }
}

int64_t VoiceBuilder::CheckTimeChange(int64_t cursor)
{
    while (ctx_.nextTime.position >= 0 && cursor >= ctx_.nextTime.position) {
        if (!(ctx_.nextTime.signature == ctx_.signature)) {
            ctx_.signature = ctx_.nextTime.signature;
            AppendTimeSignature();
        }
        ctx_.nextTime = ctx_.conductor.NextTimeSignatureChange(ctx_.nextTime.position + 1);
    }
    return Beat();
}

int64_t VoiceBuilder::Boundary() const
{
    const int64_t beat = Beat();
    const int64_t into = (st_.cursor - st_.barOrigin) % beat;
    if (into == 0)
        return st_.barOrigin + BarLength();
    return st_.cursor - into + beat;
}

void VoiceBuilder::Advance(int64_t length)
{
    st_.cursor += length;
    while (st_.cursor >= st_.barOrigin + BarLength())
        st_.barOrigin += BarLength();
    CheckKeyChange(st_.cursor);
    CheckTimeChange(st_.cursor);
}

bool VoiceBuilder::RemainderWritable(int64_t r) const
{
    // In 96ths of a crotchet the two smallest values are 3 (the 128th) and
    // 4 (the triplet 64th); together they make every length from 6 on.
    const int64_t w = ctx_.values.Row(0).length / 3;
    if (r == 0)
        return true;
    if (w <= 0 || r % w != 0)
        return false;
    const int64_t n = r / w;
    return n == 3 || n == 4 || n >= 6;
}

int VoiceBuilder::ChooseRow(int64_t span, bool noDots) const
{
    // The longest value that fits, a triplet value only for a triplet span,
    // and none that leaves a rest of the span no value can fill.
    int first = ctx_.values.FindNoteValue(span, noDots);
    if (ctx_.values.Row(first).triplet && !IsTripletLength(span, Beat()) && first > 0)
        --first;
    for (int row = first; row >= 0; --row) {
        const NoteValue& v = ctx_.values.Row(row);
        if ((noDots && v.dots) || (v.triplet && !IsTripletLength(span, Beat())))
            continue;
        if (v.length <= span && RemainderWritable(span - v.length))
            return row;
    }
    return first;
}

void VoiceBuilder::WriteChord(bool tieIn, int64_t endTick)
{
    if (st_.pitches.empty() || st_.cursor >= endTick)
        return;
    bool tie = tieIn;
    bool first = true;
    int64_t remaining = st_.chordRemaining;
    while (remaining > 0) {
        const int64_t span =
            std::min({remaining, Boundary() - st_.cursor, endTick - st_.cursor});
        const NoteValue& v = ctx_.values.Row(ChooseRow(span, false));
        // A span shorter than every value cannot be written; it is passed.
        const int64_t length = v.length > 0 && v.length <= span ? v.length : span;
        remaining -= length;
        if (length == v.length) {
            int ties = 0;
            if (tie) {
                ties |= 1;
                tie = false;
            }
            if (remaining != 0) {
                ties |= 2;
                tie = true;
            }
            AppendChord(v, ties, first, length);
            if (first)
                st_.chordSyllables.clear();
            first = false;
        }
        Advance(length);
        if (st_.cursor >= endTick)
            break;
    }
    if (remaining > 0) {
        st_.chordStart = st_.cursor;
        st_.chordRemaining = remaining;
        st_.tieIn = true;
    } else {
        st_.pitches.clear();
        st_.chordSyllables.clear();
        st_.chordRemaining = 0;
        st_.tieIn = false;
    }
}

int64_t VoiceBuilder::WriteRests(int64_t span, int64_t endTick)
{
    if (span <= 0)
        return 0;
    if (st_.cursor >= endTick)
        return span;
    int64_t remaining = span;
    while (remaining > 0) {
        const int64_t piece =
            std::min({remaining, Boundary() - st_.cursor, endTick - st_.cursor});
        if (piece == BarLength()) {
            AppendRest(ctx_.values.Row(0), true);
            remaining -= piece;
            Advance(piece);
        } else {
            const NoteValue& v = ctx_.values.Row(ChooseRow(piece, true));
            const int64_t length = v.length > 0 && v.length <= piece ? v.length : piece;
            if (length == v.length)
                AppendRest(v, false);
            remaining -= length;
            Advance(length);
        }
        if (st_.cursor >= endTick)
            break;
    }
    return remaining;
}

// The grid a note is placed on: the triplet grid when triplets are asked
// for and its length or the time to the next onset is a triplet length.
int64_t VoiceBuilder::GridOf(size_t index) const
{
    if (!ctx_.triplets)
        return ctx_.grid;
    const int64_t t = stave_.track.events[index].tick;
    const int64_t toNext = stave_.nextOnset[index] < 0 ? 0 : stave_.nextOnset[index] - t;
    const int64_t duration = stave_.duration[index] > 0 ? stave_.duration[index] : ctx_.grid;
    const int64_t beat = Beat();
    return IsTripletLength(duration, beat) || IsTripletLength(toNext, beat) ? ctx_.tripletGrid
                                                                             : ctx_.grid;
}

int64_t VoiceBuilder::NextSnappedOnset(size_t index, int64_t after) const
{
    const std::vector<TrackEvent>& ev = stave_.track.events;
    // A note closer than the smallest value joins the chord (NoteOn).
    const int64_t from = after + ctx_.values.Row(0).length;
    int64_t earliest = -1;
    for (size_t j = index + 1; j < ev.size(); ++j) {
        if (!ev[j].IsNoteOn())
            continue;
        // Snapping moves a note back by less than a grid step (the triplet
        // grid is the finer one), so nothing further can come earlier.
        if (earliest >= 0 && ev[j].tick >= earliest + ctx_.grid)
            break;
        const int64_t snapped = SnapToGrid(ev[j].tick, GridOf(j));
        if (snapped >= from && (earliest < 0 || snapped < earliest))
            earliest = snapped;
    }
    return earliest;
}

void VoiceBuilder::NoteOn(size_t index, int64_t endTick)
{
    const TrackEvent& e = stave_.track.events[index];
    const int64_t t = e.tick;
    const int64_t beat = Beat();
    int64_t next = t + (stave_.nextOnset[index] < 0 ? 0 : stave_.nextOnset[index] - t);
    int64_t duration = stave_.duration[index] > 0 ? stave_.duration[index] : ctx_.grid;
    const int64_t q = GridOf(index);
    duration = std::max(q, SnapToGrid(duration, q));
    next = std::max(q, SnapToGrid(next, q));
    int64_t onset = SnapToGrid(t, q);
    while (onset + duration < next && (onset + duration) % beat != 0)
        duration += q;
    // Never before what is written already: the voice must not overlap.
    if (onset < st_.cursor) {
        duration = std::max(q, duration - (st_.cursor - onset));
        onset = st_.cursor;
    }

    const bool pending = !st_.pitches.empty();
    // A gap shorter than every value (between the two grids of triplet
    // detection) cannot be written: the note joins what comes just before.
    const int64_t smallest = ctx_.values.Row(0).length;
    if (pending && onset > st_.chordStart && onset - st_.chordStart < smallest) {
        duration += onset - st_.chordStart;
        onset = st_.chordStart;
    }
    if (pending && st_.chordStart == onset)
        st_.chordRemaining = std::min(st_.chordRemaining, duration);
    if (pending && st_.chordStart < onset) {
        if (st_.cursor < st_.chordStart)
            WriteRests(st_.chordStart - st_.cursor, endTick);
        if (st_.chordStart + st_.chordRemaining > onset)
            st_.chordRemaining = onset - st_.chordStart;
        WriteChord(st_.tieIn, endTick);
    }
    if (st_.pitches.empty()) {
        const int64_t gap = onset - st_.cursor;
        if (gap > 0 && gap < smallest) {
            onset = st_.cursor;
            duration += gap;
        }
        st_.chordStart = onset;
        st_.chordRemaining = duration;
        // The next onset ends the chord. That note may lie in the next
        // system, after this chord has been carried over and written there,
        // so the chord is cut to it now: to the first onset that snaps past
        // the chord's start, since the notes just after this one may snap
        // onto it and join the chord.
        const int64_t cut = NextSnappedOnset(index, onset);
        if (cut >= 0)
            st_.chordRemaining = std::min(duration, cut - onset);
        st_.tieIn = false;
    }
    const int pitch = e.data1;
    if (st_.pitches.size() < kMaxChordHeads &&
        std::find(st_.pitches.begin(), st_.pitches.end(), pitch) == st_.pitches.end())
        st_.pitches.push_back(pitch);
    if (ctx_.lyrics) {
        for (LyricSyllable& s : st_.collected)
            if (st_.chordSyllables.size() < kMaxSyllables)
                st_.chordSyllables.push_back(std::move(s));
        st_.collected.clear();
    }
}

uint32_t VoiceBuilder::WriteVoiceFromTrack(int64_t start, int64_t end, bool lastSystem)
{
    count_ = 0;
    extraCount_ = 0;
    extraStarted_ = false;
    chordBytes_.clear();
    const int64_t endTick = end + 1;
    AppendHead(2);
    ToBoth([&](ScoreOutput& o) { o.Byte(stave_.clef); });
    if (ctx_.key != 7)
        AppendKey();
    if (start == 0)
        AppendTimeSignature();
    const uint32_t opening = count_;

    if (st_.cursor < start)
        st_.cursor = start;
    if (st_.barOrigin < start)
        st_.barOrigin = start;
    // The chord carried over from the previous system continues here.
    if (!st_.pitches.empty() && st_.chordStart <= st_.cursor)
        WriteChord(st_.tieIn, endTick);

    const std::vector<TrackEvent>& ev = stave_.track.events;
    // A note of this system's last ticks snapped onto the next system's
    // first beat; the syllables before it are its own.
    bool snappedAhead = false;
    while (st_.readIndex < ev.size()) {
        const TrackEvent& e = ev[st_.readIndex];
        if (e.IsNoteOn()) {
            // Every note belongs to the system its snapped onset lies in,
            // so that all notes of one onset make one chord there. Snapping
            // moves a note by half a grid step at most.
            if (e.tick + ctx_.grid >= endTick &&
                SnapToGrid(e.tick, GridOf(st_.readIndex)) >= endTick) {
                snappedAhead = e.tick <= end;
                break;
            }
            NoteOn(st_.readIndex, endTick);
        } else if (e.tick > end) {
            break;
        } else if (e.IsMeta() && e.metaType == 5 && ctx_.lyrics) {
            const uint8_t* d = stave_.track.Data(e);
            uint32_t n = e.length;
            while (n > 0 && d[n - 1] == 0)
                --n;
            st_.collected.push_back({std::string(reinterpret_cast<const char*>(d), n)});
        }
        ++st_.readIndex;
    }

    if (!st_.pitches.empty() && st_.chordStart >= st_.cursor) {
        WriteRests(st_.chordStart - st_.cursor, endTick);
        WriteChord(st_.tieIn, endTick);
    }
    WriteRests(endTick - st_.cursor, endTick);
    if (!snappedAhead)
        st_.collected.clear();
    if (lastSystem && count_ > opening) {
        AppendHead(5);
        ToBoth([&](ScoreOutput& o) { o.Byte(2); });
    }
    return count_;
}

}  // namespace midlane
