#include "midiconv/import/PitchSpelling.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace midlane {

namespace {

constexpr int kOffsets[7] = {0, 2, 4, 5, 7, 9, 11};

// Semitones of a step above the tonic of step 0, without alteration. The
// clef's and the percussion staff's shifts move steps by whole octaves of
// steps, so the degree is the step modulo 7 whatever the clef.
int StepSemitones(int step)
{
    const int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
    return 12 * octave + kOffsets[step - 7 * octave];
}

struct Option {
    NoteSpelling spelling;
    int64_t cost = 0;
};

// The usual spelling first, then the enharmonic ones on the neighbouring
// steps, each priced for the choice between whole chords: a respelled note
// weighs most, a double accidental next, and an earlier note more than a
// later one (n - index, below 1000 for the at most fifteen heads of a
// chord).
std::vector<Option> OptionsOf(int pitch, uint8_t clef, int key, int64_t index, int64_t count)
{
    const NoteSpelling usual = NotePosition(pitch, clef, key);
    std::vector<Option> out{{usual, 0}};
    for (int direction : {1, -1}) {
        NoteSpelling n = usual;
        n.step = usual.step + direction;
        n.alteration =
            usual.alteration - (StepSemitones(n.step) - StepSemitones(usual.step));
        if (n.alteration < -2 || n.alteration > 2 || n.step < -64 || n.step > 63)
            continue;
        const bool doubled = std::abs(n.alteration) == 2;
        out.push_back({n, 1000000 + (doubled ? 1000 : 0) + (count - index)});
    }
    return out;
}

// Minimum-cost maximum matching of pitches to steps: successive shortest
// augmenting paths over the small graph source -> pitch -> step -> sink.
class StepMatching {
public:
    explicit StepMatching(int nodes) : graph_(size_t(nodes)) {}

    int AddEdge(int from, int to, int64_t cost)
    {
        const int id = int(edges_.size());
        edges_.push_back({to, 1, cost});
        graph_[size_t(from)].push_back(id);
        edges_.push_back({from, 0, -cost});
        graph_[size_t(to)].push_back(id + 1);
        return id;
    }

    void Run(int source, int sink)
    {
        const int64_t inf = std::numeric_limits<int64_t>::max();
        const size_t n = graph_.size();
        for (;;) {
            // Bellman-Ford: the residual graph has negative edges.
            std::vector<int64_t> dist(n, inf);
            std::vector<int> via(n, -1);
            dist[size_t(source)] = 0;
            for (size_t round = 0; round + 1 < n; ++round) {
                bool changed = false;
                for (size_t u = 0; u < n; ++u) {
                    if (dist[u] == inf)
                        continue;
                    for (int id : graph_[u]) {
                        const Edge& e = edges_[size_t(id)];
                        if (e.capacity > 0 && dist[u] + e.cost < dist[size_t(e.to)]) {
                            dist[size_t(e.to)] = dist[u] + e.cost;
                            via[size_t(e.to)] = id;
                            changed = true;
                        }
                    }
                }
                if (!changed)
                    break;
            }
            if (dist[size_t(sink)] == inf)
                return;
            for (int v = sink; v != source;) {
                const int id = via[size_t(v)];
                --edges_[size_t(id)].capacity;
                ++edges_[size_t(id ^ 1)].capacity;
                v = edges_[size_t(id ^ 1)].to;
            }
        }
    }

    bool Used(int id) const { return edges_[size_t(id)].capacity == 0; }

private:
    struct Edge {
        int to;
        int capacity;
        int64_t cost;
    };
    std::vector<Edge> edges_;
    std::vector<std::vector<int>> graph_;
};

}  // namespace

ScalePlace PlaceInScale(int pitch, int shape, int key)
{
    const int tonic = ((7 * key + 11) % 12 + 12) % 12;
    int reference = shape == 1 ? 60 : shape == 2 ? 48 : 72;
    reference += tonic;
    ScalePlace place;
    while (pitch < reference) {
        reference -= 12;
        place.octaveSteps -= 7;
    }
    while (pitch - reference > 11) {
        reference += 12;
        place.octaveSteps += 7;
    }
    const int interval = pitch - reference;
    for (int d = 0; d < 7; ++d)
        if (kOffsets[d] <= interval)
            place.degree = d;
    place.above = interval - kOffsets[place.degree];
    return place;
}

NoteSpelling NotePosition(int pitch, uint8_t clef, int key)
{
    const int shape = clef & 7;
    const int octaveMark = clef >> 6;
    const ScalePlace place = PlaceInScale(pitch, shape, key);
    int degree = place.degree;
    NoteSpelling n;
    n.alteration = place.above;
    if (degree == 5 && n.alteration == 1) {
        degree = 6;
        n.alteration = -1;
    }
    int step = place.octaveSteps + degree;
    if (shape == 3) {
        step = (step + 14) % 256;
        n.shape = 2;
    }
    if (octaveMark == 2)
        step += 7;
    else if (octaveMark == 0)
        step -= 7;
    n.step = step;
    return n;
}

ChordSpelling SpellChord(const std::vector<int>& pitches, uint8_t clef, int key)
{
    ChordSpelling out;
    SpellChord(pitches, clef, key, out);
    return out;
}

void SpellChord(const std::vector<int>& pitches, uint8_t clef, int key, ChordSpelling& out)
{
    // Nearly every chord has its usual steps all different.
    out.heads.clear();
    out.left.clear();
    bool clash = false;
    for (int p : pitches) {
        const NoteSpelling n = NotePosition(p, clef, key);
        for (const NoteSpelling& h : out.heads)
            clash = clash || h.step == n.step;
        out.heads.push_back(n);
    }
    if (!clash)
        return;
    out.heads.clear();

    const int64_t count = int64_t(pitches.size());
    std::vector<std::vector<Option>> options;
    std::vector<int> steps;  // every step some option names
    for (int64_t i = 0; i < count; ++i) {
        options.push_back(OptionsOf(pitches[size_t(i)], clef, key, i, count));
        for (const Option& o : options.back())
            if (std::find(steps.begin(), steps.end(), o.spelling.step) == steps.end())
                steps.push_back(o.spelling.step);
    }
    // Nodes: 0 source, 1..count pitches, then the steps, then the sink.
    const int source = 0, firstStep = int(count) + 1;
    const int sink = firstStep + int(steps.size());
    StepMatching matching(sink + 1);
    std::vector<std::vector<int>> edges(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        matching.AddEdge(source, int(i) + 1, 0);
        for (const Option& o : options[size_t(i)]) {
            const int s = int(std::find(steps.begin(), steps.end(), o.spelling.step) - steps.begin());
            edges[size_t(i)].push_back(matching.AddEdge(int(i) + 1, firstStep + s, o.cost));
        }
    }
    for (size_t s = 0; s < steps.size(); ++s)
        matching.AddEdge(firstStep + int(s), sink, 0);
    matching.Run(source, sink);

    for (int64_t i = 0; i < count; ++i) {
        bool placed = false;
        for (size_t k = 0; k < edges[size_t(i)].size() && !placed; ++k) {
            if (matching.Used(edges[size_t(i)][k])) {
                out.heads.push_back(options[size_t(i)][k].spelling);
                placed = true;
            }
        }
        if (!placed)
            out.left.push_back(pitches[size_t(i)]);
    }
}

}  // namespace midlane
