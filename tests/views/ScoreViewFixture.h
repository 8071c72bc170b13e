#pragma once
// A score view over a new score, hosted in a plain top-level window under
// the offscreen platform: the first voice holds the new score's clef and
// time signature, then the notes a test asks for.
#include "document/PageLayout.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "shell/core/MainApp.h"
#include "tests/document/ScoreTestSupport.h"
#include "tests/support/ContainerEnvironmentGuard.h"
#include "views/framework/Caret.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Where two pictures differ, for failure messages.
inline std::string DiffText(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    QRect box;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
    return std::to_string(count) + " pixels in " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " "
           + std::to_string(box.width()) + "x" + std::to_string(box.height());
}

#define EXPECT_SAME_PICTURE(a, b) EXPECT_TRUE((a) == (b)) << DiffText((a), (b))
#define EXPECT_OTHER_PICTURE(a, b) EXPECT_FALSE((a) == (b))

class ScoreViewTest : public ::testing::Test {
protected:
    // Declared first, so that it outlives the view and the score.
    ContainerEnvironmentGuard m_environment;
    void SetUp() override
    {
        m_savedZoom = GetMainApp().m_nZoom;
        GetMainApp().m_nZoom = 100;
        score = std::make_unique<Score>();
        ASSERT_TRUE(score->OnNewDocument());
        top = std::make_unique<QWidget>();
        top->resize(1000, 800);
        view = MakeView(QRect(0, 0, 800, 600));
        top->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        CView::DestroyCaret();
        top.reset();
        score.reset();
        GetScoreViewShared() = ScoreViewShared();
        GetMainApp().m_nZoom = m_savedZoom;
    }

    ScoreView* MakeView(const QRect& geometry)
    {
        auto* v = new ScoreView(top.get());
        v->setGeometry(geometry);
        score->AddView(*v);
        v->OnInitialUpdate();
        return v;
    }

    CVoice* Voice() const { return score->GetVoice(0, 0, 0); }

    // Appends chords of the given steps (a step of 99: a rest) and lays the
    // score out again.
    void AddNotes(std::initializer_list<int> steps)
    {
        for (int step : steps) {
            if (step == 99)
                Voice()->InsertElement(new CRest(CDurationItem::Quarter));
            else
                Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, step));
        }
        score->GetSystem(0)->Format();
        score->LayoutPages(false);
        score->UpdateAllViews(nullptr);
    }

    // A first system that runs past its sheet, as a file read brings one
    // (or a later change of format or stave size makes one): typing breaks a
    // system it would make run past the paper. Quarters are appended a bar
    // of seven at a time until the system is long enough.
    void GrowPastTheSheetAsAFileBringsIt(const std::function<bool()>& longEnough)
    {
        for (int bars = 0; bars < 60 && !longEnough(); ++bars)
            AddNotes({0, 1, 2, 3, 4, 5, 6});
    }

    void Focus(ScoreView* v)
    {
        top->activateWindow();
        v->setFocus();
        QApplication::processEvents();
        if (!v->HasFocus())
            v->OnSetFocus();
    }

    void Activate(ScoreView* v)
    {
        Focus(v);
        v->OnActivateView(true, v, nullptr);
    }

    // The surface as it is now, with pending areas drawn.
    QImage Surface(ScoreView* v)
    {
        v->UpdateWindow();
        return v->GetSurface().copy();
    }

    void Select(ScoreView* v, int anchor, int end)
    {
        v->GetPrevSelection() = v->GetSelection();
        v->GetSelection().GetAnchor().Set(0, 0, 0, anchor);
        v->GetSelection().GetEnd().Set(0, 0, 0, end);
        v->UpdateSelectionDisplay();
    }

    ScopedScoreFolder folder;
    std::unique_ptr<Score> score;
    std::unique_ptr<QWidget> top;
    ScoreView* view = nullptr;

private:
    int m_savedZoom = 100;
};
