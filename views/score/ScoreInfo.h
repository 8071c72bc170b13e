#pragma once
// The counts of the score information and each stave template's range of
// sounding pitches, gathered in one pass over the score, and the
// statistics as RTF.
#include <cstdint>
#include <string>
#include <vector>

class Score;

struct ScoreInfoCounts {
    int pages = 0;
    int systems = 0;
    int staves = 0;
    int voices = 0;
    int rests = 0;
    int chords = 0;
    int heads = 0;
    int barlines = 0;  // fixed barlines; computed bar markers are not counted
    int graphics = 0;  // objects attached to rests and chords only
    // Per stave template: the lowest and highest sounding pitch, 0 and 0
    // for a template without notes.
    std::vector<uint16_t> low;
    std::vector<uint16_t> high;
};

ScoreInfoCounts CountScoreInfo(const Score& score);

// Nine lines, each a bold label, a tab and the number, in Arial 10 pt
// with tab stops at 2160 and 4320 twips.
std::string ScoreStatisticsRtf(const ScoreInfoCounts& counts);
