#include "dialogs/transpose/DetermineIntervalDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "model/codes/Key.h"
#include "platform/StringTable.h"
#include "resources/StringIds.h"

#include <QComboBox>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int KeyCount = 15;

void Build(CControlHost& h)
{
    using D = CDetermineIntervalDialog;
    const char* labels[3] = {"Major key", "Minor key", "Signature"};
    for (bool target : {false, true}) {
        const int x = target ? 119 : 7;
        h.AddControl(CControlKind::GroupBox, IDC_STATIC, target ? "To" : "From", {x, 4, x + 106, 70});
        for (int row = 0; row < 3; ++row) {
            const int y = 15 + 18 * row;
            h.AddControl(CControlKind::Static, IDC_STATIC, labels[row], {x + 6, y + 2, x + 51, y + 12});
            h.AddControl(CControlKind::ComboList, (target ? D::IdTargetMajor : D::IdSourceMajor) + row, "",
                         {x + 53, y, x + 99, y + 105}, row == 0 ? unsigned(CtlGroup) : 0u);
        }
    }
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Direction", {7, 74, 113, 104});
    h.AddControl(CControlKind::RadioButton, D::IdUp, "&up", {13, 87, 58, 97}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, D::IdUp + 1, "&down", {62, 87, 108, 97});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Interval", {119, 74, 225, 104});
    h.AddControl(CControlKind::Static, D::IdResult, "", {125, 87, 220, 97});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {119, 111, 169, 125}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {175, 111, 225, 125});
}

const CDialogTemplateRegistrar determineTemplate({IDD_DETERMINE_INTERVAL, "Determine interval", {232, 132}, Build});

}  // namespace

bool CDetermineIntervalDialog::OnInitDialog()
{
    for (int i = 0; i < KeyCount; ++i) {
        const unsigned key = unsigned(KeyCount - 1 - i);
        for (bool target : {false, true}) {
            ComboAddString(GetDlgItemAs<QComboBox>(target ? IdTargetMajor : IdSourceMajor), LoadString(IDS_MAJOR_FIRST + key));
            ComboAddString(GetDlgItemAs<QComboBox>(target ? IdTargetMinor : IdSourceMinor), LoadString(IDS_MINOR_FIRST + key));
            ComboAddString(GetDlgItemAs<QComboBox>(target ? IdTargetSigns : IdSourceSigns), LoadString(IDS_SIGNS_FIRST + key));
        }
    }
    CDialogX::OnInitDialog();
    for (int id = IdSourceMajor; id <= IdTargetSigns; ++id)
        QObject::connect(GetDlgItemAs<QComboBox>(id), &QComboBox::activated, this,
                         [this, id](int) { OnGroupChanged(id >= IdTargetMajor, id); });
    for (int id : {IdUp, IdUp + 1})
        OnClicked(id, [this] { Compute(); });
    OnGroupChanged(false, IdSourceMajor);
    OnGroupChanged(true, IdTargetMajor);
    return true;
}

void CDetermineIntervalDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IdSourceMajor, m_nSource);
    DDX_CBIndex(pDX, IdTargetMajor, m_nTarget);
    DDX_Radio(pDX, IdUp, m_nDirection);
}

void CDetermineIntervalDialog::OnGroupChanged(bool target, int combo)
{
    // The three lists of a key show the same key.
    const int first = target ? IdTargetMajor : IdSourceMajor;
    const int index = GetDlgItemAs<QComboBox>(combo)->currentIndex();
    for (int id = first; id < first + 3; ++id)
        GetDlgItemAs<QComboBox>(id)->setCurrentIndex(index);
    Compute();
}

void CDetermineIntervalDialog::Compute()
{
    UpdateData(true);
    if (m_nSource < 0 || m_nTarget < 0)
        return;
    const bool down = m_nDirection == 1;
    if (m_bChromatic) {
        const int d = std::abs(CKey(KeyCount - 1 - m_nSource).GetDistance(CKey(KeyCount - 1 - m_nTarget), !down));
        m_nSemitones = d;
        SetDlgItemText(IdResult, LoadString(IDS_INTERVAL_FIRST - 1 + unsigned(d)));
        return;
    }
    const int n = std::abs(m_nSource - m_nTarget);
    if (n > 12) {
        SetDlgItemText(IdResult, LoadString(IDS_COMPOUND));
        return;
    }
    CPitch target;
    target.SetFromFifths(n);
    target.SetStep(((target.GetStep() % 7) + 7) % 7);
    CInterval interval = CInterval::FromPitches(CPitch(0, 0), target);
    if ((m_nSource > m_nTarget) == down)
        interval.Invert();
    m_interval = interval;
    char size[16];
    std::snprintf(size, sizeof size, " (%d)", std::abs(interval.GetSemitones()));
    SetDlgItemText(IdResult, LoadString(IDS_QUALITY_FIRST + unsigned(interval.GetQuality())) + " "
                                 + LoadString(IDS_DEGREE_FIRST + unsigned(interval.GetSteps())) + size);
}
