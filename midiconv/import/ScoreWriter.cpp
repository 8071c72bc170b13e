#include "midiconv/import/ScoreWriter.h"

#include "midiconv/import/Conductor.h"
#include "midiconv/import/NoteValues.h"
#include "midiconv/import/VoiceBuilder.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace midlane {

namespace {

const char kCreator[] = "erstellt von Melvora convert";
constexpr int64_t kMaxBarStaves = int64_t(1) << 20;
constexpr size_t kMaxStaveTemplates = 255;

void WriteHeader(ScoreOutput& out, const std::string& info, const MidiImportOptions& o)
{
    out.Raw(std::string("qnd3-v:a"));
    out.String(info);
    out.CompactUnsigned(0);
    out.String(kCreator);
    out.CompactUnsigned(75);  // relative note spacing
    out.CompactUnsigned(16);  // spacing step
    // The score flags: bit 0 moves notes to allow for graphics, as a new
    // score does (without it no chord keeps room for its dots or for the
    // accidentals of the next one); bit 4 is the orientation.
    out.Byte(uint8_t(0x01 | (o.landscape ? 0x10 : 0x00)));
    out.CompactSigned(o.smallLineDist);
    out.CompactSigned(o.normalLineDist);
    out.CompactSigned(o.sysTopDist);
    out.CompactSigned(o.sysInterDist);
    out.Byte(1);  // name alignment
    out.Byte(uint8_t(o.pageAdjust));
    out.Byte(0);
    out.Byte(uint8_t(o.sysSep));
    out.CompactSigned(1);  // name counter
    out.FontRecord("Times New Roman");
}

struct TemplateValues {
    uint8_t clef = 88;
    bool percussion = false;
    int program = 0;
    int volume = 100;
    std::string name;
};

void WriteTemplate(ScoreOutput& out, const TemplateValues& t, const MidiImportOptions& o)
{
    out.Byte(3);  // barline mode
    out.Byte(2);  // five lines
    out.Byte(0);
    out.CompactSigned(o.topDist);
    out.CompactSigned(o.btmDist);
    out.CompactSigned(0);
    out.Byte(3);
    out.Byte(7);
    out.Byte(t.clef);
    out.Byte(t.percussion ? 1 : 0);
    out.CompactSigned(t.program);
    out.CompactSigned(t.volume);
    out.CompactSigned((t.clef & 7) == 3 ? -24 : 0);
    out.String(t.name);
    out.String(t.name);
    for (int i = 0; i < 3; ++i)
        out.CompactUnsigned(0);
}

void WritePageValues(ScoreOutput& out, size_t staves, const MidiImportOptions& o)
{
    if (staves >= 2) {
        out.CompactUnsigned(1);
        out.CompactSigned(0);
        out.CompactSigned(int32_t(staves - 1));
        out.Byte(0);  // square bracket
    } else {
        out.CompactUnsigned(0);
    }
    for (uint8_t b : {49, 29, 148, 55})
        out.Byte(b);  // beam slopes
    out.CompactUnsigned(0);  // extension records
    out.CompactUnsigned(0);  // gallery objects
    out.CompactUnsigned(0);  // gallery names
    // The page anchor: one crotchet head at step 0, without extension block.
    for (uint8_t b : {0, 2, 0})
        out.Byte(b);
    out.CompactUnsigned(1);
    out.Byte(0);
    out.Byte(16);
    out.Byte(uint8_t(o.barNumbers));
    out.Byte(1);
    out.Byte(2);
    out.Byte(7);
    out.CompactUnsigned(1);  // bar-number font: the first one
    out.CompactUnsigned(1);  // first page number
    for (int i = 0; i < 4; ++i)
        out.CompactUnsigned(2000);
}

void WriteVoiceRecord(ScoreOutput& out, uint32_t count, const std::vector<uint8_t>& elements)
{
    out.Byte('C');
    out.Byte(12);            // lyric baseline
    out.Byte(4);             // verse distance
    out.CompactUnsigned(1);  // lyrics font: the first one
    out.Byte(0);             // stem mode
    out.CompactUnsigned(0);  // voice extension block
    out.CompactUnsigned(count);
    out.Raw(elements);
}

// One tick after the latest snapped onset of a stave: a note snapped onto
// the track's last bar line still needs the bar after it.
int64_t SnappedEnd(const StaveSource& s, const VoiceContext& ctx)
{
    const std::vector<TrackEvent>& ev = s.track.events;
    for (size_t i = ev.size(); i-- > 0;) {
        if (!ev[i].IsNoteOn())
            continue;
        int64_t onset = SnapToGrid(ev[i].tick, ctx.grid);
        if (ctx.triplets)
            onset = std::max(onset, SnapToGrid(ev[i].tick, ctx.tripletGrid));
        return onset + 1;
    }
    return 0;
}

}  // namespace

