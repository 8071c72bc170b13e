#include "midiconv/version2/MidiToOldScore.h"

#include "midiconv/import/Conductor.h"
#include "midiconv/import/NoteValues.h"
#include "midiconv/import/PitchSpelling.h"
#include "midiconv/import/ScoreOutput.h"
#include "midiconv/import/VoiceBuilder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace midlane {

namespace oldscore {

uint8_t ClefByte(const ParsedTrack& track)
{
    int high = 0, middle = 0, low = 0;
    bool any = false;
    for (const TrackEvent& e : track.events) {
        if (!e.IsChannel())
            continue;
        if (e.Channel() == 9)
            return 83;
        if (!e.IsNoteOn())
            continue;
        any = true;
        const int p = e.data1;
        high += p > 61 ? 1 : 0;
        middle += p >= 52 && p <= 69 ? 1 : 0;
        low += p < 60 ? 1 : 0;
    }
    if (!any)
        return 255;
    if (high >= middle && high >= low)
        return 88;
    return middle >= low ? 81 : 74;
}

int VoiceCount(const ParsedTrack& track, const std::vector<int64_t>& durations, size_t begin, size_t end,
               int64_t grid)
{
    int counter = 0;
    bool any = false;
    int64_t previousTick = 0, previousDuration = 0;
    for (size_t i = begin; i < end && i < track.events.size(); ++i) {
        const TrackEvent& ev = track.events[i];
        if (!ev.IsNoteOn())
            continue;
        const int64_t duration = durations[i];
        if (!any || counter == 0)
            counter = 1;
        else if (ev.tick - previousTick >= grid || std::abs(duration - previousDuration) < grid)
            counter = 0;
        else
            ++counter;
        any = true;
        previousTick = ev.tick;
        previousDuration = duration;
    }
    return counter >= 2 ? 2 : 1;
}

Piece PieceFor(int64_t n)
{
    if (n >= 112)
        return {0, 2, 112};
    if (n >= 96)
        return {0, 1, 96};
    if (n >= 64)
        return {0, 0, 64};
    if (n >= 56)
        return {1, 2, 56};
    if (n >= 48)
        return {1, 1, 48};
    if (n >= 32)
        return {1, 0, 32};
    if (n >= 28)
        return {2, 2, 28};
    if (n >= 24)
        return {2, 1, 24};
    if (n >= 16)
        return {2, 0, 16};
    if (n >= 14)
        return {3, 2, 14};
    if (n >= 12)
        return {3, 1, 12};
    if (n >= 8)
        return {3, 0, 8};
    switch (n) {
    case 7: return {4, 2, 7};
    case 6: return {4, 1, 6};
    case 3: return {5, 1, 3};
    case 2: return {5, 0, 2};
    case 1: return {6, 0, 1};
    default: return {4, 0, 4};  // 4 and 5
    }
}

OldHead OldNotePosition(int pitch, uint8_t clef, int key)
{
    const int shape = clef & 7;
    const int octaveMark = clef >> 6;
    const midlane::ScalePlace place = midlane::PlaceInScale(pitch, shape, key);
    OldHead h{place.octaveSteps + place.degree, place.above};
    // In keys with sharps a raised note is the next step lowered.
    if (h.alteration == 1 && key > 7) {
        ++h.step;
        h.alteration = -1;
    }
    if (shape == 3)
        h.step += 14;
    if (octaveMark == 2)
        h.step += 7;
    else if (octaveMark == 0)
        h.step -= 7;
    return h;
}

}  // namespace oldscore

