#include "model/templates/StaveTemplate.h"

#include "model/codings/ArchiveField.h"
#include "model/templates/InstrumentNames.h"
#include "model/templates/TemplateSystem.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "resources/StringIds.h"

namespace {

// Flags byte of the record.
constexpr uint8_t kFlagPercussion = 1;
constexpr uint8_t kFlagPlayInMap = 2;
constexpr uint8_t kFlagPlaybackMap = 4;

bool IsIdentity(const CStaveTemplate::KeyMap& map)
{
    for (int i = 0; i < CStaveTemplate::MapSize; ++i)
        if (map[size_t(i)] != i)
            return false;
    return true;
}

// The entries s ... s + c - 1 that span every entry differing from its
// index; s is 128 and c is 0 for the identity.
void WriteMapPart(CArchive& ar, const CStaveTemplate::KeyMap& map)
{
    int first = CStaveTemplate::MapSize;
    int last = -1;
    for (int i = 0; i < CStaveTemplate::MapSize; ++i) {
        if (map[size_t(i)] != i) {
            if (first == CStaveTemplate::MapSize)
                first = i;
            last = i;
        }
    }
    const int count = last >= first ? last - first + 1 : 0;
    ar.WriteByte(uint8_t(first));
    ar.WriteByte(uint8_t(count));
    if (count)
        ar.Write(map.data() + first, size_t(count));
}

// Entries that fall beyond the map are read and dropped; a key above 127
// (a damaged file) leaves its entry as it was.
void ReadMapPart(CArchive& ar, CStaveTemplate::KeyMap& map)
{
    const int first = ar.ReadByte();
    const int count = ar.ReadByte();
    for (int i = 0; i < count; ++i) {
        const uint8_t key = ar.ReadByte();
        if (first + i < CStaveTemplate::MapSize && key < CStaveTemplate::MapSize)
            map[size_t(first + i)] = key;
    }
}

}  // namespace

std::string GetUnnamedStaveText()
{
    return LoadString(IDS_UNNAMED);
}

CStaveTemplate::KeyMap CStaveTemplate::IdentityMap()
{
    KeyMap map;
    for (int i = 0; i < MapSize; ++i)
        map[size_t(i)] = uint8_t(i);
    return map;
}

CStaveTemplate::CStaveTemplate(int32_t space)
    : m_nSpaceAbove(space),
      m_nSpaceBelow(space),
      m_strDescription(GetUnnamedStaveText()),
      m_playInMap(IdentityMap()),
      m_playbackMap(IdentityMap())
{
    UpdateLineRange();
}

CStaveTemplate::CStaveTemplate(const CStaveTemplate& other)
    : m_nBarlineMode(other.m_nBarlineMode),
      m_bSmall(other.m_bSmall),
      m_nSpaceAbove(other.m_nSpaceAbove),
      m_nSpaceBelow(other.m_nSpaceBelow),
      m_nLowerBarlineEnd(other.m_nLowerBarlineEnd),
      m_nUpperBarlineEnd(other.m_nUpperBarlineEnd),
      m_clef(other.m_clef),
      m_bPercussion(other.m_bPercussion),
      m_nMidiChannel(other.m_nMidiChannel),
      m_nProgram(other.m_nProgram),
      m_nVolume(other.m_nVolume),
      m_nTransposition(other.m_nTransposition),
      m_strDescription(GetUnnamedStaveText()),
      m_strFullName(other.m_strFullName),
      m_strShortName(other.m_strShortName),
      m_lines(other.m_lines),
      m_playInMap(other.m_playInMap),
      m_playbackMap(other.m_playbackMap),
      m_bPlayInMapUsed(other.m_bPlayInMapUsed),
      m_bPlaybackMapUsed(other.m_bPlaybackMapUsed)
{
    UpdateLineRange();
}

int32_t CStaveTemplate::GetLineSpacing(const CTemplateSystem& system) const
{
    return m_bSmall ? system.m_nSmallLine : system.m_nNormalLine;
}

