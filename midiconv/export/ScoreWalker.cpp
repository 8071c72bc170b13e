#include "midiconv/export/ScoreWalker.h"

#include "midiconv/export/Durations.h"
#include "midiconv/export/Repeats.h"
#include "midiconv/score/GraphicObjects.h"

#include <algorithm>
#include <cmath>

namespace midlane {

namespace {

// A MIDI file holds at most 65535 tracks, one of them the conductor.
constexpr uint32_t kMaxStaveTemplates = 65534;

enum ElementType : uint8_t {
    kRest = 0,
    kChord = 1,
    kClef = 2,
    kKeySig = 3,
    kTimeSig = 4,
    kBarline = 5,
    kPageAnchor = 7,
};

struct ChordRecord {
    bool hasTie = false;
    bool tiedFromPrevious = false;
    bool tiedToNext = false;
    std::vector<std::string> verses;
    struct Head {
        int step;
        int alteration;
        bool silent;
    };
    std::vector<Head> heads;
};

DurationRecord ReadDurationRecord(ByteReader& in)
{
    DurationRecord d;
    const uint8_t flags = in.Byte();
    d.dots = flags & 0x03;
    d.noValue = (flags & 0x04) != 0;
    d.invisible = (flags & 0x20) != 0;
    if (flags & 0x40)
        in.SkipColour();
    const uint8_t value = in.Byte();
    d.valueCode = value & 0x0F;
    if (value & 0x10)
        in.SkipCompactSigned();  // x offset
    if (value & 0x20) {
        d.hasTuplet = true;
        d.tuplet = in.Byte();
    }
    if (value & 0x40)
        d.hasRepeatBox = SkipGraphicObjectList(in).hasRepeatBox;
    return d;
}

ChordRecord ReadChordRecord(ByteReader& in)
{
    ChordRecord c;
    const uint8_t flags = in.Byte();
    if (flags & 0x01)
        in.Skip(1);  // beam mode
    if (flags & 0x02)
        in.Skip(1);  // cross-staff shift
    if (flags & 0x04)
        in.Skip(2);  // stem direction and length
    if (flags & 0x08)
        in.Skip(2);  // tremolo and articulation
    if (flags & 0x10) {
        const uint8_t tie = in.Byte();
        c.hasTie = true;
        c.tiedFromPrevious = (tie & 0x01) != 0;
        c.tiedToNext = (tie & 0x02) != 0;
    }
    if (flags & 0x20)
        in.Skip(2);  // beam shift and slope
    if (flags & 0x40) {
        const uint32_t verses = in.CompactUnsigned();
        for (uint32_t v = 0; v < verses; ++v) {
            std::string text;
            if (in.Byte() != 0) {
                const uint8_t sf = in.Byte();
                if (sf & 0x08)
                    text += in.String();  // verse label
                if (sf & 0x10)
                    text += in.String();  // syllable
                if (sf & 0x04)
                    text += '-';
                if (sf & 0x02)
                    text += '_';
            }
            c.verses.push_back(std::move(text));
        }
    }
    const uint32_t heads = in.CompactUnsigned();
    for (uint32_t h = 0; h < heads; ++h) {
        const uint8_t b1 = in.Byte();
        const uint8_t b2 = in.Byte();
        int step = b1 & 0x7F;
        if (step & 0x40)
            step -= 128;
        c.heads.push_back({step, ((b2 >> 3) & 0x07) - 2, (b2 & 0x80) != 0});
    }
    return c;
}

class Walker {
public:
    Walker(ByteReader& in, ExportState& state) : in_(in), s_(state) {}

