/*
 * Turns the bytes of a version-2 score into a Standard MIDI File in two phases. Converter::Run
 * first reads header, stave table and systems strictly in file order, since each part starts where
 * the one before it ends, and collects timed events per stave layer and for the conductor track.
 * Write then ends what still sounds, sorts each track and shifts it by the pickup found on the
 * way. The meter, the first-ending cut and the pickup are shared by all staves, so the order in
 * which voices are read matters. A ReadOverrun thrown at any depth ends the conversion.
 */
#include "midiconv/version2/OldScoreToMidi.h"

#include "midiconv/export/Durations.h"
#include "midiconv/export/ExportModel.h"
#include "midiconv/export/TrackWriting.h"
#include "midiconv/midi/SmfWriter.h"
#include "midiconv/midi/TrackBuffer.h"
#include "midiconv/score/ByteReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace midlane {

namespace {

// Staves beyond these are read past; the file has that many tracks + 1.
constexpr int kUsedStaves = 63;
constexpr uint8_t kVelocity = 64;
// Counted from zero, so this is MIDI channel 10. Pitched staves use channels 0 to 7 and cannot
// land on it.
constexpr uint8_t kPercussionChannel = 9;

uint16_t Word(ByteReader& in)
{
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    const uint16_t low = in.Byte();
    return uint16_t(low | (in.Byte() << 8));
}

int16_t Short(ByteReader& in)
{
    return int16_t(Word(in));
}

// A count; a negative one is no count at all.
int Count(ByteReader& in)
{
    const int16_t n = Short(in);
    if (n < 0)
        throw ReadOverrun{};
    return n;
}

// n bytes of text and the zero after them.
std::string Text(ByteReader& in, size_t n)
{
    std::string text;
    text.reserve(n);
    for (size_t i = 0; i < n; ++i)
        text.push_back(char(in.Byte()));
    in.Skip(1);
    return text;
}

// Even an empty text takes three bytes: the count and the closing zero.
std::string LengthText(ByteReader& in)
{
    return Text(in, size_t(Count(in)));
}

// Events at one tick: the opening events of a track, then note-offs,
// lyrics, note-ons.
enum EventClass : uint8_t { kOpening = 0, kNoteOff = 1, kLyric = 2, kNoteOn = 3 };

// Events are appended in reading order, which is not time order: a note-off is stored along with
// its chord but lies later. Order sorts by tick, then cls.
struct Event {
    Tick tick = 0;
    uint8_t cls = kNoteOn;
    uint8_t status = 0;  // channel status, or 0xFF for a meta event
    uint8_t data1 = 0;   // the meta type of a meta event
    uint8_t data2 = 0;
    int32_t data = -1;   // meta payload (index into the payloads)
};

// One layer of a stave: voices of kind 0 and 1, or of kind 2.
struct Layer {
    std::vector<Event> events;
    // Where the next chord or rest of this layer starts. ReadSystem brings all layers to the same
    // time after each system.
    Tick time = 0;
    // Per key: the channel it sounds on (-1 silent) and whether it is tied
    // on to the next chord.
    std::array<int8_t, 128> channel;
    std::array<bool, 128> tied{};
    bool recording = false;
    Tick sectionStart = 0;
    // Index into events, not a tick: what was appended from here on belongs to the open section.
    size_t recordFrom = 0;
    // The clef, key (-7..7 sharps) and transposition in force, and the
    // channel of the voice being read.
    StaveTrack sound;
    int key = 0;
    uint8_t voiceChannel = 0;

