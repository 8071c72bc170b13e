#pragma once
// The main window's status bar: the message pane, the cursor's page, system
// and time position, and the note-entry state (accidental, value and dots,
// octave, chord mode, mouse entry mode) drawn from the glyph bitmap. Panes
// 1 to 7 are numbered as the frame addresses them; with the keyboard
// indicators on, panes 8 to 10 show Caps Lock, Num Lock and Scroll Lock.
#include <QImage>
#include <QStatusBar>

#include <functional>
#include <string>

class CMessagePane;
class CStatusGlyphPane;

class CMainStatusBar : public QStatusBar {
public:
    static constexpr int GlyphPaneCount = 8;  // 0 messages, 1..7 glyph panes
    static constexpr int IndicatorPaneCount = 3;

    // glyphs: the 82 x 51 glyph bitmap (light grey transparent);
    // indicators: add the three lock-key panes.
    explicit CMainStatusBar(const QImage& glyphs, bool indicators = false, QWidget* parent = nullptr);

    CMessagePane* MessagePane() const { return m_pMessage; }
    QWidget* Pane(int index) const;
    int PaneCount() const { return m_indicators[0] ? GlyphPaneCount + IndicatorPaneCount : GlyphPaneCount; }
    // The text an indicator pane (8..10) shows now: its name while the lock
    // is on, empty while it is off.
    QString PaneText(int index) const;
    // Reads the lock keys again (after key events and when a window of the
    // program gains the focus).
    void UpdateKeyIndicators();

    // Panes 1..3: a negative page index empties all three texts.
    void ShowCursorPosition(const std::string& timeText, int pageIndex, int systemIndex);
    // Panes 4 and 5 after a note-entry change.
    void InvalidateEntryPanes();
    // on: sunken (a switched-on mode); off: raised.
    void SetIndicatorPane(int pane, bool on);
    bool IsPaneRaised(int pane) const;

    const std::string& PageText() const { return m_strPage; }
    const std::string& SystemText() const { return m_strSystem; }
    const std::string& TimeText() const { return m_strTime; }
    int CurrentPage() const { return m_nPage; }
    int CurrentSystem() const { return m_nSystem; }

    // A click on a pane: the frame opens the page or system choice and the
    // note-entry popups. Panes 6 and 7 toggle their mode here.
    std::function<void(int pane)> m_onPaneClicked;
    void ClickPane(int pane);

    const QImage& Glyphs() const { return m_glyphs; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QImage m_glyphs;
    CMessagePane* m_pMessage = nullptr;
    CStatusGlyphPane* m_panes[GlyphPaneCount] = {};
    class QLabel* m_indicators[IndicatorPaneCount] = {};
    int m_nSystem = -1;
    int m_nPage = -1;
    std::string m_strSystem, m_strPage, m_strTime;
};