namespace {

using namespace oldscore;

constexpr size_t kMaxStaves = 255;  // the staff record's stave index is a byte
constexpr int64_t kMaxBarStaves = int64_t(1) << 20;
constexpr size_t kMaxBlock = 65535;  // element bytes of one staff record
constexpr size_t kMaxRecords = 32766;
constexpr size_t kMaxText = 32767;
constexpr size_t kMaxName = 255;
constexpr size_t kMaxHeads = 15;
const char kUnnamed[] = "unbenannt";

struct MissingNoteOff {};

void Word(ScoreOutput& o, int v)
{
    o.Byte(uint8_t(v));
    o.Byte(uint8_t(unsigned(v) >> 8));
}

void Text(ScoreOutput& o, const std::string& s)
{
    Word(o, int(s.size()));
    o.Raw(s);
    o.Byte(0);
}

// The fixed font records of the format: Times New Roman, the character
// height word 0xFFC0.
void Font(ScoreOutput& o, bool first)
{
    static const uint8_t firstHead[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const uint8_t otherHead[10] = {0x07, 0x00, 0xF2, 0xFF, 0, 0, 0, 0, 0, 0};
    o.Raw(first ? firstHead : otherHead, 10);
    Word(o, 265);
    for (int i = 0; i < 6; ++i)
        o.Byte(0);
    o.Byte(1);
    o.Byte(first ? 16 : 10);
    const std::string face = "Times New Roman";
    for (size_t i = 0; i < 32; ++i)
        o.Byte(i < face.size() ? uint8_t(face[i]) : 0);
    Word(o, 0xFFC0);
    Word(o, 0);
}

std::string Trimmed(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\0'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\0'))
        --b;
    return s.substr(a, std::min(b - a, kMaxName));
}

// The time signatures and keys of the conductor track at their own ticks.
class OwnTickSignatures {
public:
    OwnTickSignatures(const ParsedTrack& track, int division)
    {
        for (const TrackEvent& e : track.events) {
            if (!e.IsMeta())
                continue;
            if (e.metaType == 0x58) {
                TimeSignature s;
                if (DecodeTimeSignature(track.Data(e), e.length, division, s))
                    meters_.emplace_back(e.tick, s);
            } else if (e.metaType == 0x59 && e.length >= 1) {
                keys_.emplace_back(e.tick, std::clamp(7 + int(int8_t(track.Data(e)[0])), 0, 14));
            }
        }
    }
    TimeSignature MeterAt(int64_t t) const
    {
        TimeSignature s;
        for (const auto& [tick, m] : meters_) {
            if (tick > t)
                break;
            s = m;
        }
        return s;
    }
    int KeyAt(int64_t t) const
    {
        int key = 7;
        for (const auto& [tick, k] : keys_) {
            if (tick > t)
                break;
            key = k;
        }
        return key;
    }

private:
    std::vector<std::pair<int64_t, TimeSignature>> meters_;
    std::vector<std::pair<int64_t, int>> keys_;
};

struct ChordPlan {
    int64_t onset = 0;
    int64_t duration = 0;
    std::vector<int> pitches;
};

struct StaveInfo {
    const ParsedTrack* track = nullptr;
    std::unique_ptr<StaveSource> source;
    uint8_t clef = 88;
    bool percussion = false;
    int channel = 0;
    std::string name;
    bool named = false;
    // Per system: the first and last + 1 event index of its note-ons, and
    // its voices.
    std::vector<std::pair<size_t, size_t>> ranges;
    std::vector<int> voices;
    // Per system: the chords of its notes, per voice.
    std::vector<std::array<std::vector<ChordPlan>, 2>> plans;
};

// Continues a chord over the system end.
struct Carry {
    std::vector<int> pitches;
    int64_t remaining = 0;
};

// The note records of one voice in one system.
class VoiceRecords {
public:
    VoiceRecords(const ConductorTrack& conductor, const OwnTickSignatures& signatures, int division,
                 uint8_t clef, bool percussion, int64_t end)
        : conductor_(conductor),
          signatures_(signatures),
          division_(division),
          pieceGrid_(std::max(1, division % 16 == 0 ? division / 16 : division / 8)),
          clef_(clef),
          percussion_(percussion),
          end_(end)
    {
    }

    int64_t Cursor() const { return cursor_; }
    void Begin(int64_t start) { cursor_ = start; }

