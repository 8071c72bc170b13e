#pragma once
// Shared by the page layout tests: a score on the 300 dpi A4 sheet that
// stands in for a missing printer, 20 mm margins, and systems of chosen
// heights.
#include "document/PageLayout.h"
#include "ScoreTestSupport.h"

#include <memory>

// Paper 21006 x 29693, margins 2000: the usable height is 25693 and the
// printable width 17006. The template's distances are 400 between systems
// and 800 above the first system of the score.
constexpr int kUsable = 25693;
constexpr int kDistance = 400;
constexpr int kTopSpace = 800;

// A view of the document that records the extents it is handed.
class ExtentRecordingView : public CMapDocumentView {
public:
    void OnUpdate(CDocumentView*, int, uint32_t) override {}
    void SetDocExtent(int32_t width, int32_t height) override { extents.emplace_back(width, height); }
    std::vector<CSize> extents;
};

inline std::unique_ptr<Score> MakePagedScore(const std::vector<int>& heights, int justify = 0,
                                             const CPrinterPageSource* printer = nullptr)
{
    auto score = std::make_unique<Score>();
    CNoPrinterSource none;
    score->UpdatePageMetrics(printer ? printer : &none);
    score->SetMargins(2000, 2000, 2000, 2000);
    CTemplateSystem& tmpl = score->GetTemplate();
    tmpl.m_nNormalLine = 200;
    tmpl.m_nSysDist = 2;
    tmpl.m_nTopSysSpace = 4;
    tmpl.m_nVertAdjust = uint8_t(justify);
    for (int h : heights) {
        CSystem* system = MakeSystem(*score, 1);
        CStaff::Metrics m;
        m.y = 0;
        m.spaceBelow = h;
        system->GetStaff(0)->SetMetrics(m);
        score->InsertSystemAt(score->GetSystemCount(), system);
    }
    return score;
}

inline std::vector<int> PagesOf(const Score& score)
{
    std::vector<int> pages;
    for (const CSystem* system : score.GetSystems())
        pages.push_back(system->GetPage());
    return pages;
}

inline std::vector<int> YsOf(const Score& score)
{
    std::vector<int> ys;
    for (const CSystem* system : score.GetSystems())
        ys.push_back(system->GetYOffset());
    return ys;
}
