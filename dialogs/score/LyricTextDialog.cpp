#include "dialogs/score/LyricTextDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"

namespace {

constexpr int IDC_TEXT = 1301;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "One verse a line. The syllables of consecutive notes are separated by /; "
                 "an empty field (//) leaves a note without a syllable.",
                 {7, 5, 313, 23});
    h.AddControl(CControlKind::Static, IDC_STATIC, "1.#Glo-", {12, 27, 60, 37});
    h.AddControl(CControlKind::Static, IDC_STATIC, "a verse number before # (first syllable only)", {62, 27, 313, 37});
    h.AddControl(CControlKind::Static, IDC_STATIC, "<la", {12, 38, 60, 48});
    h.AddControl(CControlKind::Static, IDC_STATIC, "< at the start: the syllable aligned left", {62, 38, 313, 48});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Hal-  lu_", {12, 49, 60, 59});
    h.AddControl(CControlKind::Static, IDC_STATIC, "- at the end: a hyphen follows; _ at the end: an extender line",
                 {62, 49, 313, 59});
    h.AddControl(CControlKind::Static, IDC_STATIC, "a\\/b", {12, 60, 60, 70});
    h.AddControl(CControlKind::Static, IDC_STATIC, "\\ before / # < _ - or \\ writes the character itself",
                 {62, 60, 313, 70});
    h.AddControl(CControlKind::MultiLineEdit, IDC_TEXT, "", {7, 76, 313, 166}, CtlGroup);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {207, 172, 257, 186}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {263, 172, 313, 186});
}

const CDialogTemplateRegistrar lyricTemplate({IDD_LYRIC_TEXT, "Lyric text", {320, 193}, Build});

}  // namespace

void CLyricTextDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TEXT, m_strText);
}
