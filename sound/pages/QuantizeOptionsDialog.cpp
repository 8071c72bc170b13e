#include "sound/pages/QuantizeOptionsDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/UiText.h"
#include "platform/StringTable.h"
#include "resources/StringIds.h"

#include <QComboBox>

namespace {

constexpr int IDC_TICK = 1601;
constexpr int IDC_MINIMUM = 1602;
constexpr int IDC_LENGTHEN = 1605;
constexpr int IDC_ADJUST = 1606;
constexpr int IDC_OVERWRITE = 1701;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, 1851,
                 "Melvora uses this information when converting the played in sounds to note values",
                 {7, 6, 323, 24});
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Metronome tick value", {7, 30, 110, 40});
    h.AddControl(CControlKind::ComboList, IDC_TICK, "", {115, 28, 195, 100}, CtlGroup);

    h.AddControl(CControlKind::Static, IDC_STATIC, "&Adjust time by", {7, 50, 110, 60});
    h.AddControl(CControlKind::ComboList, IDC_ADJUST, "", {115, 48, 160, 140}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "beat", {165, 50, 195, 60});
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Choose a positive or a negative value if you can see in the Piano Roll that all of the notes are "
                 "played in too early or too late",
                 {17, 67, 323, 87});

    h.AddControl(CControlKind::Static, IDC_STATIC, "&Lengthen notes by", {7, 94, 110, 104});
    h.AddControl(CControlKind::ComboList, IDC_LENGTHEN, "", {115, 92, 160, 180}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Here you can avoid staccato playing introducing unwanted rests",
                 {17, 111, 323, 123});

    h.AddControl(CControlKind::Static, IDC_STATIC, "Minimum &note values", {7, 130, 110, 140});
    h.AddControl(CControlKind::ComboList, IDC_MINIMUM, "", {115, 128, 195, 200}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Enter the time value of the shortest note you intended to use. Any notes shorter than this will "
                 "be rounded up to your stated minimum time value",
                 {17, 147, 323, 167});

    h.AddControl(CControlKind::CheckBox, IDC_OVERWRITE, "&Overwrite rests", {7, 174, 150, 186}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Notes played at the same time are combined into chords.  When playing two voices you must select a "
                 "voice 'split' point and drag a line between the two voices. ",
                 {7, 192, 323, 212});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {213, 220, 263, 234}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {273, 220, 323, 234});
}

const CDialogTemplateRegistrar quantizeOptions({IDD_QUANTIZE_OPTIONS, "Quantizing options", {330, 241}, Build});

// "0%c%%d" with the separator put in for %c, then the digit for %d.
std::string Format(bool negative, char separator, int digit)
{
    return std::string(negative ? "-0" : "0") + separator + char('0' + digit);
}

}  // namespace

std::string LengthenEntry(int index, char separator)
{
    if (index <= 0)
        return "0";
    if (index >= 10)
        return "1";
    return Format(false, separator, index);
}

std::string AdjustEntry(int index, char separator)
{
    if (index < 5)
        return Format(true, separator, 5 - index);
    if (index == 5)
        return "0";
    return Format(false, separator, index - 5);
}

CQuantizeOptionsDialog::CQuantizeOptionsDialog(QWidget* parent) : CDialogX(IDD_QUANTIZE_OPTIONS, parent) {}

bool CQuantizeOptionsDialog::OnInitDialog()
{
    const char separator = DecimalSeparator();
    for (int id : {IDC_TICK, IDC_MINIMUM})
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            for (unsigned v = 0; v < 6; ++v) {
                std::string name = LoadString(IDS_NOTE_VALUE_SEMIBREVE + v);
                SubstituteUiText(name);
                ComboAddString(combo, name);
            }
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_ADJUST))
        for (int i = 0; i <= 10; ++i)
            ComboAddString(combo, AdjustEntry(i, separator));
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_LENGTHEN))
        for (int i = 0; i <= 10; ++i)
            ComboAddString(combo, LengthenEntry(i, separator));
    return CDialogX::OnInitDialog();
}

void CQuantizeOptionsDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_TICK, m_nTickValue);
    DDX_CBIndex(pDX, IDC_ADJUST, m_nAdjustPlus5);
    DDX_CBIndex(pDX, IDC_LENGTHEN, m_nLengthen);
    DDX_CBIndex(pDX, IDC_MINIMUM, m_nMinimumValue);
    DDX_Check(pDX, IDC_OVERWRITE, m_bOverwriteRests);
}
