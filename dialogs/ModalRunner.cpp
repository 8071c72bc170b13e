#include "dialogs/ModalRunner.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UnscriptedModal.h"

#include <QDialog>

#include <utility>

namespace {

ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
}

}  // namespace

void SetModalRunner(ModalRunner runner)
{
    Runner() = std::move(runner);
}

const ModalRunner& GetModalRunner()
{
    return Runner() ? Runner() : GetUnscriptedModalHook();
}

int RunScripted(QDialog& dialog, const std::function<void(int answer)>& respond)
{
    dialog.setResult(0);
    const int answer = GetModalRunner()(dialog);
    if (dialog.result() == 0)
        respond(answer);
    return dialog.result() != 0 ? dialog.result() : IDCANCEL;
}
