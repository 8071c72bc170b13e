#pragma once
// One stave template: what every staff made from it shares — its lines,
// vertical space, barline reach, default clef, sound and names.
#include "model/codes/ClefCode.h"
#include "model/codes/StaffLineSet.h"

#include <array>
#include <cstdint>
#include <string>

class CArchive;
class CTemplateSystem;

class CStaveTemplate {
public:
    static constexpr int MapSize = 128;
    using KeyMap = std::array<uint8_t, MapSize>;
    // Barline mode bits.
    static constexpr uint8_t BarlineAcross = 1;   // across this stave
    static constexpr uint8_t BarlineThrough = 2;  // on through the gap to the next stave

    // space: the space above and below the middle line, NormalLine units.
    explicit CStaveTemplate(int32_t space = 4);
    // A copy for a new stave: sound, lines, clef, spaces and names, but no
    // group spacing, no usage, no selection, the description "Unnamed" and
    // no between-staves names.
    CStaveTemplate(const CStaveTemplate& other);
    CStaveTemplate& operator=(const CStaveTemplate&) = delete;
    ~CStaveTemplate() = default;

    // SmallLine of the template system for a small stave, else NormalLine.
    int32_t GetLineSpacing(const CTemplateSystem& system) const;

    // Line set changes; each recomputes the lowest and highest line.
    void SetLine(int position, int style);
    void SetSingleLine();
    void SetLines(const CStaffLineSet& lines);
    const CStaffLineSet& GetLines() const { return m_lines; }
    // Lowest and highest line position (-5 ... 5) that carries a line; a
    // stave without lines has the empty range 1 ... -1.
    int32_t GetLowestLine() const { return m_nLowestLine; }
    int32_t GetHighestLine() const { return m_nHighestLine; }
    void UpdateLineRange();

    // The sound maps; the "used" flags follow whether a map differs from
    // the identity.
    const KeyMap& GetPlayInMap() const { return m_playInMap; }
    const KeyMap& GetPlaybackMap() const { return m_playbackMap; }
    void SetPlayInMap(const KeyMap& map);
    void SetPlaybackMap(const KeyMap& map);
    bool IsPlayInMapUsed() const { return m_bPlayInMapUsed; }
    bool IsPlaybackMapUsed() const { return m_bPlaybackMapUsed; }
    static KeyMap IdentityMap();

    // An empty description becomes the instrument name of the program.
    void SetDefaultDescription();

    void Serialize(CArchive& ar);

    // Fields, in the order the rest of the program knows them.
    uint8_t m_nBarlineMode = BarlineAcross;
    bool m_bSmall = false;
    int32_t m_nSpaceAbove;     // above the middle line, NormalLine units
    int32_t m_nSpaceBelow;     // below the middle line, NormalLine units
    int32_t m_nGroupSpacing = 0;  // extra space below the stave
    uint16_t m_nUsageCount = 0;   // staves of the score using it; not stored
    uint8_t m_nLowerBarlineEnd = 3;  // line position + 5 (3: bottom line of five)
    uint8_t m_nUpperBarlineEnd = 7;  // line position + 5 (7: top line of five)
    CClefCode m_clef;             // G clef on line 3, normal octave
    bool m_bPercussion = false;
    uint8_t m_nMidiChannel = 0;   // 0 automatic, else channel + 1 (1 ... 16)
    int32_t m_nProgram = 0;
    int32_t m_nVolume = 80;
    int32_t m_nTransposition = 0;  // semitones
    std::string m_strDescription;
    std::string m_strFullName;
    std::string m_strShortName;
    std::string m_strFullNameBetween;   // between this stave and the next
    std::string m_strShortNameBetween;
    bool m_bSelected = false;

private:
    void UpdateMapFlags();

    int32_t m_nLowestLine = -2;
    int32_t m_nHighestLine = 2;
    CStaffLineSet m_lines;
    KeyMap m_playInMap;    // MIDI key pressed -> key entered
    KeyMap m_playbackMap;  // written key -> MIDI key sent
    bool m_bPlayInMapUsed = false;
    bool m_bPlaybackMapUsed = false;
};

// The description a new stave template gets (string table, "Unnamed").
std::string GetUnnamedStaveText();