    Layer() { channel.fill(-1); }
    bool Has(uint8_t cls) const
    {
        return std::any_of(events.begin(), events.end(), [&](const Event& e) { return e.cls == cls; });
    }
};

struct Stave {
    // The clef of the stave table, kept apart from the layers' current clef so that the end of a
    // voice can restore it.
    uint8_t recordClefShape = 0;
    uint8_t recordClefOctave = 1;
    int instrument = 0;
    uint8_t program = 0;
    uint8_t volume = 80;
    bool started = false;
    bool hasName = false;
    std::string name;
    Layer layers[2];
};

class Converter {
public:
    // The status object is held by reference and must outlive the converter; the options are
    // copied. The raw data pointer stays beside the reader because ReadStaffRecord builds separate
    // readers for the voice blocks.
    Converter(const uint8_t* data, size_t size, const MidiExportOptions& options, const StatusText& status)
        : in_(data, size), data_(data), size_(size), options_(options), status_(status)
    {
    }

    std::vector<uint8_t> Run()
    {
        ReadHeader();
        ReadStaves();
        const int systems = Count(in_);
        for (int s = 0; s < systems; ++s)
            ReadSystem();
        return Write();
    }

private:
    void ReadHeader()
    {
        const uint32_t low = Word(in_);
        const uint32_t magic = low | (uint32_t(Word(in_)) << 16);
        // 0, 1 or 2 for the three magics; 0x74B3E28B gives 2. It selects the block sizes, the
        // instrument table size and the instrument field.
        variant_ = int(magic - 0x74B3E289u);
        // Page block, line spacing, a word, the default font; the first
        // page number; the bar numbering and its font.
        in_.Skip(variant_ == 0 ? 96 : variant_ == 1 ? 98 : 157);
        for (int i = 0; i < 2; ++i) {  // header and footer
            // An empty text is its two-byte length alone; the closing zero and the 60 bytes exist
            // only when n is above 0.
            const uint16_t n = Word(in_);
            if (n > 0)
                in_.Skip(size_t(n) + 1 + 60);
        }
        if (variant_ == 0) {
            in_.Skip(4);
        } else {
            in_.Skip(1);
            spaceChar_ = char(in_.Byte());
            in_.Skip(1);
            hyphenChar_ = char(in_.Byte());
        }
        // Beam grouping, the names font, name alignment, flags.
        in_.Skip(60);
        tempo_ = Word(in_);
    }

    void ReadStaves()
    {
        staveCount_ = Count(in_);
        const size_t table = variant_ == 0 ? 9 : 16;
        std::array<uint8_t, 16> programs{}, volumes{};
        for (size_t i = 0; i < table; ++i)
            programs[i] = in_.Byte();
        for (size_t i = 0; i < table; ++i)
            volumes[i] = in_.Byte();
        // Entry 0 loses its top bit before use, so 0x85 becomes 5; the clamp below then finds it
        // in range.
        programs[0] &= 0x7F;
        staves_.resize(size_t(std::min(staveCount_, kUsedStaves)));
        for (int k = 0; k < staveCount_; ++k) {
            in_.Skip(4);
            const uint8_t clef = in_.Byte();
            in_.Skip(2);
            const int index0 = Short(in_);
            const int index12 = Short(in_);
            in_.Skip(2);
            const int transposition = Short(in_);
            in_.Skip(3);
            LengthText(in_);  // description
            std::string name = LengthText(in_);
            LengthText(in_);  // short name
            // Staves past the limit leave the loop only here, after their whole record is read;
            // otherwise the next record would be read from the wrong place.
            if (k >= kUsedStaves)
                continue;
            Stave& s = staves_[size_t(k)];
            // Shape in the low three bits, octave in the top two: 0x42 is shape 2, octave 1.
            s.recordClefShape = clef & 0x07;
            s.recordClefOctave = clef >> 6;
            for (Layer& l : s.layers) {
                l.sound.clefShape = s.recordClefShape;
                l.sound.clefOctave = s.recordClefOctave;
                l.key = 0;
                l.sound.transposition = transposition;
            }
            s.instrument = variant_ == 0 ? index0 : index12;
            // An index outside the table leaves the stave at program 0 and volume 80.
            if (s.instrument >= 0 && size_t(s.instrument) < table) {
                s.program = ClampToDataByte(programs[size_t(s.instrument)]);
                s.volume = ClampToDataByte(volumes[size_t(s.instrument)]);
            }
            if (!name.empty()) {
                s.hasName = true;
                // One leading backslash is not part of the name.
                s.name = name[0] == '\\' ? name.substr(1) : name;
            }
        }
    }