    // Pieces of a chord (no pitches: of rests) from from to to, within the
    // system; tieAtEnd ties the last piece to the next system.
    void Span(int64_t from, int64_t to, const std::vector<int>* pitches, bool tieAtEnd)
    {
        const int key = signatures_.KeyAt(from);
        std::vector<uint8_t> heads;
        if (pitches)
            heads = Heads(*pitches, key);
        const bool chord = !heads.empty();
        const int64_t stop = std::min(to, end_);
        int64_t a = from;
        while (a < stop) {
            const int64_t barEnd = std::min(BarEnd(a), end_);
            int64_t length = SnapToGrid(std::min(stop, barEnd) - a, pieceGrid_);
            length = std::min(std::max(length, pieceGrid_), barEnd - a);
            const bool last = a + length >= stop;
            int64_t units = std::max<int64_t>(1, length * 16 / division_);
            int64_t at = a;
            while (units > 0) {
                Piece p = chord ? PieceFor(units) : RestPiece(units, at);
                units -= p.units;
                const bool tie = chord && (units > 0 || !last || tieAtEnd);
                Record(at, p, chord ? &heads : nullptr, tie);
                at += p.units * division_ / 16;
            }
            a += length;
        }
        cursor_ = std::max(cursor_, a);
    }

    // Each voice ends with a record that stands for no element.
    void End()
    {
        Mark();
        for (uint8_t b : {0x00, 0x30, 0x00, 0x00})
            bytes_.push_back(b);
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    const std::vector<size_t>& Offsets() const { return offsets_; }

private:
    int64_t BarEnd(int64_t t) const
    {
        const BarSegment& seg = conductor_.SegmentAt(t);
        const int64_t bar = std::max<int64_t>(1, seg.barLength);
        return seg.start + ((t - seg.start) / bar + 1) * bar;
    }

    // Rests take no dots, and a minim for anything longer unless the
    // denominator's exponent reaches the numerator.
    Piece RestPiece(int64_t units, int64_t at) const
    {
        Piece p = PieceFor(units);
        static constexpr int kUnits[7] = {64, 32, 16, 8, 4, 2, 1};
        p.dots = 0;
        const TimeSignature m = signatures_.MeterAt(at);
        if (p.value == 0 && m.exponent < m.numerator)
            p.value = 1;
        p.units = kUnits[p.value];
        return p;
    }

    // Semitones from the tonic up to a step of the major scale.
    static int StepSemitones(int step)
    {
        static constexpr int kOffsets[7] = {0, 2, 4, 5, 7, 9, 11};
        const int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
        return 12 * octave + kOffsets[step - 7 * octave];
    }

    std::vector<uint8_t> Heads(const std::vector<int>& pitches, int key) const
    {
        std::vector<std::pair<int, uint8_t>> heads;
        auto taken = [&](int step) {
            return std::any_of(heads.begin(), heads.end(), [&](const auto& x) { return x.first == step; });
        };
        // The record keeps steps -32 .. 31 and alterations -2 .. 1.
        auto fits = [](const OldHead& h) {
            return h.step >= -32 && h.step <= 31 && h.alteration >= -2 && h.alteration <= 1;
        };
        for (int pitch : pitches) {
            if (heads.size() == kMaxHeads)
                break;
            OldHead h = OldNotePosition(pitch, clef_, key);
            // The reader keeps one head per step (a second head on a step
            // takes the first away), so a pitch whose step is taken moves
            // to a free neighbouring step when its accidental can say so.
            if (taken(h.step)) {
                for (int direction : {1, -1}) {
                    const OldHead other{h.step + direction,
                                        h.alteration - (StepSemitones(h.step + direction) - StepSemitones(h.step))};
                    if (fits(other) && !taken(other.step)) {
                        h = other;
                        break;
                    }
                }
            }
            if (!fits(h) || taken(h.step))
                continue;
            heads.emplace_back(h.step, uint8_t((h.step + 32) | ((h.alteration + 2) << 6)));
        }
        std::sort(heads.begin(), heads.end());
        std::vector<uint8_t> bytes;
        for (const auto& [step, b] : heads)
            bytes.push_back(b);
        return bytes;
    }

    void Mark()
    {
        if (bytes_.size() > kMaxBlock || offsets_.size() >= kMaxRecords)
            throw OutputFull{};
        offsets_.push_back(bytes_.size());
    }

    // One record, carrying the time signature and key in force when they
    // changed (and in the voice's first record): clef 5 (none), key |
    // exponent << 4 (key 15: none), numerator (255: none).
    void Record(int64_t at, const Piece& p, const std::vector<uint8_t>* heads, bool tie)
    {
        Mark();
        const TimeSignature meter = signatures_.MeterAt(at);
        const int key = signatures_.KeyAt(at);
        const bool meterChange = first_ || !(meter == meter_);
        const bool keyChange = first_ || key != key_;
        uint8_t flags = uint8_t((heads ? heads->size() : 0) << 4);
        if (meterChange || keyChange)
            flags |= 0x04;
        bytes_.push_back(flags);
        if (flags & 0x04) {
            bytes_.push_back(5);
            bytes_.push_back(uint8_t((keyChange ? key : 15) | (meter.exponent << 4)));
            bytes_.push_back(uint8_t(meterChange ? meter.numerator : 255));
        }
        first_ = false;
        meter_ = meter;
        key_ = key;
        bytes_.push_back(uint8_t(p.value | (p.dots << 4)));
        bytes_.push_back(uint8_t((tie ? 0x08 : 0) | (percussion_ ? 0x40 : 0)));
        bytes_.push_back(0);
        if (heads)
            bytes_.insert(bytes_.end(), heads->begin(), heads->end());
    }

    const ConductorTrack& conductor_;
    const OwnTickSignatures& signatures_;
    int64_t division_;
    int64_t pieceGrid_;
    uint8_t clef_;
    bool percussion_;
    int64_t end_;
    int64_t cursor_ = 0;
    bool first_ = true;
    TimeSignature meter_;
    int key_ = 7;
    std::vector<uint8_t> bytes_;
    std::vector<size_t> offsets_;
};

class OldScoreWriter {
public:
    OldScoreWriter(const std::vector<ParsedTrack>& tracks, int division, int64_t grid, int barsPerSystem,
                   bool lyrics, const StatusText& status, ScoreOutput& out)
        : tracks_(tracks),
          division_(division),
          grid_(std::max<int64_t>(1, grid)),
          barsPerSystem_(barsPerSystem),
          lyrics_(lyrics),
          status_(status),
          out_(out),
          conductor_(tracks[0], division),
          signatures_(tracks[0], division)
    {
    }

