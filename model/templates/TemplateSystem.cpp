#include "model/templates/TemplateSystem.h"

#include "model/codings/ArchiveField.h"
#include "platform/archive/Archive.h"
#include "platform/settings/Settings.h"

#include <algorithm>
#include <cstdint>

namespace {

// The smallest stave template record: eight single bytes, six one-byte
// compact numbers, the line set's byte and five empty strings.
constexpr size_t kMinStaveTemplateBytes = 18;
// The smallest join record: two one-byte numbers and the kind.
constexpr size_t kMinJoinBytes = 3;

constexpr uint8_t kChannelRecordTag = 1;

int32_t ClampToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
constexpr uint8_t kMaxChannelCode = 16;

}  // namespace

CTemplateSystem::CTemplateSystem(int staveCount, int32_t space)
{
    staveCount = std::clamp(staveCount, 1, MaxStaveTemplates);
    for (int i = 0; i < staveCount; ++i)
        m_templates.push_back(std::make_unique<CStaveTemplate>(space));
    m_templates.front()->m_bSelected = true;
    ReadSettingsDefaults();
    NumberUnnamedStaves();
    MeasureNames();
}

CTemplateSystem::~CTemplateSystem() = default;

void CTemplateSystem::ReadSettingsDefaults()
{
    UseSettingsFile(1);
    m_bSysSep = ReadSettingInt("Defaults", "SysSep", 0) != 0;
    m_nNormalLine = MakeEven(ReadSettingInt("Defaults", "NormalLine", 200));
    m_nSmallLine = MakeEven(ReadSettingInt("Defaults", "SmallLine", 120));
    m_nTopSysSpace = ReadSettingInt("Defaults", "TopSysSpace", 4);
    m_nSysDist = ReadSettingInt("Defaults", "SysDist", 2);
    m_nVertAdjust = uint8_t(ReadSettingInt("Defaults", "VertAdjust", 0));
    m_bRedundantKeys = ReadSettingInt("Defaults", "RedundantKeys", 2) != 0;
    m_bModernDouble = ReadSettingInt("Defaults", "ModernDouble", 2) != 0;
    UseSettingsFile(0);
}

CStaveTemplate* CTemplateSystem::GetTemplate(int n)
{
    return n >= 0 && n < GetCount() ? m_templates[size_t(n)].get() : nullptr;
}

const CStaveTemplate* CTemplateSystem::GetTemplate(int n) const
{
    return n >= 0 && n < GetCount() ? m_templates[size_t(n)].get() : nullptr;
}

bool CTemplateSystem::AddStaveTemplate(std::unique_ptr<CStaveTemplate> stave)
{
    if (!stave || GetCount() >= MaxStaveTemplates)
        return false;
    m_templates.push_back(std::move(stave));
    return true;
}

bool CTemplateSystem::InsertStaveCopy(CStaffTemplateIndexes* staves, int n, bool below)
{
    if (n < 0 || n >= GetCount() || GetCount() >= MaxStaveTemplates)
        return false;
    const int p = below ? n + 1 : n;
    auto copy = std::make_unique<CStaveTemplate>(*m_templates[size_t(n)]);
    m_templates[size_t(n)]->m_bSelected = false;
    copy->m_bSelected = true;
    m_templates.insert(m_templates.begin() + p, std::move(copy));
    for (StaveJoin& j : m_joins) {
        // A copy placed above a join's first stave joins it; a join that
        // ends at the stave pushed down keeps that stave.
        if (j.first > p)
            ++j.first;
        if (j.last >= p)
            ++j.last;
    }
    if (staves)
        staves->RemapTemplateIndexes([p](int t) { return t >= p ? t + 1 : t; });
    NumberUnnamedStaves();
    return true;
}

void CTemplateSystem::DeleteSelectedStaves(CStaffTemplateIndexes* staves)
{
    // The list is never empty: with every template selected nothing goes.
    if (std::all_of(m_templates.begin(), m_templates.end(), [](const auto& t) { return t->m_bSelected; }))
        return;
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (!m_templates[size_t(i)]->m_bSelected)
            continue;
        m_templates.erase(m_templates.begin() + i);
        // A join keeps its first stave unless that is the one deleted, so it
        // never takes in the stave above it.
        for (StaveJoin& j : m_joins) {
            if (j.first > i)
                --j.first;
            if (j.last >= i)
                --j.last;
        }
        std::erase_if(m_joins, [](const StaveJoin& j) { return j.last < j.first; });
        if (staves)
            staves->RemapTemplateIndexes([i](int t) { return t > 0 && t >= i ? t - 1 : t; });
    }
    const int last = GetCount() - 1;
    m_nSelectionAnchor = std::clamp(m_nSelectionAnchor, 0, last);
    m_nCurrentStave = std::clamp(m_nCurrentStave, 0, last);
    if (std::none_of(m_templates.begin(), m_templates.end(), [](const auto& t) { return t->m_bSelected; }))
        m_templates[size_t(m_nCurrentStave)]->m_bSelected = true;
}