    void Run()
    {
        in_.Skip(8);  // magic and version tag
        in_.SkipString(3);
        in_.SkipCompactUnsigned();
        in_.SkipCompactUnsigned();
        in_.Skip(1);
        ReadTemplateSystem();
        in_.Skip(4);  // beam-slope values
        in_.SkipBlock();  // tagged records (explicit channels are not used)
        SkipGraphicObjectList(in_);  // the gallery
        in_.SkipStringList();
        // The page anchor: a chord record without its record head.
        ReadDurationRecord(in_);
        ReadChordRecord(in_);
        in_.Skip(4);  // bar numbering
        in_.SkipFont();
        for (int i = 0; i < 5; ++i)
            in_.SkipCompactUnsigned();  // first page number, margins
        const uint32_t systems = in_.CompactUnsigned();
        for (uint32_t i = 0; i < systems; ++i)
            ReadSystem(i == 0);
    }

private:
    void ReadTemplateSystem()
    {
        in_.SkipCompactSigned(4);
        in_.Skip(4);
        in_.SkipCompactSigned();
        in_.SkipFont();
        const uint32_t count = in_.CompactUnsigned();
        if (count > kMaxStaveTemplates)
            throw ReadOverrun{};
        for (uint32_t t = 0; t < count; ++t)
            ReadStaveTemplate();
        const uint32_t joins = in_.CompactUnsigned();
        for (uint32_t j = 0; j < joins; ++j) {
            in_.SkipCompactSigned(2);
            in_.Skip(1);
        }
    }

    void ReadStaveTemplate()
    {
        StaveTrack t;
        in_.Skip(1);
        in_.SkipLineSet();
        in_.Skip(1);
        in_.SkipCompactSigned(3);
        in_.Skip(2);
        const uint8_t clef = in_.Byte();
        t.clefShape = clef & 0x07;
        t.clefOctave = clef >> 6;
        const uint8_t flags = in_.Byte();
        t.percussion = (flags & 0x01) != 0;
        for (int map = 0; map < 2; ++map) {  // playing-in map, playback map
            if (flags & (0x02 << map)) {
                in_.Skip(1);
                in_.Skip(in_.Byte());
            }
        }
        // Program and volume are data bytes of the file; anything outside
        // 0..127 would turn into a status byte.
        t.program = ClampToDataByte(in_.CompactSigned());
        t.volume = ClampToDataByte(in_.CompactSigned());
        t.transposition = in_.CompactSigned();
        std::string description = in_.String();
        std::string fullName = in_.String();
        if (!fullName.empty()) {
            t.name = std::move(fullName);
            t.hasName = true;
        } else if (!description.empty()) {
            t.name = std::move(description);
            t.hasName = true;
        }
        in_.SkipString(3);
        t.timelines.emplace_back();
        s_.tracks.push_back(std::move(t));
    }

    void ReadSystem(bool first)
    {
        systemStart_ = s_.conductorTime;
        in_.Byte();  // 'S'
        in_.SkipCompactSigned();
        in_.Skip(3);
        const uint32_t tempo = in_.CompactUnsigned();
        if (first) {
            s_.firstTempo = tempo;
            s_.hasTempo = true;
        }
        in_.SkipColour();
        in_.SkipBlock();
        in_.Skip(1);
        const uint32_t staves = in_.CompactUnsigned();
        for (uint32_t i = 0; i < staves; ++i)
            ReadStaff(i == 0);
        PadTimelines();
    }

    // The next system starts together everywhere.
    void PadTimelines()
    {
        Tick end = s_.conductorTime;
        for (const StaveTrack& t : s_.tracks)
            for (const VoiceTimeline& v : t.timelines)
                end = std::max(end, v.time);
        for (StaveTrack& t : s_.tracks)
            for (VoiceTimeline& v : t.timelines)
                v.time = end;
        s_.conductorTime = end;
    }

    void ReadStaff(bool firstStaff)
    {
        in_.Byte();  // 'V'
        const int numerator = in_.Byte();
        const int exponent = (in_.Byte() & 0x7F) - 1;
        const uint8_t templateIndex = in_.Byte();
        in_.SkipCompactSigned(2);
        in_.SkipColour();
        in_.SkipBlock();
        const uint32_t voices = in_.CompactUnsigned();
        if (firstStaff && !s_.meter.Known())
            TakeMeter(numerator, exponent, s_.conductorTime);
        // Every voice of the staff starts in the staff's own meter; only when
        // the staff has none does the conductor's meter stand in.
        const Meter staffMeter = ValidExponent(exponent) ? Meter{numerator, exponent} : s_.meter;

        // A staff naming a template the score does not have is read (its
        // signatures still count) but sounds nowhere.
        StaveTrack scratch;
        StaveTrack* track = &scratch;
        if (templateIndex < s_.tracks.size()) {
            track = &s_.tracks[templateIndex];
        } else {
            scratch.timelines.push_back({systemStart_, {}});
        }
        const Tick staffStart = track->timelines.back().time;
        for (uint32_t v = 0; v < voices; ++v) {
            if (v >= track->timelines.size())
                track->timelines.push_back({staffStart, {}});
            ReadVoice(*track, templateIndex, v, firstStaff, staffMeter);
        }
    }