    ConvertResult Run()
    {
        if (tracks_.size() - 1 > kMaxStaves)
            return MIDLANE_NOT_MIDI;
        PrepareStaves();
        if (!PlanSystems())
            return MIDLANE_WRITE_ERROR;
        PlanVoices();
        WriteHead();
        Word(out_, int(systemStarts_.size()));
        for (size_t s = 0; s < systemStarts_.size(); ++s) {
            WriteSystem(s);
            status_.Set("Konvertierte Systeme: %i", int(s + 1));
        }
        Word(out_, 0);  // no pictures
        return MIDLANE_SUCCESS;
    }

private:
    void PrepareStaves()
    {
        std::array<uint8_t, 16> programs, volumes;
        programs.fill(1);
        volumes.fill(100);
        // Without any stave track one plain stave without notes: the
        // format holds no score without staves.
        std::vector<const ParsedTrack*> staveTracks;
        for (size_t i = 1; i < tracks_.size(); ++i)
            staveTracks.push_back(&tracks_[i]);
        if (staveTracks.empty())
            staveTracks.push_back(&emptyTrack_);
        for (const ParsedTrack* track : staveTracks) {
            StaveInfo s;
            s.track = track;
            s.source = std::make_unique<StaveSource>(*track);
            s.clef = ClefByte(*track);
            s.percussion = (s.clef & 7) == 3;
            bool program = false, volume = false;
            for (const TrackEvent& e : track->events) {
                if (!e.IsChannel())
                    continue;
                if ((e.status & 0xF0) == 0xC0 && !program) {
                    program = true;
                    s.channel = e.Channel();
                    programs[size_t(e.Channel())] = e.data1;
                } else if ((e.status & 0xF0) == 0xB0 && e.data1 == 7 && !volume) {
                    volume = true;
                    volumes[size_t(e.Channel())] = e.data2;
                }
            }
            s.name = Trimmed(FindTrackText(*track, 0x03));
            s.named = !s.name.empty();
            if (!s.named)
                s.name = kUnnamed;
            staves_.push_back(std::move(s));
        }
        programs[0] |= 0x80;
        lyricCursor_.assign(staves_.size(), 0);
        programs_ = programs;
        volumes_ = volumes;
    }