int CTemplateSystem::GetJoinKind(int first, int last) const
{
    for (const StaveJoin& j : m_joins)
        if (j.first == first && j.last == last)
            return j.kind;
    return StaveJoin::noJoin;
}

void CTemplateSystem::SetJoin(int first, int last, int kind)
{
    auto found = std::find_if(m_joins.begin(), m_joins.end(),
                              [&](const StaveJoin& j) { return j.first == first && j.last == last; });
    if (kind == StaveJoin::noJoin) {
        if (found != m_joins.end())
            m_joins.erase(found);
        return;
    }
    const uint8_t k = kind != 0 ? StaveJoin::curlyBrace : StaveJoin::squareBracket;
    if (found != m_joins.end()) {
        found->kind = k;
        return;
    }
    // Joins only ever span existing templates.
    if (first < 0 || first > last || last >= GetCount())
        return;
    m_joins.push_back({first, last, k});
}

bool CTemplateSystem::HasExplicitChannels() const
{
    return std::any_of(m_templates.begin(), m_templates.end(), [](const auto& t) { return t->m_nMidiChannel != 0; });
}

void CTemplateSystem::WriteChannelRecord(CArchive& ar) const
{
    const int n = std::min(GetCount(), MaxStaveTemplates);
    ar.WriteByte(kChannelRecordTag);
    ar.WriteByte(uint8_t(n));
    for (int i = 0; i < n; ++i)
        ar.WriteByte(m_templates[size_t(i)]->m_nMidiChannel);
}

int CTemplateSystem::ReadChannelRecord(CArchive& ar)
{
    const int n = ar.ReadByte();
    for (int i = 0; i < n; ++i) {
        const uint8_t channel = ar.ReadByte();
        if (i < GetCount())
            m_templates[size_t(i)]->m_nMidiChannel = channel > kMaxChannelCode ? 0 : channel;
    }
    return n + 1;
}

void CTemplateSystem::CollectPrograms(std::set<int>& programs) const
{
    programs.clear();
    for (const auto& t : m_templates)
        programs.insert(t->m_nProgram);
}

void CTemplateSystem::NameStavesByInstrument()
{
    for (auto& t : m_templates)
        t->SetDefaultDescription();
}

void CTemplateSystem::NumberUnnamedStaves()
{
    const std::string unnamed = GetUnnamedStaveText();
    for (auto& t : m_templates)
        if (t->m_strDescription == unnamed)
            t->m_strDescription = unnamed + std::to_string(++m_nUnnamedCounter);
}

int32_t CTemplateSystem::GetMaxGroupSpacing(int first, int last) const
{
    int32_t widest = 0;
    for (int i = std::max(first, 0); i < last && i < GetCount(); ++i)
        widest = std::max(widest, m_templates[size_t(i)]->m_nGroupSpacing);
    return widest;
}

void CTemplateSystem::Serialize(CArchive& ar)
{
    CArchiveField f;
    if (ar.IsStoring()) {
        f(m_nSmallLine).WriteSigned(ar);
        f(m_nNormalLine).WriteSigned(ar);
        f(m_nTopSysSpace).WriteSigned(ar);
        f(m_nSysDist).WriteSigned(ar);
        ar.WriteByte(m_nNameAlignment);
        ar.WriteByte(m_nVertAdjust);
        ar.WriteByte(uint8_t((m_bRedundantKeys ? 1 : 0) | (m_bModernDouble ? 2 : 0)));
        ar.WriteByte(m_bSysSep ? 1 : 0);
        f(m_nUnnamedCounter).WriteSigned(ar);
        m_namesFont.Serialize(ar);
        uint32_t count = uint32_t(m_templates.size());
        f(count).WriteCount(ar);
        for (const auto& t : m_templates)
            t->Serialize(ar);
        count = uint32_t(m_joins.size());
        f(count).WriteCount(ar);
        for (StaveJoin j : m_joins)
            j.Serialize(ar);
        return;
    }

    // Everything is read into locals first, so a damaged record leaves the
    // template system as it was.
    const bool revision0 = ar.Context().fileRevision == 0;
    int32_t smallLine = 0, normalLine = 0, topSysSpace = 0, sysDist = 0, unnamed = 0;
    f(smallLine).ReadSigned(ar);
    f(normalLine).ReadSigned(ar);
    f(topSysSpace).ReadSigned(ar);
    f(sysDist).ReadSigned(ar);
    const uint8_t alignment = ar.ReadByte();
    const uint8_t vertAdjust = ar.ReadByte();
    const uint8_t options = ar.ReadByte();
    const uint8_t sysSep = ar.ReadByte();
    f(unnamed).ReadSigned(ar);
    CFontHandle font(m_namesFont);
    font.Serialize(ar);
    uint32_t tempo = 0;
    if (revision0)
        f(tempo).ReadCompact(ar);

    const uint32_t count = ReadBoundedCount(ar, kMinStaveTemplateBytes);
    if (count == 0)
        ThrowFormatError("template system without stave templates");
    if (count > uint32_t(MaxStaveTemplates))
        ThrowFormatError("more stave templates than a staff can name");
    std::vector<std::unique_ptr<CStaveTemplate>> templates;
    templates.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto t = std::make_unique<CStaveTemplate>(4);
        t->Serialize(ar);
        templates.push_back(std::move(t));
    }
    const uint32_t joinCount = ReadBoundedCount(ar, kMinJoinBytes);
    std::vector<StaveJoin> joins;
    for (uint32_t i = 0; i < joinCount; ++i) {
        StaveJoin j;
        j.Serialize(ar);
        // Joins the drawing could not index, and kinds that mean "no join",
        // are dropped.
        if (j.first < 0 || j.first > j.last || j.last >= int32_t(count) || j.kind >= StaveJoin::noJoin)
            continue;
        joins.push_back(j);
    }

    m_nSmallLine = MakeEven(smallLine);
    m_nNormalLine = MakeEven(normalLine);
    m_nTopSysSpace = topSysSpace;
    m_nSysDist = sysDist;
    m_nNameAlignment = alignment;
    if (revision0) {
        m_nRevision0BeamMode = vertAdjust;
        m_nRevision0Tempo = tempo;
    } else {
        m_nVertAdjust = vertAdjust;
        m_nRevision0BeamMode = -1;
        m_nRevision0Tempo = -1;
    }
    m_bRedundantKeys = (options & 1) != 0;
    m_bModernDouble = (options & 2) != 0;
    m_bSysSep = sysSep != 0;
    m_nUnnamedCounter = unnamed;
    m_namesFont = font;
    m_templates = std::move(templates);
    m_joins = std::move(joins);
    m_templates.front()->m_bSelected = true;
    m_nSelectionAnchor = 0;
    m_nCurrentStave = 0;
}

