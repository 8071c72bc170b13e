#include "dialogs/signs/FixedBarlinesDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/SharedControls.h"
#include "platform/dc/DC.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {

constexpr int IDC_FIRST_BARLINE = 1501;  // 1501-1506
constexpr int CellWidth = 16;
constexpr int CellHeight = 12;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Barline", {7, 4, 236, 46});
    for (int i = 0; i < 6; ++i) {
        const int x = 14 + 37 * i;
        h.AddWidget(new COwnerDrawButton, IDC_FIRST_BARLINE + i, {x, 14, x + 30, 32}, i == 0 ? CtlGroup : 0u);
        h.AddControl(CControlKind::Static, IDC_STATIC, std::to_string(i + 1), {x, 34, x + 30, 43}, CtlCenter);
    }
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Reach", {7, 50, 236, 104});
    h.AddControl(CControlKind::RadioButton, 1401,
                 "fixed barlines to follow rules for automatic barlines set\nin the &template system.",
                 {14, 60, 230, 78}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "only within &staves", {14, 79, 230, 89});
    h.AddControl(CControlKind::RadioButton, 1403, "through &complete system", {14, 91, 230, 101});
    h.AddControl(CControlKind::CheckBox, 1701, "For &all staves of the system", {7, 110, 160, 120}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {186, 108, 236, 122}, CtlGroup);
}

const CDialogTemplateRegistrar fixedBarlines({IDD_FIXED_BARLINES, "Fixed barlines", {243, 129}, Build});

}  // namespace

QImage CFixedBarlinesDialog::BarlineBitmap()
{
    QImage image(6 * CellWidth, CellHeight, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    CImageDC dc(image);
    auto thin = [&](int x) { dc.FillSolidRect(x, 1, 1, CellHeight - 2, RGB(0, 0, 0)); };
    auto thick = [&](int x) { dc.FillSolidRect(x, 1, 3, CellHeight - 2, RGB(0, 0, 0)); };
    auto dots = [&](int x) {
        dc.FillSolidRect(x, 3, 2, 2, RGB(0, 0, 0));
        dc.FillSolidRect(x, 7, 2, 2, RGB(0, 0, 0));
    };
    // single, double, final, end repeat, start repeat, end and start repeat
    thin(7);
    thin(CellWidth + 6), thin(CellWidth + 9);
    thin(2 * CellWidth + 5), thick(2 * CellWidth + 8);
    dots(3 * CellWidth + 3), thin(3 * CellWidth + 7), thick(3 * CellWidth + 10);
    thick(4 * CellWidth + 3), thin(4 * CellWidth + 8), dots(4 * CellWidth + 11);
    dots(5 * CellWidth + 1), thin(5 * CellWidth + 4), thick(5 * CellWidth + 6), thin(5 * CellWidth + 10),
        dots(5 * CellWidth + 12);
    dc.Flush();
    return image;
}

CFixedBarlinesDialog::CFixedBarlinesDialog(QWidget* parent) : CDialogX(IDD_FIXED_BARLINES, parent) {}

bool CFixedBarlinesDialog::OnInitDialog()
{
    const QImage bitmap = BarlineBitmap();
    for (int i = 0; i < 6; ++i)
        if (auto* button = GetDlgItemAs<COwnerDrawButton>(IDC_FIRST_BARLINE + i)) {
            button->setText(QStringLiteral("&%1").arg(i + 1));
            button->SetPainter([bitmap, i](CDC& dc, const CRect& r, unsigned state) {
                DrawBitmapButton(&dc, r, (state & ODS_SELECTED) != 0, bitmap, CPoint(CellWidth * i, 0),
                                 CSize(CellWidth, CellHeight));
            });
            OnClicked(IDC_FIRST_BARLINE + i, [this, i] { OnBarlineButton(i); });
        }
    return CDialogX::OnInitDialog();
}

void CFixedBarlinesDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1401, m_nReach);
    DDX_Check(pDX, 1701, m_bAllStaves);
}

void CFixedBarlinesDialog::keyPressEvent(QKeyEvent* event)
{
    // The buttons' mnemonics "&1" to "&6" work without Alt, as a dialog's
    // mnemonics do while the focus is on a control that takes no text.
    const int index = event->key() - Qt::Key_1;
    if (index >= 0 && index < 6 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        if (auto* button = GetDlgItemAs<QAbstractButton>(IDC_FIRST_BARLINE + index); button && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
    CDialogX::keyPressEvent(event);
}

void CFixedBarlinesDialog::OnBarlineButton(int index)
{
    m_nBarline = index;
    if (UpdateData(true))
        EndDialog(IDOK);
}
