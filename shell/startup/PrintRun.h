#pragma once
// The shell's print commands run without anyone at the keyboard, often from
// a script. While such a run lasts every message also goes to standard
// error; where no display can show a box, nobody could ever answer it, so
// the first message ends the program at once with status 1 and nothing
// printed (a file being printed is dropped). With a display the box stays
// and the run ends with status 1 once it is answered.
#include <functional>
#include <optional>

class CPrintRunReporter {
public:
    CPrintRunReporter();
    ~CPrintRunReporter();
    CPrintRunReporter(const CPrintRunReporter&) = delete;
    CPrintRunReporter& operator=(const CPrintRunReporter&) = delete;

    // The exit status of a run that had to end at once.
    static constexpr int UnansweredStatus = 1;

private:
    bool m_previousEcho;
    bool m_hooked = false;
};

// Tests: how a run without a display ends (by default the process ends at
// once, unless a message-box hook was in place to answer), and whether a
// display counts as there (by default: one that can show message boxes).
struct CPrintRunTestHooks {
    std::function<void(int status)> end;
    std::optional<bool> canShowBoxes;
};
void SetPrintRunTestHooks(CPrintRunTestHooks hooks);
