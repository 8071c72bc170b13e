#pragma once
// The census of a score's printed pages: every page is drawn as the print
// loop draws it into a device that keeps each symbol's ink, and the
// collisions on it are counted.
#include "document/Score.h"
#include "model/draw/ViewMapping.h"
#include "model/templates/TemplateSystem.h"
#include "platform/dc/DC.h"
#include "tests/support/InkRecorder.h"

#include <memory>
#include <string>

// Ten document units to the pixel: a line distance of 180 is 18 pixels.
inline CViewMapping CensusMapping()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10, 0,
                        0);
}

// The marks of page n as printed.
inline std::vector<InkMark> PrintedPageInk(Score& score, int n)
{
    const CViewMapping mapping = CensusMapping();
    const double space = mapping.ScaleX(score.GetTemplate().m_nNormalLine);
    auto provider = std::make_unique<InkRecorder>(10 * space);
    InkRecorder* recorder = provider.get();
    std::vector<InkMark> marks;
    {
        CDC dc(std::move(provider));
        const int old = Score::SetPrintedPage(n);
        score.DrawPages(dc, CRect(-1000000, -1000000, 10000000, 10000000), mapping, true);
        dc.Flush();
        Score::SetPrintedPage(old);
        marks = recorder->Marks();
    }
    return marks;
}

inline InkCensus PrintedPagesCensus(Score& score, int* pages = nullptr)
{
    const double space = CensusMapping().ScaleX(score.GetTemplate().m_nNormalLine);
    InkCensus census;
    const int count = score.GetPageCount();
    for (int n = 0; n < count; ++n) {
        InkCensus page = CountInkCollisions(PrintedPageInk(score, n), space);
        if (!page.details.empty())
            page.details = "page " + std::to_string(n + 1) + ":\n" + page.details;
        census += page;
    }
    if (pages)
        *pages = count;
    return census;
}

// The texts on the printed pages whose letters lie on a staff line (a line
// as wide as ten staff spaces, as the recorder tells staff lines): a lyric
// line pushed into the staff below it.
inline int TextsOnStaffLines(Score& score)
{
    const double space = CensusMapping().ScaleX(score.GetTemplate().m_nNormalLine);
    int crossed = 0;
    for (int n = 0; n < score.GetPageCount(); ++n) {
        const std::vector<InkMark> marks = PrintedPageInk(score, n);
        for (const InkMark& text : marks) {
            if (text.kind != InkMark::Text || text.ink.isEmpty())
                continue;
            for (const InkMark& line : marks)
                if (line.kind == InkMark::Line && line.box.width() >= 10 * space &&
                    line.box.height() * 10 < line.box.width() && text.ink.intersects(line.box)) {
                    ++crossed;
                    break;
                }
        }
    }
    return crossed;
}
