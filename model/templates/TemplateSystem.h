#pragma once
// The template system of a score: the ordered stave templates every system's
// staves are made from (each staff names its template by index), the joins
// of stave ranges, and the score-wide vertical layout values. It also lays
// out and draws the template-system view's two columns of stave rows.
#include "model/fonts/FontTable.h"
#include "model/templates/StaveJoin.h"
#include "model/templates/StaveTemplate.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class CArchive;
class CDC;
class CViewMapping;

// The staves of a score as the template system renumbers them when templates
// are inserted or deleted: the document replaces the template index t of
// every staff of every system with remap(t).
class CStaffTemplateIndexes {
public:
    virtual ~CStaffTemplateIndexes() = default;
    virtual void RemapTemplateIndexes(const std::function<int(int)>& remap) = 0;
};

// A line distance to divide by: a stored distance of 0 (a NormalLine or
// SmallLine of -1 ... 1 made even) is kept as it is, but divides as 1.
constexpr int32_t SafeLineDivisor(int32_t distance)
{
    return distance != 0 ? distance : 1;
}

class CTemplateSystem {
public:
    // The staff record stores the template index in one byte.
    static constexpr int MaxStaveTemplates = 255;
    enum NameAlignment : uint8_t { alignLeft = 0, alignCentre = 1, alignRight = 2 };

    // staveCount templates (at least one) with the given space above and
    // below; the first is selected. Reads the settings defaults, numbers the
    // unnamed templates and measures the names.
    explicit CTemplateSystem(int staveCount = 1, int32_t space = 4);
    CTemplateSystem(const CTemplateSystem&) = delete;
    CTemplateSystem& operator=(const CTemplateSystem&) = delete;
    ~CTemplateSystem();

    // Defaults of section "Defaults" of the settings file.
    void ReadSettingsDefaults();
    // Line distances are kept even, dropping the remainder toward zero.
    static int32_t MakeEven(int32_t value) { return value / 2 * 2; }

    // Templates.
    int GetCount() const { return int(m_templates.size()); }
    CStaveTemplate* GetTemplate(int n);
    const CStaveTemplate* GetTemplate(int n) const;
    // Appends; false (and the template dropped) beyond 255 templates.
    bool AddStaveTemplate(std::unique_ptr<CStaveTemplate> stave);
    // A copy of template n below it (or above it), which takes over the
    // selection. Joins and staves below move down by one. False when n is
    // not a template or 255 templates exist already.
    bool InsertStaveCopy(CStaffTemplateIndexes* staves, int n, bool below);
    // Deletes every selected template, renumbering joins and staves.
    void DeleteSelectedStaves(CStaffTemplateIndexes* staves);

    // Joins.
    const std::vector<StaveJoin>& GetJoins() const { return m_joins; }
    // The kind of the join of exactly first ... last, StaveJoin::noJoin when
    // there is none.
    int GetJoinKind(int first, int last) const;
    // Kind 2 removes the join of first ... last; 0 or 1 (any non-zero kind
    // counts as 1) changes it or adds one.
    void SetJoin(int first, int last, int kind);

    // Sound.
    bool HasExplicitChannels() const;
    // Tag byte 1, the template count, one channel byte per template.
    void WriteChannelRecord(CArchive& ar) const;
    // After the tag byte: reads the count and the channel bytes; answers
    // the bytes consumed.
    int ReadChannelRecord(CArchive& ar);
    void CollectPrograms(std::set<int>& programs) const;

    // Names.
    void NameStavesByInstrument();
    // "Unnamed" descriptions become Unnamed1, Unnamed2, ...
    void NumberUnnamedStaves();
    // The widths of the widest names and descriptions, measured at 100 %
    // on a classic 96-dpi desktop.
    void MeasureNames();

    // The whole record. Reading replaces every template and join; on a
    // format error the template system is left as it was.
    void Serialize(CArchive& ar);
    // Read from a revision-0 file: the score's beam grouping mode and tempo,
    // which later belong to the systems; -1 when the stream had none.
    int32_t GetRevision0BeamMode() const { return m_nRevision0BeamMode; }
    int64_t GetRevision0Tempo() const { return m_nRevision0Tempo; }

    // Layout, in document units.
    int32_t GetTopSystemSpace() const;
    int32_t GetSystemDistance() const;
    // The largest group spacing of templates first ... last - 1 (0 for an
    // empty range), NormalLine units.
    int32_t GetMaxGroupSpacing(int first, int last) const;

    // Template-system view: column 0 as the first system, 1 as later ones.
    // The y of template n's middle line.
    int32_t GetStaveY(int n, int column) const;
    CSize GetExtent() const;
    // The template whose row in column 0 holds y, -1 below the last.
    int StaveFromY(int32_t y) const;
    // client: the window in device pixels. The rows' bands go first, then
    // what stands on them: a name between two staves lies over the next
    // row's band.
    void Draw(CDC& dc, const CViewMapping& mapping, const CRect& client) const;
    // One row, its band and what stands on it.
    void DrawStaveRow(CDC& dc, const CViewMapping& mapping, int n, int column) const;
    void DrawJoins(CDC& dc, const CViewMapping& mapping, int column) const;
    // Selection: with extend, the templates from the anchor to n; else n
    // alone, which becomes the anchor. n becomes current. The rows whose
    // look changed go into changed when given.
    void Select(int n, bool extend, std::vector<int>* changed = nullptr);
    void MoveSelection(int delta, bool extend, std::vector<int>* changed = nullptr);

    // Fields, in the order the rest of the program knows them.
    int32_t m_nSmallLine = 120;   // line spacing of small staves, 1/100 mm
    int32_t m_nNormalLine = 200;  // line spacing of normal staves; unit of the distances
    int32_t m_nTopSysSpace = 4;   // above the first system of a page, NormalLine units
    int32_t m_nSysDist = 2;       // between systems, NormalLine units
    uint8_t m_nNameAlignment = alignCentre;
    uint8_t m_nVertAdjust = 0;    // 0 none, 1 all pages but the last, 2 all pages
    bool m_bRedundantKeys = true;
    bool m_bModernDouble = true;
    bool m_bSysSep = false;
    int32_t m_nSelectionAnchor = 0;
    int32_t m_nCurrentStave = 0;
    CFontHandle m_namesFont;
    int32_t m_nFullNameWidth = 0;    // document units
    int32_t m_nShortNameWidth = 0;
    int32_t m_nDescriptionWidth = 0;
    int32_t m_nUnnamedCounter = 0;

private:
    // A row's band (and its group spacing), and everything else of it.
    void DrawStaveBand(CDC& dc, const CViewMapping& mapping, int n, int column) const;
    void DrawStave(CDC& dc, const CViewMapping& mapping, int n, int column, int32_t betweenY) const;
    // Distances in NormalLine units times NormalLine, in 64 bits and
    // limited far beyond any page: the factors come from files, and sums of
    // a few hundred of them must not overflow either.
    int64_t GetRowHeight(int n) const;
    int64_t Units(int64_t count) const;

    std::vector<std::unique_ptr<CStaveTemplate>> m_templates;
    std::vector<StaveJoin> m_joins;
    int32_t m_nRevision0BeamMode = -1;
    int64_t m_nRevision0Tempo = -1;
};
