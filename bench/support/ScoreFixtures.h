#pragma once
// Scores the benchmarks build: systems of several staves filled with
// chords, made as the program makes them.
#include <functional>
#include <memory>

class CSystem;
class CVoice;
class Score;

namespace bench {

// Grows the score's template to at least `staves` stave templates.
void GrowTemplate(Score& score, int staves);

// A new system of `staves` staves, the n-th on template n, not yet in the
// score.
CSystem* NewSystemOfStaves(Score& score, int staves);

// A new system of mode empty, not yet in the score, of `staves` staves,
// staff s on template s; fill fills each staff's voice from the seed
// system * 31 + s * 7.
CSystem* NewFilledSystem(Score& score, int system, int staves, const std::function<void(CVoice&, int seed)>& fill);

// A treble clef, the key seed % 15 and 4/4, then up to `elements`
// elements: quavers at pitches that climb with the seed, a bar line every
// ninth element and a rest every seventh.
void FillMixedVoice(CVoice& voice, int seed, int elements);

// A new document of `systems` systems, each voice `bars` bars of four
// chords of two heads, formatted and laid out on pages for the page view.
std::unique_ptr<Score> MakeChordPages(int systems, int staves, int bars);

// Systems whose voices hold `bars` bars of crotchets at the pitches
// `pitch` gives (system, staff and beat in the bar), placed, formatted and
// put on pages; with `meterFirst`, the first system starts with the new
// score's meter.
struct CrotchetScore {
    int systems = 0;
    int staves = 0;
    int bars = 0;
    bool meterFirst = false;
    int (*pitch)(int system, int staff, int beat) = nullptr;
};
std::unique_ptr<Score> MakeCrotchetScore(const CrotchetScore& shape);

// The large score of the load benchmarks: 300 systems of 20 staves of two
// voices of 40 elements, every chord with a syllable; not formatted.
std::unique_ptr<Score> MakeLyricsScore();

}  // namespace bench