    void ReadSystem()
    {
        in_.Skip(2);
        const int records = Word(in_) & 0x03FF;
        // Both flags hold for one system: a single voice in it supplies the conductor events, and
        // a closed repeat is remembered until all its staves are read.
        conductorChosen_ = false;
        closedInSystem_ = false;
        for (int r = 0; r < records; ++r)
            ReadStaffRecord();
        // The next system starts together everywhere.
        const Tick end = LatestTime();
        for (Stave& s : staves_)
            for (Layer& l : s.layers)
                l.time = end;
        // The cut is dropped only now and not in CloseSection, because the staves read later in
        // this system close the same section and need the same cut.
        if (closedInSystem_)
            cut_ = -1;
    }

    void ReadStaffRecord()
    {
        const int n = Count(in_);
        std::string lyrics;
        if (n > 0) {
            lyrics = Text(in_, size_t(n));
            in_.Skip(60);
        }
        in_.Skip(2);
        const int kind = Short(in_);
        in_.Skip(4);
        const int stave = in_.Byte();  // stave index - 1
        const uint16_t blockSize = Word(in_);
        const size_t blockStart = in_.Position();
        // The offsets lie behind the block, so the block is stepped over first and read afterwards
        // through a reader of its own.
        in_.Skip(blockSize);
        const int count = Count(in_);
        // The table has one entry more than there are records; ReadVoice takes its record count
        // from the size less one.
        std::vector<uint16_t> offsets(size_t(count) + 1);
        for (uint16_t& o : offsets)
            o = Word(in_);
        // Returning is possible only here, with the whole staff record consumed.
        if (stave >= int(staves_.size()))
            return;  // a stave past the first 63, or past the file's staves
        // The first voice of kind 0 or 1 with more than one record leads the system; signatures in
        // other voices change only how those voices are read.
        const bool conductor = kind < 2 && !conductorChosen_ && count > 1;
        if (conductor)
            conductorChosen_ = true;
        ReadVoice(stave, kind >= 2 ? 1 : 0, conductor, ByteReader(data_ + blockStart, blockSize), offsets,
                  options_.lyrics ? lyrics : std::string());
    }

