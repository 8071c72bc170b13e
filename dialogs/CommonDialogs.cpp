#include "dialogs/CommonDialogs.h"

#include "dialogs/ModalRunner.h"
#include "platform/ui/MessageBox.h"

#include <QColorDialog>

bool RunCommonDialog(QDialog& dialog)
{
    if (GetModalRunner())
        return RunScripted(dialog, [&dialog](int answer) {
                   dialog.done(answer == IDOK ? QDialog::Accepted : QDialog::Rejected);
               }) == IDOK;
    return dialog.exec() == QDialog::Accepted;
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