    // Bars of the longest track, systems of the bars per system.
    bool PlanSystems()
    {
        int64_t bars = 0, limit = 0;
        for (const StaveInfo& s : staves_) {
            int64_t end = s.track->endTick;
            for (size_t i = s.track->events.size(); i-- > 0;)
                if (s.track->events[i].IsNoteOn()) {
                    end = std::max(end, SnapToGrid(s.track->events[i].tick, grid_) + 1);
                    break;
                }
            int64_t b = 0, r = 0;
            conductor_.BarCount(end, b, r);
            bars = std::max(bars, b);
            limit = std::max(limit, r);
        }
        if (bars * int64_t(std::max<size_t>(1, staves_.size())) > kMaxBarStaves)
            return false;
        const int64_t perSystem = barsPerSystem_ > 0 ? barsPerSystem_ : std::max<int64_t>(1, bars);
        const int64_t systems = std::max<int64_t>(1, (bars + perSystem - 1) / perSystem);
        if (systems > 32767)
            return false;
        systemsHoldAll_ = systems == 1 && perSystem >= bars;
        int64_t start = 0;
        for (int64_t s = 0; s < systems; ++s) {
            const int64_t end = conductor_.SystemEndTick(s * perSystem, perSystem, limit);
            systemStarts_.push_back(start);
            systemEnds_.push_back(end);
            start = end + 1;
        }
        return true;
    }

    // Which note-ons each system takes and how many voices each stave needs.
    void PlanVoices()
    {
        for (StaveInfo& s : staves_) {
            const std::vector<TrackEvent>& ev = s.track->events;
            size_t i = 0;
            for (size_t sys = 0; sys < systemStarts_.size(); ++sys) {
                while (i < ev.size() && (!ev[i].IsNoteOn() || SnapToGrid(ev[i].tick, grid_) < systemStarts_[sys]))
                    ++i;
                const size_t begin = i;
                while (i < ev.size() && (!ev[i].IsNoteOn() || SnapToGrid(ev[i].tick, grid_) <= systemEnds_[sys]))
                    ++i;
                for (size_t k = begin; k < i; ++k)
                    if (ev[k].IsNoteOn() && s.source->duration[k] < 0)
                        throw MissingNoteOff{};
                s.ranges.emplace_back(begin, i);
                s.voices.push_back(s.percussion ? 1 : VoiceCount(*s.track, s.source->duration, begin, i, grid_));
            }
            for (size_t sys = 0; sys < systemStarts_.size(); ++sys)
                s.plans.push_back(Assign(s, sys));
        }
    }

