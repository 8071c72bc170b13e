#include "dialogs/AboutDialog.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/Pictures.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int IDC_PICTURE = 1803;
constexpr int IDC_VERSION = 1881;  // the bold dialog font

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_PICTURE, "", {7, 7, 115, 246});
    h.AddControl(CControlKind::Static, IDC_VERSION, "Melvora Version 4.0", {124, 12, 280, 24});
    h.AddControl(CControlKind::Static, IDC_STATIC, "A score writer: enter music by keyboard, mouse or MIDI, "
                 "lay it out on pages, play, print and export it.", {124, 30, 280, 62});
    h.AddControl(CControlKind::Static, IDC_STATIC, "MIDI conversion by the Midlane library.", {124, 68, 280, 88});
    h.AddControl(CControlKind::Static, IDC_STATIC, "The music font Melvora3 is made from LilyPond's Emmentaler "
                 "(SIL Open Font License).", {124, 94, 280, 122});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {230, 232, 280, 246}, CtlGroup);
}

const CDialogTemplateRegistrar aboutTemplate({IDD_ABOUT, "About Melvora", {287, 253}, Build});

}  // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : CDialogX(IDD_ABOUT, parent) {}

std::string CAboutDialog::Version() { return "4.0"; }

bool CAboutDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    SetDlgItemText(IDC_VERSION, "Melvora Version " + Version());
    if (QWidget* panel = GetDlgItem(IDC_PICTURE))
        panel->installEventFilter(this);
    return true;
}

bool CAboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* panel = qobject_cast<QWidget*>(watched);
    if (panel && event->type() == QEvent::Paint) {
        // The picture stretched into the panel.
        QPainter p(panel);
        const qreal ratio = panel->devicePixelRatioF();
        QImage picture = DialogPicture(IDB_ABOUT_PICTURE, panel->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        p.drawImage(QPoint(0, 0), picture);
        return true;
    }
    return CDialogX::eventFilter(watched, event);
}
