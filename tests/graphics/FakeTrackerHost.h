#pragma once
// A tracker host without a document for the tracker tests: elements are
// found in rectangles the test lays out, element records go into an open
// step that the close calls name, and the feedback draws on an image.
#include "graphics/GraphicTracker.h"
#include "graphics/TrackerHost.h"
#include "model/draw/ViewMapping.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace graphictest {

// What the host was asked to record.
struct Record {
    const CVoiceItem* element;
    int index;
    bool clearCursors;
    friend bool operator==(const Record&, const Record&) = default;
};

struct FakeSnapshot : CTrackerSnapshot {
    explicit FakeSnapshot(Record r) : record(r) {}
    Record record;
};

struct Step {
    std::string name;
    std::vector<Record> records;
};

// A view without a document: elements are found in rectangles the test
// lays out, records go into an open step that the close calls name.
class FakeHost : public CTrackerHost {
public:
    FakeHost(CViewMapping mapping, int width, int height) : m_mapping(mapping), m_surface(width, height, QImage::Format_RGB32)
    {
        m_surface.fill(Qt::white);
    }
    ~FakeHost() override { ForgetPendingAnchorChange(this); }

    const CViewMapping& TrackerMapping() const override { return m_mapping; }
    CVoiceItem* TrackerElementAt(CPoint docPoint) const override
    {
        for (const auto& [rect, element] : m_targets)
            if (rect.PtInRect(docPoint))
                return element;
        return nullptr;
    }
    std::unique_ptr<CTrackerSnapshot> SnapshotElement(CVoice*, const CVoiceItem* element, int index,
                                                      bool clearCursors) override
    {
        ++m_nSnapshots;
        return std::make_unique<FakeSnapshot>(Record{element, index, clearCursors});
    }
    void AddToUndoStep(std::unique_ptr<CTrackerSnapshot> snapshot) override
    {
        m_open.push_back(static_cast<FakeSnapshot&>(*snapshot).record);
    }
    void CloseUndoStep(unsigned id) override { Close(LoadString(id)); }
    void CloseUndoStepTextAndId(const std::string& text, unsigned id) override { Close(text + " " + LoadString(id)); }
    CDC* AcquireTrackerDC() override
    {
        if (!m_bHasSurface)
            return nullptr;
        m_dc = std::make_unique<CImageDC>(m_surface, DeviceKind::WindowSurface);
        return m_dc.get();
    }
    void ReleaseTrackerDC(CDC* dc) override
    {
        EXPECT_EQ(dc, m_dc.get());
        m_dc.reset();
    }
    void InvalidatePixels(const CRect& rect, bool erase) override
    {
        m_invalidated.push_back(rect);
        EXPECT_TRUE(erase);
    }
    void InvalidateWindow() override { ++m_nWholeWindow; }
    void SetTrackerPointer(int id) override { m_pointers.push_back(id); }

    // A document rectangle around a point in which the element is found.
    void Target(CPoint at, CVoiceItem* element) { m_targets.push_back({CRect(at.x - 5, at.y - 40, at.x + 5, at.y + 40), element}); }
    CPoint Device(CPoint doc) const
    {
        m_mapping.DocToDevicePoint(doc);
        return doc;
    }

    CViewMapping m_mapping;
    QImage m_surface;
    bool m_bHasSurface = true;
    std::vector<std::pair<CRect, CVoiceItem*>> m_targets;
    std::vector<Record> m_open;
    std::vector<Step> m_steps;
    int m_nSnapshots = 0;
    std::vector<CRect> m_invalidated;
    int m_nWholeWindow = 0;
    std::vector<int> m_pointers;

private:
    void Close(const std::string& name)
    {
        m_steps.push_back({name, std::move(m_open)});
        m_open.clear();
    }
    std::unique_ptr<CImageDC> m_dc;
};

}  // namespace graphictest
