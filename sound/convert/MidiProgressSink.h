#pragma once
// The bar of a MIDI conversion: the status bar's progress indicator with the
// command's range (2000 for an export, 3000 for an import). Both the store or
// load of the score and the library move it; every position is clamped into
// the span allowed at the time, since the library may overshoot its span by
// a step or two and QProgressBar ignores values outside its range.
#include <functional>

class CProgressIndicator;

class CMidiProgressSink {
public:
    CMidiProgressSink(CProgressIndicator& indicator, int range);
    CMidiProgressSink(const CMidiProgressSink&) = delete;
    CMidiProgressSink& operator=(const CMidiProgressSink&) = delete;

    // The highest position allowed from now on (at most the range).
    void SetLimit(int limit);
    void SetPos(int position);
    int Position() const { return m_nPosition; }
    int Range() const { return m_nRange; }

    // The library's progress function; context is the sink.
    static void Callback(void* context, int position);
    // A function for the score's own progress target.
    std::function<void(int)> Bar();

    // Tests watch every position shown. Returns the previous observer.
    using Observer = std::function<void(int position, int range)>;
    static Observer SetObserver(Observer observer);

private:
    CProgressIndicator& m_indicator;
    int m_nRange;
    int m_nLimit;
    int m_nPosition = 0;
};