    void WriteHead()
    {
        Word(out_, 0xE28A);
        Word(out_, 0x74B3);
        // The page block.
        Word(out_, 0x6703);
        Word(out_, 0x0400);
        for (int w : {1, 9, 0, 0, 0, 1, 1, 300, 1, 1, 300, 2, 20, 20, 20, 20})
            Word(out_, w);
        Word(out_, 504);
        out_.Byte(0);
        out_.Byte(1);
        Font(out_, true);
        Word(out_, 1);  // first page
        Word(out_, 0);  // no header
        Word(out_, 0);  // no footer
        for (uint8_t b : {4, 36, 2, 35, 2})
            out_.Byte(b);
        Font(out_, false);
        out_.Byte(2);
        Word(out_, 0);
        Word(out_, std::min(conductor_.Tempo(), 0xFFFF));
        Word(out_, int(staves_.size()));
        out_.Raw(programs_.data(), programs_.size());
        out_.Raw(volumes_.data(), volumes_.size());
        for (size_t k = 0; k < staves_.size(); ++k) {
            const StaveInfo& s = staves_[k];
            Word(out_, 4);
            Word(out_, 6);
            out_.Byte(s.clef);
            Word(out_, 0);
            Word(out_, 0);
            Word(out_, s.channel);
            Word(out_, s.channel);
            // Percussion steps are written 14 higher; the stave's
            // transposition brings them back to their keys.
            Word(out_, s.percussion ? -24 : 0);
            const char bracket = staves_.size() == 1 ? '_' : k == 0 ? '1' : k + 1 == staves_.size() ? '8' : '5';
            for (int i = 0; i < 3; ++i)
                out_.Byte(uint8_t(bracket));
            Text(out_, s.name);
            Text(out_, s.named ? s.name : std::string());
            Text(out_, std::string());
        }
    }

    void WriteSystem(size_t sys)
    {
        const int64_t start = systemStarts_[sys];
        const int64_t end = systemEnds_[sys] + 1;
        uint8_t flags = 0x04;
        if (!systemsHoldAll_)
            flags |= 0x01;
        if (sys == 0 || !(signatures_.MeterAt(start) == signatures_.MeterAt(systemStarts_[sys - 1])))
            flags |= 0x02;
        size_t longest = 0;
        for (const StaveInfo& s : staves_)
            longest = std::max(longest, s.name.size());
        out_.Byte(flags);
        out_.Byte(uint8_t(longest - longest / 5));
        int voices = 0;
        for (const StaveInfo& s : staves_)
            voices += s.voices[sys];
        Word(out_, voices);

        for (size_t k = 0; k < staves_.size(); ++k) {
            StaveInfo& s = staves_[k];
            for (int v = 0; v < s.voices[sys]; ++v) {
                // The chord carried over from the system before comes first.
                std::vector<ChordPlan> plans;
                if (carry_.size() > k * 2 + size_t(v)) {
                    Carry& c = carry_[k * 2 + size_t(v)];
                    if (c.remaining > 0)
                        plans.push_back({start, c.remaining, c.pitches});
                    c = Carry{};
                }
                const std::vector<ChordPlan>& own = s.plans[sys][size_t(v)];
                plans.insert(plans.end(), own.begin(), own.end());
                WriteVoice(s, k, sys, v, plans, start, end);
            }
        }
    }