int32_t CTemplateSystem::GetTopSystemSpace() const
{
    return ClampToInt32(Units(m_nTopSysSpace));
}

int32_t CTemplateSystem::GetSystemDistance() const
{
    return ClampToInt32(Units(m_nSysDist));
}

int64_t CTemplateSystem::Units(int64_t count) const
{
    constexpr int64_t kLimit = int64_t(1) << 40;
    const int64_t factor = std::clamp<int64_t>(count, INT32_MIN, INT32_MAX);
    return std::clamp<int64_t>(factor * m_nNormalLine, -kLimit, kLimit);
}

int64_t CTemplateSystem::GetRowHeight(int n) const
{
    const CStaveTemplate& t = *m_templates[size_t(n)];
    return Units(int64_t(t.m_nSpaceAbove) + t.m_nSpaceBelow + t.m_nGroupSpacing);
}

int32_t CTemplateSystem::GetStaveY(int n, int column) const
{
    int64_t y = Units(m_nTopSysSpace);
    if (column == 1) {
        for (int i = 0; i < GetCount(); ++i)
            y += GetRowHeight(i);
        y += Units(m_nSysDist);
    }
    for (int i = 0; i < n && i < GetCount(); ++i)
        y += GetRowHeight(i);
    if (const CStaveTemplate* t = GetTemplate(n))
        y += Units(t->m_nSpaceAbove);
    return ClampToInt32(y);
}

CSize CTemplateSystem::GetExtent() const
{
    const int last = GetCount() - 1;
    return CSize(32000, ClampToInt32(int64_t(GetStaveY(last, 1)) + Units(m_templates[size_t(last)]->m_nSpaceBelow)));
}

int CTemplateSystem::StaveFromY(int32_t y) const
{
    int64_t bottom = Units(m_nTopSysSpace);
    for (int n = 0; n < GetCount(); ++n) {
        bottom += GetRowHeight(n);
        if (y < bottom)
            return n;
    }
    return -1;
}

void CTemplateSystem::Select(int n, bool extend, std::vector<int>* changed)
{
    if (n < 0 || n >= GetCount())
        return;
    if (extend && n == m_nCurrentStave)
        return;
    if (!extend)
        m_nSelectionAnchor = n;
    const int from = std::min(m_nSelectionAnchor, n);
    const int to = std::max(m_nSelectionAnchor, n);
    for (int i = 0; i < GetCount(); ++i) {
        const bool selected = i >= from && i <= to;
        CStaveTemplate& t = *m_templates[size_t(i)];
        if (t.m_bSelected != selected) {
            t.m_bSelected = selected;
            if (changed)
                changed->push_back(i);
        }
    }
    if (changed) {
        changed->push_back(m_nCurrentStave);
        changed->push_back(n);
        std::sort(changed->begin(), changed->end());
        changed->erase(std::unique(changed->begin(), changed->end()), changed->end());
    }
    m_nCurrentStave = n;
}

void CTemplateSystem::MoveSelection(int delta, bool extend, std::vector<int>* changed)
{
    const int64_t n = int64_t(m_nCurrentStave) + delta;
    if (n >= 0 && n < GetCount())
        Select(int(n), extend, changed);
}
