#include "sound/core/MelodyString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char ValueCodes[] = "12486397";
constexpr char LowNotes[] = "cdefgah";
constexpr char HighNotes[] = "CDEFGAH";
constexpr uint32_t DefaultWholeNote = 1000;
constexpr uint32_t DefaultTempo = 120;

int ScaleIndex(char c)
{
    if (c == 'b')
        c = 'h';
    else if (c == 'B')
        c = 'H';
    if (const char* p = std::strchr(LowNotes, c); p && c)
        return int(p - LowNotes);
    if (const char* p = std::strchr(HighNotes, c); p && c)
        return 7 + int(p - HighNotes);
    return -1;
}

}  // namespace

std::vector<MelodyStringNote> ParseMelodyString(const std::string& melody)
{
    std::vector<MelodyStringNote> notes;
    uint32_t whole = DefaultWholeNote;
    int code = 2;
    int shift = 0;
    const size_t n = melody.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = melody[i];
        if (c == '[') {
            while (i < n && melody[i] != ']')
                ++i;
            while (i + 1 < n && melody[i + 1] == ' ')
                ++i;
            continue;
        }
        if (const char* p = std::strchr(ValueCodes, c); p && c) {
            code = int(p - ValueCodes);
            continue;
        }
        if (c == 't' && i + 1 < n && melody[i + 1] == '<') {
            i += 2;
            uint32_t tempo = 0;
            while (i < n && melody[i] >= '0' && melody[i] <= '9') {
                // Saturated just past a whole note of 1 ms, so that every
                // larger tempo gives 0 ms as the formula does.
                tempo = std::min<uint32_t>(tempo * 10 + uint32_t(melody[i] - '0'), 240001);
                ++i;
            }
            if (tempo == 0)
                tempo = DefaultTempo;
            whole = 240000 / tempo;
            // i stands on the character after the digits, which is skipped.
            continue;
        }
        if (c == '+') {
            ++shift;
            continue;
        }
        if (c == '-') {
            --shift;
            continue;
        }
        MelodyStringNote note;
        note.length = whole >> code;
        const int e = ScaleIndex(c);
        if (e < 0) {
            note.rest = true;
        } else {
            note.offset = (12 * e + 5) / 7 + shift;
        }
        shift = 0;
        notes.push_back(note);
    }
    return notes;
}