    // The system's notes of a stave as chords of one or two voices.
    std::array<std::vector<ChordPlan>, 2> Assign(const StaveInfo& s, size_t sys) const
    {
        std::array<std::vector<ChordPlan>, 2> plans;
        const std::vector<TrackEvent>& ev = s.track->events;
        const bool two = s.voices[sys] == 2;
        ChordPlan pending[2];
        bool open[2] = {false, false};
        // A key struck again at its chord's onset is the same note.
        auto join = [&](int v, int pitch) {
            std::vector<int>& p = pending[v].pitches;
            if (std::find(p.begin(), p.end(), pitch) == p.end())
                p.push_back(pitch);
        };
        auto flush = [&](int v) {
            if (open[v])
                plans[v].push_back(std::move(pending[v]));
            pending[v] = ChordPlan{};
            open[v] = false;
        };
        for (size_t i = s.ranges[sys].first; i < s.ranges[sys].second; ++i) {
            if (!ev[i].IsNoteOn())
                continue;
            const int64_t onset = SnapToGrid(ev[i].tick, grid_);
            int64_t duration = s.source->duration[i];
            if (duration <= 0)
                duration = grid_;
            const int pitch = ev[i].data1;
            if (!two) {
                // A note with the chord's onset but not its length joins it
                // all the same: in one voice it could only start later.
                if (open[0] && onset == pending[0].onset) {
                    join(0, pitch);
                } else {
                    flush(0);
                    pending[0] = {onset, duration, {pitch}};
                    open[0] = true;
                }
                continue;
            }
            if (open[0] && onset == pending[0].onset) {
                const std::vector<int>& first = pending[0].pitches;
                if (std::find(first.begin(), first.end(), pitch) != first.end())
                    continue;
                if (open[1] && onset == pending[1].onset) {
                    join(1, pitch);
                } else {
                    flush(1);
                    pending[1] = {onset, duration, {pitch}};
                    open[1] = true;
                }
                continue;
            }
            flush(0);
            pending[0] = {onset, duration, {pitch}};
            open[0] = true;
        }
        flush(0);
        flush(1);
        return plans;
    }

    size_t staveIndex(const StaveInfo& s) const { return size_t(&s - staves_.data()); }

    void WriteVoice(const StaveInfo& s, size_t k, size_t sys, int v, const std::vector<ChordPlan>& plans,
                    int64_t start, int64_t end)
    {
        VoiceRecords records(conductor_, signatures_, division_, s.clef, s.percussion, end);
        records.Begin(start);
        const bool nextHasVoice = sys + 1 < systemStarts_.size() && v < s.voices[sys + 1];
        // The voice's next chord in the next system ends a chord carried
        // over to it, as a later chord of this system would.
        int64_t nextOnset = -1;
        if (nextHasVoice && !s.plans[sys + 1][size_t(v)].empty())
            nextOnset = s.plans[sys + 1][size_t(v)].front().onset;
        std::vector<int64_t> chordStarts;
        for (size_t i = 0; i < plans.size(); ++i) {
            const ChordPlan& c = plans[i];
            const int64_t at = std::max(c.onset, records.Cursor());
            if (at >= end)
                break;
            if (at > records.Cursor())
                records.Span(records.Cursor(), at, nullptr, false);
            int64_t to = at + c.duration;
            if (i + 1 < plans.size() && plans[i + 1].onset > at)
                to = std::min(to, plans[i + 1].onset);
            else if (i + 1 == plans.size() && nextOnset >= 0)
                to = std::min(to, nextOnset);
            const bool carries = to > end && nextHasVoice;
            if (carries) {
                if (carry_.size() < staves_.size() * 2)
                    carry_.resize(staves_.size() * 2);
                carry_[k * 2 + size_t(v)] = Carry{c.pitches, to - end};
            }
            chordStarts.push_back(at);
            records.Span(at, std::min(to, end), &c.pitches, carries);
        }
        if (records.Cursor() < end)
            records.Span(records.Cursor(), end, nullptr, false);
        records.End();

        const std::string lyrics = v == 0 && lyrics_ ? Lyrics(s, end, chordStarts) : std::string();
        Word(out_, int(lyrics.size()));
        if (!lyrics.empty()) {
            out_.Raw(lyrics);
            out_.Byte(0);
            Font(out_, false);
            Word(out_, 12);
            Word(out_, 4);
        }
        Word(out_, v == 0 ? 1 : 0);
        Word(out_, s.voices[sys] == 1 ? 0 : v + 1);
        Word(out_, 0);
        Word(out_, 0);
        out_.Byte(uint8_t(k));
        const std::vector<uint8_t>& bytes = records.Bytes();
        if (bytes.size() > kMaxBlock)
            throw OutputFull{};
        Word(out_, int(bytes.size()));
        out_.Raw(bytes);
        const std::vector<size_t>& offsets = records.Offsets();
        Word(out_, int(offsets.size()));
        for (size_t o : offsets)
            Word(out_, int(o));
        Word(out_, int(bytes.size()));
    }