    // Walks the records of one voice. The flags tell which optional parts a record has, and these
    // must be read in the order below because none can be found without passing the ones before
    // it. Signatures come before the barline, so that a new meter already counts when the bar is
    // measured.
    void ReadVoice(int k, int layerIndex, bool conductor, ByteReader block, const std::vector<uint16_t>& offsets,
                   const std::string& lyrics)
    {
        Stave& stave = staves_[size_t(k)];
        Layer& layer = stave.layers[layerIndex];
        // Stave indexes 0 and 8 share channel 0. A clef change in Signatures can still move the
        // voice to the percussion channel or back.
        layer.voiceChannel = stave.instrument == 9 ? kPercussionChannel : uint8_t(k % 8);
        size_t lyricPos = 0;
        const int count = int(offsets.size()) - 1;
        for (int j = 0; j < count; ++j) {
            // Each record is read from its offset; the block bounds it.
            ByteReader in = block;
            in.Skip(offsets[size_t(j)]);
            // Volume and program are sent once per stave, before the first event of its first
            // layer.
            if (!stave.started && layerIndex == 0) {
                stave.started = true;
                Add(layer, {layer.time, kOpening, uint8_t(0xB0 | layer.voiceChannel), 7, stave.volume});
                Add(layer, {layer.time, kOpening, uint8_t(0xC0 | layer.voiceChannel), stave.program, 0});
            }
            const uint8_t flags = in.Byte();
            if (flags & 0x04) {
                const uint8_t clef = in.Byte();
                const uint8_t keyMeter = in.Byte();
                const uint8_t numerator = in.Byte();
                Signatures(stave, layer, k, layerIndex, conductor, clef, keyMeter, numerator);
            }
            if (flags & 0x02)
                Barline(layer, in.Byte() & 0x0F);
            const uint8_t tuplet = (flags & 0x08) ? in.Byte() : 0;
            if (flags & 0x01)
                Objects(in, layer);
            const uint8_t value = in.Byte();
            const uint8_t mark = in.Byte();
            in.Skip(1);
            // Four bits, so at most 15 heads, which is the size of the arrays here and in Chord.
            const int heads = flags >> 4;
            std::array<uint8_t, 15> headBytes{};
            for (int h = 0; h < heads; ++h)
                headBytes[size_t(h)] = in.Byte();

            // The dot count uses these two bits, so 3 is free to mark the end. Clef, key and meter
            // fall back to their starting values for the voice read next.
            if (((value >> 4) & 0x03) == 3) {
                // The end of the voice.
                layer.sound.clefShape = stave.recordClefShape;
                layer.sound.clefOctave = stave.recordClefOctave;
                layer.key = 0;
                meter_ = Meter{4, 2};
                break;
            }
            const bool invisible = (mark & 0x04) != 0;
            // Passed over without moving the time or using up a syllable, though signatures,
            // barline and objects of the record have already taken effect. Invisible rests still
            // take their time.
            if ((value & 0x40) || (heads > 0 && invisible && !options_.invisible))
                continue;
            int code = value & 0x0F;
            // With bit 7 set, code 0 is read as code 2, so such a rest does not fill the bar
            // either.
            if ((value & 0x80) && code == 0)
                code = 2;
            // A whole rest fills a bar of the meter in force.
            const Tick base = code == 0 && heads == 0 ? BarLength(meter_) : NoteValueTicks(code);
            Tick duration = base;
            // Each dot adds half of the previous addition: 480 with two dots is 480 + 240 + 120 =
            // 840.
            for (int i = 1; i <= ((value >> 4) & 0x03); ++i)
                duration += base >> i;
            if (flags & 0x08)
                duration = ApplyTuplet(duration, tuplet);
            if (heads == 0) {
                // A rest continues no tie, so every tied note of the layer ends where the rest
                // begins.
                EndTiedNotes(layer, layer.time, nullptr, 0);
                layer.time = SaturatingAdd(layer.time, duration);
                continue;
            }
            std::string syllable;
            // Each chord that gets this far takes one syllable; rests take none.
            if (!lyrics.empty())
                syllable = NextSyllable(lyrics, lyricPos);
            Chord(layer, std::span<const uint8_t>(headBytes.data(), size_t(heads)), duration,
                  (mark & 0x08) != 0, syllable);
        }
    }

    void Signatures(const Stave& stave, Layer& layer, int k, int layerIndex, bool conductor, uint8_t clef,
                    uint8_t keyMeter, uint8_t numerator)
    {
        // Shape 5 means no clef change; shape 3 puts the voice on the percussion channel.
        if ((clef & 0x07) != 5) {
            layer.sound.clefShape = clef & 0x07;
            layer.sound.clefOctave = clef >> 6;
            layer.voiceChannel =
                layer.sound.clefShape == 3 || stave.instrument == 9 ? kPercussionChannel : uint8_t(k % 8);
        }
        // Stored keys run from 0 to 14 with 7 for no accidentals, so 9 is two sharps; 15 means no
        // key change. An exponent of 15 or a numerator of 0 likewise leaves the meter alone.
        const int key = keyMeter & 0x0F;
        const int exponent = keyMeter >> 4;
        bool hasMeter = false;
        Meter meter;
        if (numerator == 0xFF) {
            // Back to the meter written last.
            if (written_) {
                meter = lastMeter_;
                hasMeter = true;
            }
        } else if (numerator != 0 && exponent != 15) {
            meter = Meter{numerator, exponent};
            hasMeter = true;
        }
        if (hasMeter)
            meter_ = meter;
        if (key != 15)
            layer.key = key - 7;
        if (layerIndex != 0 || !conductor)
            return;
        const Tick at = LatestTime();
        // Without a meter or key of its own, the first signature writes 4/4 and no accidentals.
        if (!written_) {
            // The first signature of the piece writes both.
            written_ = true;
            WriteMeter(at, hasMeter ? meter : Meter{4, 2});
            WriteKey(at, key != 15 ? key : 7);
            return;
        }
        // Later signatures are written only when they differ from the last one written, so
        // restating them at each system adds no events.
        if (hasMeter && (meter.numerator != lastMeter_.numerator || meter.exponent != lastMeter_.exponent))
            WriteMeter(at, meter);
        if (key != 15 && key != lastKey_)
            WriteKey(at, key);
    }

