#include "dialogs/signs/SignatureSheet.h"

#include "dialogs/TabMemory.h"
#include "dialogs/signs/ClefPage.h"
#include "dialogs/signs/KeyPage.h"
#include "dialogs/signs/TimeSignaturePage.h"
#include "model/codes/ClefCode.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int IDC_ALL_VOICES = 1701;
constexpr const char* CardsKey = "Sign";

}  // namespace

CSignatureSheet::CSignatureSheet(unsigned captionId, QWidget* parent, int firstPage)
    : CPropertySheetX(captionId, parent, firstPage)
{
}

bool CSignatureSheet::OnInitDialog()
{
    CPropertySheetX::OnInitDialog();
    // The box stands at the bottom left, in the row of OK and Cancel.
    m_pCheckBox = new QCheckBox(FromCp1252(LoadString(IDS_FOR_ALL_VOICES)), this);
    m_pCheckBox->setProperty("controlId", IDC_ALL_VOICES);
    m_pCheckBox->setObjectName(QStringLiteral("ctl%1").arg(IDC_ALL_VOICES));
    m_pCheckBox->setChecked(m_bAllVoices != 0);
    QObject::connect(m_pCheckBox, &QCheckBox::toggled, this, [this](bool on) { m_bAllVoices = on ? 1 : 0; });
    auto* box = findChild<QDialogButtonBox*>();
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    const int at = column && box ? column->indexOf(box) : -1;
    if (at >= 0) {
        column->removeWidget(box);
        auto* row = new QHBoxLayout;
        row->addWidget(m_pCheckBox);
        row->addStretch(1);
        row->addWidget(box);
        column->insertLayout(at, row);
    }
    return true;
}

bool RunSignatureSheet(uint8_t& clef, uint8_t& key, uint32_t& meter, bool& allVoices)
{
    CSignatureSheet sheet(IDS_SIGNATURE_SHEET, nullptr, 0);
    sheet.m_bAllVoices = allVoices ? 1 : 0;
    CDlgPageClef clefPage;
    CDlgPageKey keyPage;
    CDlgPageBar timePage;
    sheet.AddPage(&clefPage);
    sheet.AddPage(&keyPage);
    sheet.AddPage(&timePage);
    if (RunUnregisteredSheet(sheet, CardsKey) != IDOK)
        return false;
    // The box as the user left it: one that opened ticked (a marked range)
    // can be unticked.
    allVoices = sheet.m_bAllVoices != 0;
    clef = clefPage.m_nForm < 0
               ? UnchangedClefCode
               : CClefCode(clefPage.m_nForm, std::max(0, clefPage.m_nLine), std::max(0, clefPage.m_nOctave)).GetCode();
    key = keyPage.m_nKey < -7 ? UnchangedKeyCode : uint8_t(keyPage.m_nKey + 7);
    const int d = timePage.m_nDenominator;
    if (d < 0)
        meter = (meter & ~0x00FF7FFFu) | 0x7FFFu;
    else if (d == 0)
        meter = (meter & ~0x00FF7FFFu) | 0x00FF0000u;
    else
        meter = (uint32_t(timePage.m_nNumerator) & 0x7FFFu) | (uint32_t(d - 1) << 16);
    if (timePage.m_bSymbol)
        meter |= 0x8000u;
    return true;
}
