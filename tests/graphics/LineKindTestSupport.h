#pragma once
// The stage of the line-like kinds' geometry, hit and tracker tests: four
// chords on a staff of line distance 160 (x 1000 to 4000), a view mapping
// of ten document units to the pixel that shows them, and a tracker host.
#include "tests/graphics/FakeTrackerHost.h"
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicPageOffset.h"
#include "graphics/TrackerKeys.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"

#include <gtest/gtest.h>

#include <memory>

namespace graphictest {

class LineKindStage : public ::testing::Test {
protected:
    static constexpr int Space = 160;

    void SetUp() override
    {
        CVoice& voice = *m_staff.GetVoice(0);
        for (int i = 0; i < 4; ++i) {
            m_notes[i] = new CChord;
            m_notes[i]->SetX(1000 * (i + 1));
            voice.InsertElement(m_notes[i]);
        }
        const CPoint a = AnchorOf(m_notes[0]);
        m_mapping = CViewMapping(2540000, 2540000, 0, a.y - 2000);
        m_host = std::make_unique<FakeHost>(m_mapping, 600, 400);
    }
    void TearDown() override
    {
        SetGraphicPageOffset(CPoint(0, 0));
        SetTrackerAltSource({});
    }

    static CPoint AnchorOf(CVoiceItem* element)
    {
        CPlainObject probe(6, element);
        return probe.GetAnchorPoint(false);
    }
    // Hangs the object on note 0 with the anchor offset.
    template <class T>
    T* Hang(T* object, int offset = 0)
    {
        m_notes[0]->AddGraphic(object);
        object->SetAnchorOffset(offset);
        return object;
    }
    CPoint Dev(CPoint doc) const
    {
        m_mapping.DocToDevicePoint(doc);
        return doc;
    }
    // Press at a document point, move through the others, release at the
    // last; answers the release's result.
    bool Drag(CGraphicTracker& tracker, CPoint from, std::initializer_list<CPoint> through)
    {
        EXPECT_TRUE(tracker.OnMouseDown(*m_host, 1, Dev(from)));
        CPoint last = from;
        for (CPoint p : through) {
            tracker.OnMouseMove(*m_host, 1, Dev(p));
            last = p;
        }
        return tracker.OnMouseUp(*m_host, 0, Dev(last));
    }
    // The document point in the middle of handle n's square.
    CPoint HandleCentre(const CGraphicTracker& tracker, int n) const
    {
        return tracker.GetHandleRect(n, m_mapping).CenterPoint();
    }
    void HoldAlt(bool held)
    {
        SetTrackerAltSource([held] { return held; });
    }

    CSpaceEnvironment m_environment{Space};
    CStaff m_staff{nullptr, false};
    CChord* m_notes[4] = {};
    CViewMapping m_mapping;
    std::unique_ptr<FakeHost> m_host;
};

}  // namespace graphictest