    void WriteMeter(Tick at, const Meter& meter)
    {
        lastMeter_ = meter;
        // The denominator goes in as a power of two, followed by the MIDI clocks per metronome
        // click (24 for quarters, 12 for eighths) and the eight 32nds in a quarter.
        const std::string data{char(meter.numerator), char(meter.exponent), char(96 >> meter.exponent), 8};
        conductor_.push_back({at, kNoteOn, 0xFF, 0x58, 0, Payload(data)});
    }

    void WriteKey(Tick at, int key)
    {
        lastKey_ = key;
        // Sharps count upwards and flats downwards from 0; the second byte 0 says major.
        const std::string data{char(int8_t(key - 7)), 0};
        conductor_.push_back({at, kNoteOn, 0xFF, 0x59, 0, Payload(data)});
    }

    void Barline(Layer& layer, int code)
    {
        // Single, double and start-repeat barlines measure the first bar.
        if ((code == 1 || code == 2 || code == 5) && !pickupSet_) {
            const Tick bar = BarLength(meter_);
            // A first barline after one quarter of a 4/4 bar gives a pickup of three quarters, by
            // which Write delays the music so that later barlines fall on full bars. A barline at
            // time 0 or after a full bar sets nothing.
            if (layer.time > 0 && layer.time < bar) {
                pickup_ = bar - layer.time;
                pickupSet_ = true;
            }
        }
        if (!options_.repeats)
            return;
        if (code == 2 || code == 3 || code == 5)
            OpenSection(layer);
        else if (code == 4 || code == 6)
            CloseSection(layer);
    }

    void OpenSection(Layer& layer)
    {
        layer.recording = true;
        layer.sectionStart = layer.time;
        layer.recordFrom = layer.events.size();
    }

    // Plays the open section a second time by copying its events. With a section of 8 quarters and
    // a first ending at 6, the copy starts at 8, takes the first 6 quarters and leaves the layer
    // at 14. A section without events is not repeated, but a new one opens in any case.
    void CloseSection(Layer& layer)
    {
        closedInSystem_ = true;
        const bool recorded = layer.recording && std::any_of(layer.events.begin() + long(layer.recordFrom),
                                                             layer.events.end(),
                                                             [](const Event& e) { return e.cls != kOpening; });
        if (recorded) {
            // Open ties must end before the copying, so that both passes have their note-offs.
            EndTiedNotes(layer, layer.time, nullptr, 0);
            Tick length = layer.time - layer.sectionStart;
            if (cut_ >= 0)
                length = std::min(length, cut_);
            // The section again, right after its end, as it sounded.
            const Tick shift = layer.time - layer.sectionStart;
            // The end is fixed beforehand, and each event is copied out first, because Add appends
            // to the very vector being read and may move its storage.
            const size_t end = layer.events.size();
            for (size_t i = layer.recordFrom; i < end; ++i) {
                Event e = layer.events[i];
                if (e.cls == kOpening)
                    continue;
                Tick offset = e.tick - layer.sectionStart;
                if (offset >= length) {
                    // Note-offs past the cut are pulled back to it, as their notes began before
                    // it; the first other event past the cut ends the copying.
                    if (e.cls != kNoteOff)
                        break;
                    offset = length;
                }
                e.tick = layer.sectionStart + shift + offset;
                Add(layer, e);
            }
            layer.time = SaturatingAdd(layer.time, length);
        }
        OpenSection(layer);
    }

