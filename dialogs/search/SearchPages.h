#pragma once
// The search sheet: the melody page, where a short melody is typed into a
// drawn staff, and the options page with the matching rules. The opener
// fills the pattern and the options from the settings and reads them back
// after OK.
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/search/MelodyPattern.h"
#include "resources/CommandIds.h"

#include <QBasicTimer>

#include <memory>
#include <string>

class CToolBarEx;
class QKeyEvent;
class QMouseEvent;

constexpr int IDD_SEARCH_OPTIONS = 432;
constexpr int IDD_SEARCH_MELODY = 433;

// The 25 characters the melody field takes, from the note-entry letters
// (seven pitch letters) and the duration keys (the six after the first):
// the letters in lower case, the letters as given, the six keys, then
// "0", space, "+", "-" and ".".
std::string MelodyInputCharacters(const std::string& pitchLetters, const std::string& durationKeys);

class CDlgPageMelody;

// The owner-drawn field that shows the melody and takes its keys.
class CMelodyInputButton : public COwnerDrawButton {
public:
    explicit CMelodyInputButton(CDlgPageMelody& page, QWidget* parent = nullptr);
    // A melody key: true when it was one (and was handled).
    bool HandleKey(QKeyEvent& event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDlgPageMelody& m_page;
};

class CDlgPageMelody : public CPropertyPageX {
public:
    static constexpr int IdInput = 1501;
    static constexpr int IdFrame = 1801;

    CDlgPageMelody();
    ~CDlgPageMelody() override;

    bool OnInitDialog() override;

    // Set before the run: the note-entry letters and duration keys in use.
    std::string m_strPitchLetters = "CDEFGAH";
    std::string m_strDurationKeys = "512486397";
    CMelodyPattern m_pattern;

    // True for a key the melody field takes wherever the focus is: an
    // accepted character without Ctrl or Alt, or F2, F3, F4, F9, the
    // arrows left and right, Home, End, Delete and Backspace.
    bool IsMelodyInputKey(const QKeyEvent& event) const;
    // A toolbar command; the focus returns to the field.
    void OnToolCommand(unsigned id);
    // The toolbar's buttons show the entry state.
    void SyncToolBar();
    void RedrawMelody();

    CMelodyInputButton* InputField() const { return m_input; }
    CToolBarEx* ToolBar() const { return m_toolBar; }
    const std::string& AcceptedCharacters() const { return m_accepted; }
    bool CursorShown() const { return m_bBlink; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class CMelodyInputButton;
    class CCommands;
    std::unique_ptr<CCommands> m_commands;
    CMelodyInputButton* m_input = nullptr;
    CToolBarEx* m_toolBar = nullptr;
    std::string m_accepted;
    QBasicTimer m_blink;
    bool m_bBlink = true;
};

class CDlgPageFind : public CPropertyPageX {
public:
    CDlgPageFind() : CPropertyPageX(IDD_SEARCH_OPTIONS, 0) {}
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nRhythm = -1;  // 0 exact, 1 relative, 2 any
    int m_nPitch = -1;   // 0 absolute, 1 any octave, 2 relative
    int m_bIgnoreRests = 0;
    int m_bCursorVoiceOnly = 0;
};

// "Search": the melody page first, the options second. While it runs, the
// melody keys go to the melody field whichever control has the focus, as
// long as the melody page is showing.
class CSearchSheet : public CPropertySheetX {
public:
    CSearchSheet(CDlgPageMelody& melody, CDlgPageFind& find, QWidget* parent = nullptr);
    ~CSearchSheet() override;
    bool OnInitDialog() override;

private:
    class CKeyRouter;
    CDlgPageMelody& m_melody;
    std::unique_ptr<CKeyRouter> m_router;
};
