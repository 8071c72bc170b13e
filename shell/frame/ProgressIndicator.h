#pragma once
// A long operation in the status bar: its message in pane 0, a progress bar
// in the rest of that pane and the wait cursor, from construction to
// destruction. Commands create one on their stack.
#include "resources/StringIds.h"

#include <string>

class QProgressBar;

class CProgressIndicator {
public:
    // Ranges of 0x8000 and more are shown as 0..0x4000 and positions scaled
    // into them, as the control's 16-bit range demands.
    static constexpr int LargestDirectRange = 0x7FFF;
    static constexpr int ScaledRange = 0x4000;
    // Too little room beside the message for a bar.
    static constexpr int MinimumBarWidth = 20;

    explicit CProgressIndicator(unsigned messageId);
    virtual ~CProgressIndicator();
    CProgressIndicator(const CProgressIndicator&) = delete;
    CProgressIndicator& operator=(const CProgressIndicator&) = delete;

    void Show();
    void Hide();
    // Returns the former range as (maximum << 16) | minimum, or 0 when no
    // bar could be made. A negative range counts as 0.
    int SetRange(int range);
    // Negative positions are ignored, as are all while the range is 0.
    void SetPos(int position);

    bool IsShown() const { return m_bShown; }
    int Range() const { return m_nRange; }
    int ShownRange() const { return m_nShownRange; }
    const std::string& Message() const { return m_strMessage; }
    // The bar, for whoever moves it directly (the MIDI conversion); null
    // while there is none.
    QProgressBar* ProgressBar() const { return m_pProgress; }

    // Where the bar goes in a pane of paneWidth pixels: its left edge, or -1
    // when less than MinimumBarWidth would remain.
    static int BarLeft(int paneWidth, int textWidth, int averageCharWidth, bool hasText);
    // The control's position for a caller's position.
    static int ScaledPosition(int position, int range, int shownRange);

private:
    bool CreateProgressBar();

    QProgressBar* m_pProgress = nullptr;
    std::string m_strMessage;
    bool m_bShown = false;
    bool m_bCursor = false;
    int m_nRange = 0;
    int m_nShownRange = 0;
};