    // Repeat boxes mark a first ending; every other kind is passed over by
    // its length.
    void Objects(ByteReader& in, Layer& layer)
    {
        // The sizes below must match the file exactly, because the note value and the heads follow
        // directly after the last object.
        in.Skip(3);
        const int count = in.Byte();
        for (int i = 0; i < count; ++i) {
            const int type = int8_t(in.Byte());
            in.Skip(1);
            switch (type) {
            case 0: in.Skip(16); break;
            case 1: in.Skip(10); break;
            case 2: in.Skip(8); break;
            case 3: in.Skip(6); break;
            case 4: {
                in.Skip(6);
                const int number = in.Byte() & 0x0F;
                if (options_.repeats)
                    RepeatBox(layer, number == 0 ? 1 : number);
                break;
            }
            case 5: in.Skip(7); break;
            case 6: {
                in.Skip(4);
                // The 56 extra bytes are there only for the value 2; the text after them runs up
                // to and including its zero.
                if ((in.Byte() & 0x07) == 2)
                    in.Skip(56);
                while (in.Byte() != 0) {
                }
                break;
            }
            case 7:
            case 8:
            case 9: in.Skip(10); break;
            default: break;  // the two bytes alone
            }
        }
    }

    void RepeatBox(const Layer& layer, int number)
    {
        // With boxes 1 and 2 the first sets the cut and the second leaves it, so the repeat stops
        // where ending 1 begins.
        const bool marks = number == 1 || !lastBoxMarked_;
        lastBoxMarked_ = marks;
        if (marks)
            cut_ = layer.time - layer.sectionStart;
    }

    // The next syllable of the text: separators are passed over, a hyphen
    // after the syllable stays with it.
    std::string NextSyllable(const std::string& text, size_t& pos) const
    {
        auto separator = [](char c) {
            return c == '-' || c == '_' || c == ' ' || c == '~' || c == '\r' || c == '\n';
        };
        while (pos < text.size() && separator(text[pos]))
            ++pos;
        std::string syllable;
        while (pos < text.size() && !separator(text[pos])) {
            char c = text[pos++];
            if (variant_ != 0) {
                if (c == spaceChar_)
                    c = ' ';
                else if (c == hyphenChar_)
                    c = '-';
            }
            syllable.push_back(c);
        }
        if (pos < text.size() && text[pos] == '-')
            syllable.push_back('-');
        return syllable;
    }

    // Tied notes the chord at this time does not continue end here.
    void EndTiedNotes(Layer& layer, Tick at, const uint8_t* keys, size_t count)
    {
        // Without keys, every tied note ends; otherwise those in keys go on sounding.
        for (int key = 0; key < 128; ++key) {
            if (layer.channel[size_t(key)] < 0 || !layer.tied[size_t(key)])
                continue;
            if (keys && std::find(keys, keys + count, uint8_t(key)) != keys + count)
                continue;
            NoteOff(layer, at, uint8_t(key));
        }
    }

    // The key must be sounding. The note-off goes to the channel its note began on, since a clef
    // change may have moved the voice to another one meanwhile.
    void NoteOff(Layer& layer, Tick at, uint8_t key)
    {
        Add(layer, {at, kNoteOff, uint8_t(0x80 | layer.channel[key]), key, kVelocity});
        layer.channel[key] = -1;
        layer.tied[key] = false;
    }