    // The lyric events of the system as one text: syllables parted by a
    // space, spaces inside one as "$"; after a syllable held over more
    // than one note the separator is "#" behind a hyphen, else "$".
    std::string Lyrics(const StaveInfo& s, int64_t end, const std::vector<int64_t>& chordStarts)
    {
        struct Syllable {
            int64_t at;
            std::string text;
        };
        std::vector<Syllable> syllables;
        // The events are read on from where the system before stopped.
        const std::vector<TrackEvent>& events = s.track->events;
        size_t& next = lyricCursor_[staveIndex(s)];
        for (; next < events.size() && events[next].tick < end; ++next) {
            const TrackEvent& e = events[next];
            if (!e.IsMeta() || e.metaType != 0x05)
                continue;
            std::string text(reinterpret_cast<const char*>(s.track->Data(e)), e.length);
            while (!text.empty() && (text.back() == '\0' || text.back() == ' '))
                text.pop_back();
            std::replace(text.begin(), text.end(), ' ', '$');
            auto control = [](char c) { return c == '\0' || c == '\r' || c == '\n'; };
            text.erase(std::remove_if(text.begin(), text.end(), control), text.end());
            if (!text.empty())
                syllables.push_back({SnapToGrid(e.tick, grid_), std::move(text)});
        }
        std::string out;
        for (size_t i = 0; i < syllables.size(); ++i) {
            if (i > 0) {
                const Syllable& before = syllables[i - 1];
                const int64_t from = before.at, to = syllables[i].at;
                const auto held = std::count_if(chordStarts.begin(), chordStarts.end(),
                                                [&](int64_t t) { return t >= from && t < to; });
                out += held > 1 ? (before.text.back() == '-' ? '#' : '$') : ' ';
            }
            if (out.size() + syllables[i].text.size() + 1 > kMaxText)
                break;
            out += syllables[i].text;
        }
        return out;
    }

    const std::vector<ParsedTrack>& tracks_;
    ParsedTrack emptyTrack_;
    int division_;
    int64_t grid_;
    int barsPerSystem_;
    bool lyrics_;
    const StatusText& status_;
    ScoreOutput& out_;
    ConductorTrack conductor_;
    OwnTickSignatures signatures_;
    std::vector<StaveInfo> staves_;
    std::array<uint8_t, 16> programs_{};
    std::array<uint8_t, 16> volumes_{};
    std::vector<int64_t> systemStarts_, systemEnds_;
    bool systemsHoldAll_ = false;
    std::vector<Carry> carry_;
    std::vector<size_t> lyricCursor_;
};

}  // namespace

ConvertResult WriteOldScoreFromMidi(const std::vector<ParsedTrack>& tracks, int division, int64_t grid,
                                    int barsPerSystem, bool lyrics, const StatusText& status,
                                    std::vector<uint8_t>& out)
{
    ConvertResult result = MIDLANE_NOT_MIDI;
    try {
        if (division >= 1 && !tracks.empty()) {
            ScoreOutput output;
            result = OldScoreWriter(tracks, division, grid, barsPerSystem, lyrics, status, output).Run();
            if (result == MIDLANE_SUCCESS)
                out.swap(output.Bytes());
        }
    } catch (const MissingNoteOff&) {
        result = MIDLANE_NOT_MIDI;
    } catch (const OutputFull&) {
        result = MIDLANE_WRITE_ERROR;
    } catch (const std::bad_alloc&) {
        result = MIDLANE_NO_MEMORY;
    }
    if (result != MIDLANE_SUCCESS)
        status.Set(kStatusFailed);
    return result;
}

}  // namespace midlane
