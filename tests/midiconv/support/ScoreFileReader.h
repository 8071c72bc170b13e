// An independent reader of score files for checking what the MIDI import
// writes: it walks every record of the file, refuses anything it does not
// know or that runs past the end, and checks that every bar of every voice
// holds exactly its meter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scoreread {

struct Head {
    int step = 0;        // signed byte
    int alteration = 0;  // -2..2
    int shape = 0;
};

struct Verse {
    bool hyphen = false;
    bool extender = false;
    bool hasText = false;
    std::string text;
};

struct Element {
    int type = 0;  // 0 rest, 1 chord, 2 clef, 3 key, 4 time, 5 barline
    int level = 0;
    int dots = 0;
    bool triplet = false;
    uint32_t barCount = 0;  // whole-bar rest
    int ties = 0;           // bit 0 continues, bit 1 tied to the next
    std::vector<Verse> verses;
    std::vector<Head> heads;
    int code = 0;  // clef byte, key code, barline kind
    int numerator = 0;
    int log2 = 0;
    // Start in 1/6144 of a whole note from the start of the voice.
    int64_t start = 0;
    int64_t length = 0;
};

struct Voice {
    std::vector<Element> elements;
};

struct Staff {
    int templateIndex = 0;
    int numerator = 4;
    int log2 = 2;
    std::vector<Voice> voices;
    int bars = 0;  // complete bars counted
};

struct System {
    int beamMode = 0;
    uint32_t tempo = 0;
    int flags = 0;
    std::vector<Staff> staves;
};

struct StaveTemplate {
    int barlineMode = 0;
    int clef = 0;
    bool percussion = false;
    int above = 0, below = 0;
    int program = 0;
    int volume = 0;
    int transposition = 0;
    std::vector<std::string> names;  // five
};

struct Join {
    int first = 0, last = 0, kind = 0;
};

struct Score {
    std::string info[3];
    uint32_t spacing = 0, spacingStep = 0;
    int flags = 0;
    int smallLine = 0, normalLine = 0, topSysSpace = 0, sysDist = 0;
    int nameAlignment = 0, vertAdjust = 0, sysSep = 0;
    std::vector<StaveTemplate> templates;
    std::vector<Join> joins;
    int barNumbers = 0;
    std::vector<System> systems;

    size_t ElementCount() const;
};

// Whole-note units of the reader.
constexpr int64_t kWhole = 6144;

// Parses and checks; false with a message on the first problem.
// With checkBars false the bar check only measures (for diagnostics).
bool Read(const std::vector<uint8_t>& bytes, Score& out, std::string& error,
          bool checkBars = true);

}  // namespace scoreread
