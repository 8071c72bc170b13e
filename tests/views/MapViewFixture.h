#pragma once
// A zoom-and-scroll view that draws a grid of coloured squares at fixed
// document positions, hosted in a plain top-level window: enough to check
// that mapping, scrolling and the window surface agree.
#include "platform/dc/DC.h"
#include "shell/core/MainApp.h"
#include "views/MapView.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class GridView : public CMapView {
public:
    explicit GridView(QWidget* parent) : CMapView(parent) {}

    CSize extent{0, 0};
    int draws = 0;
    int updates = 0;
    std::vector<std::pair<int32_t, bool>> thumbTracks;

    // Squares of 300 units every 500 units, their colour from their place.
    static constexpr int32_t kPitch = 500;
    static constexpr int32_t kSquare = 300;

    CSize GetDocExtent() const override
    {
        if (const CMapDocument* doc = GetMapDocument())
            return doc->GetExtent();
        return extent;
    }
    void OnUpdate(CDocumentView*, int, uint32_t) override
    {
        ++updates;
        Invalidate(true);
    }
    // A scale that painting keeps (the base takes it from the zoom).
    int32_t fixedScale = 0;
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override
    {
        CMapView::OnPrepareDC(dc, info);
        if (fixedScale)
            GetMapping().SetScale(fixedScale, fixedScale);
    }
    void OnVertThumbTrack(int32_t position, bool final) override { thumbTracks.emplace_back(position, final); }
    void OnDraw(CDC* dc) override
    {
        ++draws;
        CRect clip;
        dc->GetClipBox(clip);
        GetMapping().DeviceToDocRect(clip);
        const int i0 = std::max(0, clip.left / kPitch - 1), i1 = clip.right / kPitch + 1;
        const int j0 = std::max(0, clip.top / kPitch - 1), j1 = clip.bottom / kPitch + 1;
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                CRect r(i * kPitch, j * kPitch, i * kPitch + kSquare, j * kPitch + kSquare);
                GetMapping().DocToDeviceRect(r);
                dc->FillSolidRect(r, RGB(uint8_t(40 * i % 256), uint8_t(70 * j % 256), uint8_t((i * j) % 256)));
            }
    }
};

// One scale unit per pixel whatever the screen: the client size in pixels
// is then the client size in document units.
constexpr int32_t kOneUnitPerPixel = CViewMapping::kUnitsPerInchAtFullZoom;

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedZoom = GetMainApp().m_nZoom;
        top = std::make_unique<QWidget>();
        top->resize(1200, 1000);
        view = new GridView(top.get());
        view->setGeometry(0, 0, 400, 300);
        top->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        CView::DestroyCaret();
        top.reset();
        GetMainApp().m_nZoom = m_savedZoom;
    }
    // Client size in device pixels.
    QSize Client() const { return QSize(view->GetClientRect().Width(), view->GetClientRect().Height()); }
    void UseOneUnitPerPixel()
    {
        view->fixedScale = kOneUnitPerPixel;
        view->GetMapping().SetScale(kOneUnitPerPixel, kOneUnitPerPixel);
        view->RecalcScrollSizes();
    }

    std::unique_ptr<QWidget> top;
    GridView* view = nullptr;

private:
    int m_savedZoom = 100;
};
