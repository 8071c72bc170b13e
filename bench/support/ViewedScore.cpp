#include "bench/support/ViewedScore.h"

#include "document/Score.h"
#include "views/score/ScoreView.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace bench {

void ViewedScore::Show(std::unique_ptr<Score> shown, int width, int height)
{
    score = std::move(shown);
    top = std::make_unique<QWidget>();
    top->resize(width, height);
    view = new ScoreView(top.get());
    view->setGeometry(0, 0, width, height);
    score->AddView(*view);
    view->OnInitialUpdate();
    top->show();
    QApplication::processEvents();
    view->OnActivateView(true, view, nullptr);
}

void ViewedScore::Close()
{
    top.reset();
    view = nullptr;
    score.reset();
}

}  // namespace bench