    void ReadVoice(StaveTrack& track, int64_t stave, uint32_t voice, bool firstStaff,
                   Meter meter)
    {
        in_.Byte();  // 'C'
        in_.Skip(2);
        in_.SkipFont();
        in_.Skip(1);
        in_.SkipBlock();
        // A voice starts every system in C major; only its own key
        // signatures change that (not those of the staff's other voices or
        // of earlier systems).
        track.timelines[voice].key = 0;
        keyShown_ = !(firstStaff && voice == 0);
        const uint32_t elements = in_.CompactUnsigned();
        for (uint32_t e = 0; e < elements; ++e)
            ReadElement(track, stave, voice, firstStaff, meter);
    }

    // meter: the meter in force in this voice, changed by its time signatures.
    // Whole-bar rests and pickups are timed by it rather than by the
    // conductor's meter, which follows the first staff only: the staves of a
    // system are read one after the other, so by the time a lower staff is
    // read the conductor already holds the meter of the first staff's end.
    void ReadElement(StaveTrack& track, int64_t stave, uint32_t voice, bool firstStaff,
                     Meter& meter)
    {
        VoiceTimeline& line = track.timelines[voice];
        const bool mainVoice = voice == 0;
        const uint8_t type = in_.Byte();
        // A page anchor's record has no record head.
        if (type != kPageAnchor)
            in_.SkipBlock();
        if (type != kRest && type != kChord && type != kPageAnchor)
            in_.SkipColour();
        switch (type) {
        case kRest: {
            ShowKey(line);
            const DurationRecord d = ReadDurationRecord(in_);
            const uint8_t flags = in_.Byte();
            const uint32_t barCount = (flags & 0x01) ? in_.CompactUnsigned() : 0;
            if (flags & 0x04)
                in_.SkipCompactSigned();  // vertical offset
            if (mainVoice && d.hasRepeatBox)
                VoltaMark(line.time);
            line.time = SaturatingAdd(line.time, DurationTicks(d, true, barCount, meter));
            break;
        }
        case kChord:
        case kPageAnchor: {
            ShowKey(line);
            const DurationRecord d = ReadDurationRecord(in_);
            const Tick start = line.time;
            ReadChord(track, line, static_cast<int>(voice), d, ReadChordRecord(in_), meter);
            if (mainVoice && d.hasRepeatBox)
                VoltaMark(start);
            break;
        }
        case kClef: {
            const uint8_t clef = in_.Byte();
            track.clefShape = clef & 0x07;
            track.clefOctave = clef >> 6;
            break;
        }
        case kKeySig: {
            const uint8_t code = in_.Byte();
            // Codes beyond seven sharps are not keys; a key signature event
            // with such a value would make the file unreadable for players.
            if (code <= 14)
                TakeKey(line, code - 7);
            break;
        }
        case kTimeSig: {
            const int numerator = in_.Byte();
            const int exponent = (in_.Byte() & 0x7F) - 1;
            if (ValidExponent(exponent))
                meter = {numerator, exponent};
            if (firstStaff)
                TakeMeter(numerator, exponent, line.time);
            break;
        }
        case kBarline:
            Barline(track, stave, mainVoice, line, in_.Byte() & 0x0F, meter);
            break;
        default:
            break;
        }
    }

