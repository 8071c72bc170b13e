#pragma once
// Shared pieces of the graphic object tests: a plain object kind that has
// only the base record and a fixed rectangle, a maker for it, a chord that
// carries an object list while elements cannot attach one themselves, and
// an environment that answers from the real containers with a chosen line
// distance.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "model/containers/ContainerEnvironment.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "platform/archive/Archive.h"
#include "platform/dc/DC.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace graphictest {

using Bytes = std::vector<uint8_t>;

inline std::string Hex(const Bytes& bytes)
{
    std::string s;
    char buffer[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i ? " %02X" : "%02X", bytes[i]);
        s += buffer;
    }
    return s;
}

// An object with the base record and nothing else, of any type code; its
// rectangle (document units) and bounds are set by the test. Each draw is
// logged.
class CPlainObject : public CGraphicObject {
public:
    explicit CPlainObject(int type = 6, CVoiceItem* owner = nullptr) : CGraphicObject(owner), m_nType(type) {}

    void Serialize(CArchive& ar) override { CGraphicObject::Serialize(ar); }
    CGraphicObject* Clone() const override { return new CPlainObject(*this); }
    int GetType() const override { return m_nType; }
    std::string GetTypeName() const override { return "plain"; }
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override
    {
        ++m_nDraws;
        m_lastViewport = dc.GetViewportOrg();
        m_lastMapping = mapping;
        m_bLastOverride = positionOverride != nullptr;
        m_lineDistanceAtDraw = GetLineDistance();
        if (m_pLog)
            m_pLog->push_back(m_name);
        return true;
    }
    CGraphicTracker* CreateTracker() override { return nullptr; }
    CRect GetRect() const override { return m_rect; }
    CRect GetBoundsRect(const CViewMapping&) const override
    {
        CRect r = m_rect;
        r.NormalizeRect();
        return r;
    }
    bool ApplyTracker(CGraphicTracker&) override { return false; }
    void Offset(int dx, int dy) override { m_rect.OffsetRect(dx, dy); }
    int GetIconIndex() const override { return 6; }

    CRect m_rect;
    int m_nDraws = 0;
    bool m_bLastOverride = false;
    int m_lineDistanceAtDraw = 0;
    CPoint m_lastViewport;
    CViewMapping m_lastMapping;
    std::string m_name;
    std::vector<std::string>* m_pLog = nullptr;

private:
    CPlainObject(const CPlainObject&) = default;
    int m_nType;
};

// Makes a plain object of any type code 0-15.
inline CGraphicObject* MakePlainObject(int type)
{
    return new CPlainObject(type);
}

// A chord that holds an object list. The list stays the test's: it is
// handed back before the chord goes.
class CChordWithGraphics : public CChord {
public:
    using CChord::CChord;
    ~CChordWithGraphics() override { m_pGraphics = nullptr; }
    void SetGraphics(CGraphicObjectList* list) { m_pGraphics = list; }
};

// The real containers' answers with a line distance of the test's choice
// (0: the staff's own).
class CSpaceEnvironment : public CContainerEnvironment {
public:
    explicit CSpaceEnvironment(int space = 0) : m_nSpace(space) { SetItemEnvironment(this); }
    ~CSpaceEnvironment() override { SetItemEnvironment(nullptr); }
    CSpaceEnvironment(const CSpaceEnvironment&) = delete;
    CSpaceEnvironment& operator=(const CSpaceEnvironment&) = delete;
    int GetStaffSpace(const CVoice* voice) const override
    {
        return m_nSpace ? m_nSpace : CContainerEnvironment::GetStaffSpace(voice);
    }

private:
    int m_nSpace;
};

inline Bytes WriteList(CGraphicObjectList& list)
{
    CArchive ar = CArchive::ForWriting();
    list.Serialize(ar, nullptr);
    return ar.TakeData();
}

inline Bytes WriteObject(CGraphicObject& object)
{
    CArchive ar = CArchive::ForWriting();
    object.Serialize(ar);
    return ar.TakeData();
}

// A mapping of one document unit per pixel, origin at (0, 0).
inline CViewMapping PixelMapping()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom, CViewMapping::kUnitsPerInchAtFullZoom, 0, 0);
}

}  // namespace graphictest
