#pragma once
// The base of every property sheet: tabs over CPropertyPageX pages, with OK
// and Cancel (never Apply or Help). On set-up every tab title passes through
// SubstituteUiText, and a hidden button "&<" (id 36000) lets Alt+< jump to
// the first page from anywhere in the sheet.
//
// Pages are the opener's: the sheet neither owns nor deletes them. Each page
// gets its window when it is first shown.
#include "platform/Geometry.h"
#include "resources/CommandIds.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class CPropertyPageX;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// Wizard mode: the buttons a page offers (SetWizardButtons). Finish takes
// the place of Next when it is offered, enabled or disabled.
constexpr unsigned PSWIZB_BACK = 0x1;
constexpr unsigned PSWIZB_NEXT = 0x2;
constexpr unsigned PSWIZB_FINISH = 0x4;
constexpr unsigned PSWIZB_DISABLEDFINISH = 0x8;
// The buttons PressButton presses.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_CANCEL = 5;
// The wizard's buttons are ID_WIZBACK, ID_WIZNEXT and ID_WIZFINISH
// (resources/CommandIds.h); DoModal answers ID_WIZFINISH when a wizard ends
// with Finish.

class CPropertySheetX : public QDialog {
public:
    // A stand-alone sheet: the caption from the string table, substituted.
    CPropertySheetX(unsigned captionId, QWidget* parent, int firstPage = 0);
    // A sheet nested in a page (or a wizard): no caption.
    CPropertySheetX();
    // A sheet with a caption given as text (Windows-1252).
    CPropertySheetX(const std::string& caption, QWidget* parent, int firstPage = 0);
    ~CPropertySheetX() override;

    void AddPage(CPropertyPageX* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPageX* GetPage(int index) const;
    int GetPageIndex(const CPropertyPageX* page) const;

    // Before the sheet opens: the start page. Once open: makes the page
    // active (after the current one accepted leaving).
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPageX* page);
    // The active page, or -1 / null before the sheet opens.
    int GetActiveIndex() const;
    CPropertyPageX* GetActivePage() const;
    // The start page as set (not yet clamped).
    int StartPage() const { return m_nStartPage; }

    QTabWidget* GetTabControl() const { return m_tabs; }
    // Makes the pages as wide as the tabs need to show whole; the set-up
    // does it, and whoever changes a tab's title afterwards does it again.
    void FitPagesToTabs();
    // The hidden button that carries Alt+<.
    QPushButton* UncommonKeysButton() const { return m_uncommonKeys; }

    // Builds and sets up the sheet and runs it modally (or through the
    // modal runner of tests, dialogs/ModalRunner.h): IDOK or IDCANCEL, -1
    // without pages.
    int DoModal();
    // Builds and sets up the sheet without a modal run.
    bool Create();
    // Builds the sheet as a child window of a page, in rect (pixels of the
    // parent), without OK and Cancel.
    bool CreateAsChild(QWidget* parent, const CRect& rect);
    bool IsCreated() const { return m_bCreated; }
    void EndDialog(int result);

    // Leaves the active page (saves it); false when it refuses. A page that
    // holds a nested sheet calls it from its own OnKillActive.
    bool KillActivePage();

    virtual bool OnInitDialog();
    // OK: the active page must accept leaving; then every created page gets
    // OnOK and the sheet closes.
    virtual void OnOK();
    virtual void OnCancel();
    // Enter, Escape and the close box come here too.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    // Command 36000: the first page becomes active.
    virtual void OnUncommonKeys();

    // Wizard mode, chosen before the sheet opens: one page at a time without
    // tabs, the pages in the order added, with Back, Next (or Finish) and
    // Cancel in place of OK and Cancel. A sheet without a caption shows the
    // active page's title. Finish asks the active page (OnWizardFinish),
    // then every created page gets OnOK and DoModal answers ID_WIZFINISH;
    // a page may also end the wizard with a code of its own (EndDialog).
    // In tests, a modal runner's IDOK presses Finish.
    void SetWizardMode();
    bool IsWizardMode() const { return m_bWizard; }
    // Which buttons the active page offers (PSWIZB_*); pages set them in
    // OnSetActive. Back and Next until a page sets them.
    void SetWizardButtons(unsigned flags);
    unsigned GetWizardButtons() const { return m_nWizardButtons; }
    // Presses a wizard button as the user would (PSBTN_*); false when it is
    // not offered or not enabled.
    bool PressButton(int button);
    // The wizard's buttons by id (ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH,
    // IDCANCEL); null outside wizard mode.
    QPushButton* GetWizardButton(int id) const;

    std::string GetWindowText() const;
    void SetWindowText(const std::string& text);

protected:
    // F1: the help of the active page (a nested sheet's own page first).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build(bool child);
    // The framework's part of the set-up: the tabs, the start page clamped
    // into the pages, and its activation.
    void CreateTabs();
    void ActivatePage(int index);
    void OnTabChanged(int index);
    void BuildWizardButtons(class QVBoxLayout* layout);
    void UpdateWizardButtons();
    void WizardMove(bool forward);
    void WizardFinish();
    int FindPageByTemplate(int templateId) const;

    std::vector<QPointer<CPropertyPageX>> m_pages;
    std::vector<QWidget*> m_containers;
    int m_nStartPage = 0;
    int m_nActive = -1;
    bool m_bCreated = false;
    bool m_bChild = false;
    bool m_bSwitching = false;
    bool m_bWizard = false;
    std::string m_strCaption;  // the sheet's own caption; empty for none
    unsigned m_nWizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    QPushButton* m_wizBack = nullptr;
    QPushButton* m_wizNext = nullptr;
    QPushButton* m_wizFinish = nullptr;
    QPushButton* m_wizCancel = nullptr;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_uncommonKeys = nullptr;
    class CUncommonKeysFilter;
    std::unique_ptr<CUncommonKeysFilter> m_keyFilter;
};
