#include "dialogs/ModalRunner.h"

int RunDialogModal(QDialog& dialog, const std::function<void(int answer)>& respond)
{
    return RunModal(dialog, GetModalRunner(), respond);
}