void CStaveTemplate::SetLine(int position, int style)
{
    m_lines.SetLine(position, style);
    UpdateLineRange();
}

void CStaveTemplate::SetSingleLine()
{
    m_lines.SetMiddleLine();
    UpdateLineRange();
}

void CStaveTemplate::SetLines(const CStaffLineSet& lines)
{
    m_lines = lines;
    UpdateLineRange();
}

void CStaveTemplate::UpdateLineRange()
{
    // Without lines the range is empty, so nothing is drawn between them.
    int lowest = 1, highest = -1;
    m_lines.GetOuterLines(lowest, highest);
    m_nLowestLine = lowest;
    m_nHighestLine = highest;
}

void CStaveTemplate::SetPlayInMap(const KeyMap& map)
{
    m_playInMap = map;
    UpdateMapFlags();
}

void CStaveTemplate::SetPlaybackMap(const KeyMap& map)
{
    m_playbackMap = map;
    UpdateMapFlags();
}

void CStaveTemplate::UpdateMapFlags()
{
    m_bPlayInMapUsed = !IsIdentity(m_playInMap);
    m_bPlaybackMapUsed = !IsIdentity(m_playbackMap);
}

void CStaveTemplate::SetDefaultDescription()
{
    if (m_strDescription.empty())
        m_strDescription = GetInstrumentName(m_nProgram);
}

void CStaveTemplate::Serialize(CArchive& ar)
{
    CArchiveField f;
    if (ar.IsStoring()) {
        ar.WriteByte(m_nBarlineMode);
        m_lines.Serialize(ar);
        ar.WriteByte(m_bSmall ? 1 : 0);
        f(m_nSpaceAbove).WriteSigned(ar);
        f(m_nSpaceBelow).WriteSigned(ar);
        f(m_nGroupSpacing).WriteSigned(ar);
        ar.WriteByte(m_nLowerBarlineEnd);
        ar.WriteByte(m_nUpperBarlineEnd);
        ar.WriteByte(m_clef.GetCode());
        ar.WriteByte(uint8_t((m_bPercussion ? kFlagPercussion : 0) | (m_bPlayInMapUsed ? kFlagPlayInMap : 0)
                             | (m_bPlaybackMapUsed ? kFlagPlaybackMap : 0)));
        if (m_bPlayInMapUsed)
            WriteMapPart(ar, m_playInMap);
        if (m_bPlaybackMapUsed)
            WriteMapPart(ar, m_playbackMap);
    } else {
        m_nBarlineMode = ar.ReadByte();
        m_lines.Serialize(ar);
        m_bSmall = ar.ReadByte() != 0;
        f(m_nSpaceAbove).ReadSigned(ar);
        f(m_nSpaceBelow).ReadSigned(ar);
        f(m_nGroupSpacing).ReadSigned(ar);
        m_nLowerBarlineEnd = ar.ReadByte();
        m_nUpperBarlineEnd = ar.ReadByte();
        m_clef = CClefCode::FromStoredByte(ar.ReadByte());
        const uint8_t flags = ar.ReadByte();
        m_bPercussion = (flags & kFlagPercussion) != 0;
        m_playInMap = IdentityMap();
        m_playbackMap = IdentityMap();
        if (flags & kFlagPlayInMap)
            ReadMapPart(ar, m_playInMap);
        if (flags & kFlagPlaybackMap)
            ReadMapPart(ar, m_playbackMap);
        UpdateMapFlags();
        UpdateLineRange();
    }
    f(m_nProgram).SerializeSigned(ar);
    f(m_nVolume).SerializeSigned(ar);
    f(m_nTransposition).SerializeSigned(ar);
    f(m_strDescription).SerializeString(ar);
    f(m_strFullName).SerializeString(ar);
    f(m_strShortName).SerializeString(ar);
    f(m_strFullNameBetween).SerializeString(ar);
    f(m_strShortNameBetween).SerializeString(ar);
}