    void ReadChord(const StaveTrack& track, VoiceTimeline& line, int voice,
                   const DurationRecord& d, ChordRecord chord, const Meter& meter)
    {
        const Tick duration = DurationTicks(d, false, 0, meter);
        NoteEvent ev;
        ev.start = line.time;
        line.time = SaturatingAdd(line.time, duration);
        const double hold = static_cast<double>(s_.options.holdNotes);
        double sounding = std::floor(static_cast<double>(duration) * hold / 100.0);
        if (!(sounding >= 0))
            sounding = 0;
        ev.length = sounding > double(kMaxTick) ? kMaxTick : static_cast<Tick>(sounding);
        // A sounding length of 0 would put the note-off before its own
        // note-on and leave the note hanging.
        if (duration > 0 && ev.length == 0)
            ev.length = 1;
        ev.invisible = d.invisible;
        ev.tiedFromPrevious = chord.tiedFromPrevious;
        ev.tiedToNext = chord.tiedToNext;
        ev.voice = voice;

        NoteEvent* previous = line.events.empty() ? nullptr : &line.events.back();
        const bool tieDropped =
            chord.hasTie && (chord.tiedFromPrevious || (previous && previous->tiedToNext));
        const bool kept = !(d.invisible && !s_.options.invisible) && duration != 0 && !tieDropped;
        if (chord.tiedToNext)
            ev.length = duration;
        if (chord.hasTie && !chord.tiedToNext && !kept && previous)
            previous->tiedToNext = false;
        if (!kept) {
            // Only a tie carries the dropped chord's time over to the note
            // before it; an invisible or timeless chord adds nothing.
            if (tieDropped && previous)
                previous->length = SaturatingAdd(previous->length, ev.length);
            return;
        }
        bool anyVerse = false;
        for (const std::string& v : chord.verses)
            anyVerse = anyVerse || !v.empty();
        if (anyVerse)
            ev.verses = std::move(chord.verses);
        for (const ChordRecord::Head& h : chord.heads) {
            if (h.silent)
                continue;  // a head marked "not played"
            if (std::optional<uint8_t> key = HeadKey(track, line.key, h.step, h.alteration))
                ev.pitches.push_back(*key);
        }
        line.events.push_back(std::move(ev));
    }

    void VoltaMark(Tick start)
    {
        if (s_.voltaPending) {
            s_.voltaPending = false;
            return;
        }
        AddRepeatMark(s_.repeats, -1, -1, start, -1);
        s_.voltaPending = true;
    }

    void Barline(StaveTrack& track, int64_t stave, bool mainVoice, const VoiceTimeline& line,
                 int kind, const Meter& meter)
    {
        if (kind == 0 || kind == 4) {
            // Only a bar that is really short is a pickup; a barline at the
            // very start (a leading repeat) is none.
            const Tick bar = BarLength(meter);
            if (line.time > 0 && line.time < bar) {
                const Tick missing = bar - line.time;
                track.pickup = mainVoice ? missing : std::min(track.pickup, missing);
            }
        }
        if (!mainVoice)
            return;
        if (kind == 4)
            AddRepeatMark(s_.repeats, line.time, -1, -1, stave);
        else if (kind == 3 || kind == 5)
            AddRepeatMark(s_.repeats, -1, line.time, -1, stave);
    }

    void TakeKey(VoiceTimeline& line, int key)
    {
        if (key == line.key)
            return;
        ConductorKey(key, line.time);
        line.key = key;
    }

    void ConductorKey(int key, Tick at)
    {
        if (key == s_.lastConductorKey)
            return;
        const Tick t = std::max(at, s_.conductorTime);
        s_.conductor.push_back({t, kKeySignature, key, 0});
        s_.conductorTime = t;
        s_.lastConductorKey = key;
    }

    // At the first rest or chord of a system's first voice: when that voice
    // is in another key than it was in the system before, the conductor
    // follows it, so a system without key signature after one in G major
    // is not left under G major.
    void ShowKey(const VoiceTimeline& line)
    {
        if (keyShown_)
            return;
        keyShown_ = true;
        if (line.key != firstVoiceKey_)
            ConductorKey(line.key, line.time);
        firstVoiceKey_ = line.key;
    }

    static bool ValidExponent(int exponent) { return exponent >= 0 && exponent <= 12; }

    void TakeMeter(int numerator, int exponent, Tick at)
    {
        if (!ValidExponent(exponent))
            return;
        if (numerator == s_.meter.numerator && exponent == s_.meter.exponent)
            return;
        const Tick t = std::max(at, s_.conductorTime);
        s_.conductor.push_back({t, kTimeSignature, numerator, exponent});
        s_.conductorTime = t;
        s_.meter = {numerator, exponent};
    }

    ByteReader& in_;
    ExportState& s_;
    Tick systemStart_ = 0;
    bool keyShown_ = true;
    int firstVoiceKey_ = 0;  // of the system's first voice, at its first rest or chord
};

}  // namespace

void ReadScoreFile(ByteReader& in, ExportState& state)
{
    Walker(in, state).Run();
}

}  // namespace midlane
