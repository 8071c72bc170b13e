#include "shell/frame/WindowListDialog.h"

#include "dialogs/CommonDialogs.h"
#include "dialogs/UiText.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
}

int RunSelectWindowDialog(QWidget* parent, const std::vector<std::string>& titles, int active)
{
    QDialog dialog(parent);
    std::string caption = LoadString(IDS_SELECT_WINDOW);
    SubstituteUiText(caption);
    dialog.setWindowTitle(FromCp1252(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* names = new QListWidget(&dialog);
    for (const std::string& title : titles)
        names->addItem(FromCp1252(title));
    if (active >= 0 && active < names->count())
        names->setCurrentRow(active);
    layout->addWidget(names);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(names, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(320, 240)));
    return RunCommonDialog(dialog) ? names->currentRow() : -1;
}
