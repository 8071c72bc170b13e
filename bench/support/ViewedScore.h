#pragma once
// A score view over a score of its own, shown and active in a plain window,
// for the benchmarks that run commands through the view. Programs that use
// it link melvora_bench_views (bench/CMakeLists.txt).
#include <memory>

class QWidget;
class Score;
class ScoreView;

namespace bench {

struct ViewedScore {
    std::unique_ptr<Score> score;
    std::unique_ptr<QWidget> top;
    ScoreView* view = nullptr;

    // Shows a view over the score (taken over) in a window of width x
    // height pixels and activates it, as a new document window starts.
    void Show(std::unique_ptr<Score> shown, int width, int height);
    // The window and its view go before the score.
    void Close();
};

}  // namespace bench
