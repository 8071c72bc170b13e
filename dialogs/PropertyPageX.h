#pragma once
// The base of every property page. A page is a value holder: the opener
// fills its members, the sheet runs, the opener reads them back after OK.
// Its window is made only when the page is first shown, so a page that was
// never visited exchanged nothing and its members stand as they were.
//
// On set-up the control texts (not the caption: the sheet handles tab
// titles) pass through SubstituteUiText, 1881-1885 get the bold font and
// 1851-1875 their colours, then the members are loaded into the controls.
// Each activation records the sheet's page index for the tab memory.
#include "dialogs/ControlHost.h"

#include <QWidget>

#include <string>

class CPropertySheetX;

class CPropertyPageX : public QWidget, public CControlHost {
public:
    // captionId 0 keeps the template's caption as the tab title.
    CPropertyPageX(int templateId, unsigned captionId);

    QWidget* HostWindow() override { return this; }
    int TemplateId() const { return m_nTemplateId; }
    // The tab title before substitution, Windows-1252.
    const std::string& Caption() const { return m_strCaption; }
    // The page's size from its template, in dialog units.
    CSize TemplateSize() const;

    // F1 on the page: the help of its template, or of the command set here
    // (a page that another sheet shares, opened by that command).
    void SetHelpCommand(unsigned commandId) { m_nHelpCommand = commandId; }
    unsigned HelpCommand() const { return m_nHelpCommand; }

    CPropertySheetX* GetSheet() const { return m_pSheet; }
    bool IsCreated() const { return m_bCreated; }

    virtual bool OnInitDialog();
    // Becoming the active page; records the tab memory.
    virtual bool OnSetActive();
    // Leaving the page (another tab, or OK): saves the controls; false keeps
    // the page active.
    virtual bool OnKillActive();
    // After OK or Cancel of the sheet, for every page that was created.
    virtual void OnOK() {}
    virtual void OnCancel() {}

    // Wizard mode (CPropertySheetX::SetWizardMode). Back and Next ask the
    // active page where to go: 0 for the page before or after it in the
    // sheet's order, -1 to stay, or the template id of the page to show.
    // Leaving the page then saves it (OnKillActive), as switching tabs does.
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    // Finish: false keeps the wizard open. The base saves the page's
    // controls, so the last page's values are not lost.
    virtual bool OnWizardFinish() { return OnKillActive(); }

    // The exchange in the given direction, only when the page's window
    // exists; false without exchanging when it does not.
    bool UpdateDataIfCreated(bool saveAndValidate);

private:
    friend class CPropertySheetX;
    // Makes the window inside the sheet's tab.
    void CreatePage(CPropertySheetX* sheet, QWidget* container);

    int m_nTemplateId;
    unsigned m_nHelpCommand = 0;
    std::string m_strCaption;
    CPropertySheetX* m_pSheet = nullptr;
    bool m_bCreated = false;
};