    // Ends the ties this chord does not continue, then starts its keys, and unless it is tied
    // itself stores their note-offs at once.
    void Chord(Layer& layer, std::span<const uint8_t> heads, Tick duration, bool tied,
               const std::string& syllable)
    {
        if (duration <= 0)
            return;
        std::array<uint8_t, 15> keys{};
        size_t count = 0;
        for (uint8_t h : heads) {
            // The low six bits hold the step plus 32, the top two the alteration plus 2: 0x61 is
            // step 1, alteration -1.
            const std::optional<uint8_t> key = HeadKey(layer.sound, layer.key, (h & 0x3F) - 32, (h >> 6) - 2);
            // Two heads on one key count once; a second NoteOff below would find the key already
            // silent and have no channel.
            if (key && std::find(keys.begin(), keys.begin() + long(count), *key) == keys.begin() + long(count))
                keys[count++] = *key;
        }
        const Tick at = layer.time;
        EndTiedNotes(layer, at, keys.data(), count);
        if (!syllable.empty())
            Add(layer, {at, kLyric, 0xFF, 0x05, 0, Payload(syllable + '\0')});
        for (size_t i = 0; i < count; ++i) {
            const uint8_t key = keys[i];
            // A key held over by a tie is not struck again; only its tied flag is renewed.
            if (layer.channel[key] < 0) {
                layer.channel[key] = int8_t(layer.voiceChannel);
                Add(layer, {at, kNoteOn, uint8_t(0x90 | layer.voiceChannel), key, kVelocity});
            }
            layer.tied[key] = tied;
        }
        if (!tied) {
            double sounding = std::floor(double(duration) * double(options_.holdNotes) / 100.0);
            // At least one tick, because a note-off at the same tick would sort before its
            // note-on. The test in this form also catches a NaN.
            if (!(sounding >= 1))
                sounding = 1;
            // Compared before the cast, since converting a double beyond the range of Tick is
            // undefined.
            const Tick off = SaturatingAdd(at, sounding > double(kMaxTick) ? kMaxTick : Tick(sounding));
            for (size_t i = 0; i < count; ++i)
                NoteOff(layer, off, keys[i]);
        }
        // The next chord follows after the full written duration, whatever share of it sounds.
        layer.time = SaturatingAdd(at, duration);
    }

    Tick LatestTime() const
    {
        Tick latest = 0;
        for (const Stave& s : staves_)
            for (const Layer& l : s.layers)
                latest = std::max(latest, l.time);
        return latest;
    }

    void Add(Layer& layer, const Event& e) { layer.events.push_back(e); }

    // Events keep an index, which stays valid as the list grows and lets repeated lyrics share one
    // text.
    int32_t Payload(const std::string& bytes)
    {
        payloads_.push_back(bytes);
        return int32_t(payloads_.size() - 1);
    }

    // Merges the events of a layer into another by time.
    static std::vector<Event> Merged(const std::vector<Event>& a, const std::vector<Event>& b)
    {
        // The lists are only joined here, a before b; the sorting is left to Order.
        std::vector<Event> all;
        all.reserve(a.size() + b.size());
        all.insert(all.end(), a.begin(), a.end());
        all.insert(all.end(), b.begin(), b.end());
        return all;
    }

