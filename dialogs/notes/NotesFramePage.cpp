#include "dialogs/notes/NotesFramePage.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/notes/NotesSheetPages.h"

#include <algorithm>
#include <string>

namespace {

constexpr int IDC_COUNT = 1872;
constexpr int IDC_PLACE = 1803;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Marked notes/chords:", {7, 3, 110, 12});
    h.AddControl(CControlKind::Static, IDC_COUNT, "0", {112, 3, 170, 12});
    // Only marks where the inner sheet goes.
    h.AddControl(CControlKind::Frame, IDC_PLACE, "", {0, 15, 275, 195}, CtlHidden);
}

const CDialogTemplateRegistrar reg({IDD_PAGE_NOTES_FRAME, "Notes", {282, 200}, Build});

}  // namespace

CDlgPageNotesFrame::CDlgPageNotesFrame() : CPropertyPageX(IDD_PAGE_NOTES_FRAME, 0) {}

CDlgPageNotesFrame::~CDlgPageNotesFrame() = default;

bool CDlgPageNotesFrame::OnInitDialog()
{
    SetDlgItemText(IDC_COUNT, std::to_string(m_nCount));
    CPropertyPageX::OnInitDialog();
    m_inner.AddPage(&m_stem);
    m_inner.AddPage(&m_articulation);
    m_inner.AddPage(&m_notation);
    m_inner.CreateAsChild(this, CRect());
    if (const QWidget* place = GetDlgItem(IDC_PLACE)) {
        m_inner.move(std::max(0, place->x() - 5), place->y());
        m_inner.resize(m_inner.sizeHint());
    }
    return true;
}

bool CDlgPageNotesFrame::OnKillActive()
{
    if (m_inner.IsCreated() && !m_inner.KillActivePage())
        return false;
    return CPropertyPageX::OnKillActive();
}

void CDlgPageNotesFrame::TakeOverInnerPages()
{
    for (CPropertyPageX* page : {static_cast<CPropertyPageX*>(&m_stem), static_cast<CPropertyPageX*>(&m_articulation),
                                 static_cast<CPropertyPageX*>(&m_notation)})
        page->UpdateDataIfCreated(true);
}

void CDlgPageNotesFrame::OnOK() { TakeOverInnerPages(); }

void CDlgPageNotesFrame::OnCancel() {}
