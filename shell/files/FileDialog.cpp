#include "shell/files/FileDialog.h"

#include "dialogs/CommonDialogs.h"
#include "platform/text/Cp1252.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace {

FileDialogHook& Hook()
{
    static FileDialogHook hook;
    return hook;
}

// "name|pattern|name|pattern||" as Qt's "name (pattern);;name (pattern)".
QString QtFilter(const std::string& filter)
{
    QStringList parts = FromCp1252(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString name = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(';', ' ');
        if (!name.contains('('))
            name += " (" + pattern + ")";
        out << name;
    }
    return out.join(";;");
}

}  // namespace

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    FileDialogHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

std::optional<std::string> RunOpenFileDialog(const CFileDialogRequest& request)
{
    if (Hook())
        return Hook()(request);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    // Paths are the file system's own bytes; only the texts are Windows-1252.
    QString start = QString::fromLocal8Bit(request.folder);
    if (!request.fileName.empty())
        start = QString::fromLocal8Bit(request.fileName);
    QFileDialog dialog(QApplication::activeWindow(), FromCp1252(request.title), start,
                       QtFilter(request.filter));
    dialog.setFileMode(request.mustExist && !request.save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QString::fromLatin1(request.defaultExt));
    if (!RunCommonDialog(dialog) || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toLocal8Bit().toStdString();
}
