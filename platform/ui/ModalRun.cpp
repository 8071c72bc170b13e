#include "platform/ui/ModalRun.h"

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

int RunModal(QDialog& window, const ModalRunner& script, const std::function<void(int answer)>& respond)
{
    if (!script)
        return window.exec();
    window.setResult(0);
    const int answer = script(window);
    if (window.result() == 0)
        respond(answer);
    return window.result() != 0 ? window.result() : IDCANCEL;
}