    static void Order(std::vector<Event>& events)
    {
        // At one tick note-offs precede note-ons, so a key struck again first ends. Stability
        // keeps reading order among equals: volume before program, meter before key.
        std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
            return x.tick != y.tick ? x.tick < y.tick : x.cls < y.cls;
        });
    }

    void Emit(TrackBuffer& track, const Event& e, Tick at)
    {
        if (e.status == 0xFF) {
            const std::string& data = payloads_[size_t(e.data)];
            track.MetaAt(at, e.data1, reinterpret_cast<const uint8_t*>(data.data()), data.size());
        } else {
            track.ChannelAt(at, e.status, e.data1, e.data2);
        }
        if (++events_ % 10 == 0)
            status_.Set("Geschriebene Events: %lu", static_cast<unsigned long>(events_));
    }

    std::vector<uint8_t> Write()
    {
        // Whatever still sounds ends where its layer ends.
        for (Stave& s : staves_)
            for (Layer& l : s.layers)
                for (int key = 0; key < 128; ++key)
                    if (l.channel[size_t(key)] >= 0)
                        NoteOff(l, l.time, uint8_t(key));

        std::vector<TrackBuffer> tracks(1);
        // This reference holds only until the first emplace_back below, which may move the tracks,
        // so the conductor track is completed before that.
        TrackBuffer& conductor = tracks[0];
        const uint32_t us = TempoMicroseconds(tempo_);
        // Highest byte first, as the tempo event wants it: 500000 becomes 07 A1 20.
        const uint8_t tempo[3] = {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)};
        conductor.MetaAt(0, 0x51, tempo, 3);
        ++events_;
        Order(conductor_);
        // Signatures at tick 0 stay at the start; later ones move with the music.
        for (const Event& e : conductor_)
            Emit(conductor, e, e.tick > 0 ? e.tick + pickup_ : 0);

        const int trackCount = int(staves_.size()) + 1;
        for (size_t k = 0; k < staves_.size(); ++k) {
            Stave& s = staves_[k];
            std::vector<Event> events = s.layers[0].events;
            const bool kept = s.layers[0].Has(kNoteOn) || s.layers[0].Has(kLyric);
            if (!s.layers[1].events.empty()) {
                status_.Set("Die Spuren werden gemischt: die %i. von %i", int(k) + 1, trackCount);
                events = Merged(events, s.layers[1].events);
            }
            if (!kept)
                continue;
            Order(events);
            TrackBuffer& track = tracks.emplace_back();
            if (s.hasName) {
                const std::string name = s.name + '\0';
                track.MetaAt(0, 0x03, reinterpret_cast<const uint8_t*>(name.data()), name.size());
                ++events_;
            }
            // Volume and program at tick 0 stay there too, ahead of the pickup shift.
            for (const Event& e : events)
                Emit(track, e, e.cls == kOpening && e.tick == 0 ? 0 : SaturatingAdd(e.tick, pickup_));
        }

        std::vector<uint8_t> out;
        // Counted from the tracks built, as staves passed over above have none.
        AppendHeaderChunk(out, uint16_t(tracks.size()));
        for (const TrackBuffer& t : tracks) {
            AppendTrackChunk(out, t);
            ++events_;  // the end of the track
        }
        status_.Set("Datei erfolgreich konvertiert (%lu Events, %lu Bytes)", static_cast<unsigned long>(events_),
                    static_cast<unsigned long>(out.size()));
        return out;
    }

    ByteReader in_;
    const uint8_t* data_;
    size_t size_;
    MidiExportOptions options_;
    const StatusText& status_;

    int variant_ = 0;
    char spaceChar_ = ' ';
    char hyphenChar_ = '-';
    uint32_t tempo_ = 0;
    int staveCount_ = 0;
    std::vector<Stave> staves_;
    std::vector<Event> conductor_;
    std::vector<std::string> payloads_;

    // In force for the voice being read and carried across records; set back to 4/4 at the end
    // mark of a voice.
    Meter meter_{4, 2};
    bool written_ = false;
    Meter lastMeter_{4, 2};
    int lastKey_ = 7;
    bool conductorChosen_ = false;
    Tick pickup_ = 0;
    bool pickupSet_ = false;
    // Length of the section up to its first ending, in ticks from the section start; -1 when there
    // is none.
    Tick cut_ = -1;
    bool lastBoxMarked_ = false;
    bool closedInSystem_ = false;
    unsigned long events_ = 0;
};

}  // namespace

ConvertResult ConvertOldScoreToMidi(const uint8_t* data, size_t size, const MidiExportOptions& options,
                                    const StatusText& status, std::vector<uint8_t>& out)
{
    try {
        Converter converter(data, size, options, status);
        // out is assigned only after a complete run, so a failed conversion leaves it as it was.
        out = converter.Run();
        return MIDLANE_SUCCESS;
    } catch (const ReadOverrun&) {
        status.Set(kStatusFailed);
        return MIDLANE_READ_ERROR;
    } catch (const std::bad_alloc&) {
        status.Set(kStatusFailed);
        return MIDLANE_NO_MEMORY;
    }
}

}  // namespace midlane