ConvertResult WriteQnd3FromMidi(std::vector<ParsedTrack> tracks, int division,
                                const MidiImportOptions& options, const ImportProgress& progress,
                                ScoreOutput& out)
{
    try {
        if (division < 1 || tracks.empty())
            return MIDLANE_NOT_MIDI;
        // The program reads at most this many stave templates; a file with
        // more note tracks would become a score it cannot open.
        if (tracks.size() - 1 > kMaxStaveTemplates)
            return MIDLANE_NOT_MIDI;
        const int64_t scale = TickScale(division);
        // Times this long would need more bars than any output can hold.
        for (const ParsedTrack& t : tracks)
            if (t.endTick > (int64_t(1) << 52) / scale)
                return MIDLANE_WRITE_ERROR;
        for (ParsedTrack& t : tracks) {
            for (TrackEvent& e : t.events)
                e.tick *= scale;
            t.endTick *= scale;
        }
        const int scaledDivision = int(division * scale);
        const ConductorTrack conductor(tracks[0], scaledDivision);
        std::vector<std::unique_ptr<StaveSource>> staves;
        for (size_t i = 1; i < tracks.size(); ++i)
            staves.push_back(std::make_unique<StaveSource>(tracks[i]));

        int64_t grid = options.minDuration;
        if (grid <= 0) {
            int64_t shortest = -1;
            for (const auto& s : staves) {
                const int64_t n = s->ShortestNote();
                if (n > 0 && (shortest < 0 || n < shortest))
                    shortest = n;
            }
            grid = AutomaticGrid(shortest < 0 ? -1 : shortest / scale, division);
            grid = std::max<int64_t>(1, grid);
            if (division % grid != 0 && options.checkGrid)
                return MIDLANE_GRID_MISMATCH;
        }
        VoiceContext ctx(conductor, scaledDivision, grid * scale, options.lyrics != 0,
                         options.triplets != 0);

        WriteHeader(out, FindTrackText(tracks[0], 2), options);

        // Templates; without any stave track one plain treble stave.
        const size_t n = staves.size();
        out.CompactUnsigned(uint32_t(std::max<size_t>(1, n)));
        if (n == 0) {
            WriteTemplate(out, TemplateValues{}, options);
        }
        for (const auto& s : staves) {
            TemplateValues t;
            t.clef = s->clef;
            t.percussion = GetTrackChannel(s->track) == 9;
            t.program = GetTrackProgram(s->track);
            t.volume = GetTrackVolume(s->track);
            t.name = FindTrackText(s->track, 3);
            WriteTemplate(out, t, options);
        }
        WritePageValues(out, n, options);

        // Systems.
        int64_t bars = 0, limit = 0;
        for (const auto& s : staves) {
            int64_t b = 0, r = 0;
            conductor.BarCount(std::max(s->track.endTick, SnappedEnd(*s, ctx)), b, r);
            bars = std::max(bars, b);
            limit = std::max(limit, r);
        }
        // A file whose tracks span more bars than any score holds (a
        // million bars over all staves) is refused before the writing
        // spends its time on rests.
        if (bars * int64_t(std::max<size_t>(1, n)) > kMaxBarStaves)
            return MIDLANE_WRITE_ERROR;
        const int64_t perSystem = options.barsPerSys > 0 ? options.barsPerSys : bars;
        const int64_t systems =
            options.barsPerSys > 0 ? std::max<int64_t>(1, (bars + perSystem - 1) / perSystem) : 1;
        if (systems > 0xFFFFFFF)
            throw OutputFull{};
        out.CompactUnsigned(uint32_t(systems));

        // One builder per stave for the whole piece (an empty stave for a
        // file without stave tracks), writing into the two voice buffers.
        std::vector<StaveWriteState> states(std::max<size_t>(1, n));
        ParsedTrack emptyTrack;
        StaveSource emptyStave(emptyTrack);
        ScoreOutput voice, extra;
        std::vector<std::unique_ptr<VoiceBuilder>> builders;
        for (size_t k = 0; k < std::max<size_t>(1, n); ++k)
            builders.push_back(std::make_unique<VoiceBuilder>(ctx, n == 0 ? emptyStave : *staves[k],
                                                              states[k], voice, &extra));
        int64_t start = 0;
        for (int64_t s = 0; s < systems; ++s) {
            const int64_t end = n == 0 ? -1 : conductor.SystemEndTick(s * perSystem, perSystem, limit);
            out.Byte('S');
            out.CompactSigned(0);    // bar-number correction
            out.Byte(0);             // numbering not reset
            out.Byte(255);           // left margin automatic
            out.Byte(uint8_t(options.beamMode));
            out.CompactUnsigned(uint32_t(conductor.Tempo()));
            out.Byte(0);             // colour
            out.CompactUnsigned(0);  // extension block
            out.Byte(s == 0 ? 0x12 : 0x02);
            out.CompactUnsigned(uint32_t(std::max<size_t>(1, n)));
            for (size_t k = 0; k < std::max<size_t>(1, n); ++k) {
                ctx.SetSignaturesAt(start);
                out.Byte('V');
                out.Byte(uint8_t(ctx.signature.numerator));
                out.Byte(uint8_t(ctx.signature.exponent + 1));
                out.Byte(uint8_t(k));
                out.Byte(0);
                out.Byte(0);
                out.Byte(0);
                voice.Bytes().clear();
                extra.Bytes().clear();
                VoiceBuilder& builder = *builders[k];
                const uint32_t count = builder.WriteVoiceFromTrack(start, end, s + 1 == systems);
                // A second voice only where a chord left heads over for it.
                const bool second = builder.ExtraVoiceUsed();
                out.CompactUnsigned(0);  // staff extension block
                out.CompactUnsigned(second ? 2 : 1);
                WriteVoiceRecord(out, count, voice.Bytes());
                if (second)
                    WriteVoiceRecord(out, builder.ExtraCount(), extra.Bytes());
            }
            start = end + 1;
            progress.Report(int((s + 1) * 1000 / systems));
        }
        for (int i = 0; i < 4; ++i)
            out.Byte(0);
        return MIDLANE_SUCCESS;
    } catch (const OutputFull&) {
        return MIDLANE_WRITE_ERROR;
    }
}

}  // namespace midlane
