#include "dialogs/CommonDialogs.h"

#include "dialogs/ModalRunner.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QStringList>

bool RunCommonDialog(QDialog& dialog)
{
    // A chooser ends with Accepted (IDOK) or Rejected, run by the user or
    // by a script.
    return RunDialogModal(dialog, [&dialog](int answer) {
               dialog.done(answer == IDOK ? QDialog::Accepted : QDialog::Rejected);
           }) == QDialog::Accepted;
}

bool ChooseColor(COLORREF initial, COLORREF& chosen, QWidget* parent)
{
    QColorDialog dialog(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), parent);
    if (!RunCommonDialog(dialog))
        return false;
    const QColor c = dialog.currentColor();
    chosen = RGB(c.red(), c.green(), c.blue());
    return true;
}

std::optional<QString> RunFileChooser(const CFileChooserRequest& request)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QFileDialog dialog(request.parent ? request.parent : QApplication::activeWindow(), request.title, request.start,
                       request.filter);
    if (request.qtDialog)
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(request.mustExist && !request.save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!RunCommonDialog(dialog) || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
