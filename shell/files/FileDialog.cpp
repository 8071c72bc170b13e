#include "shell/files/FileDialog.h"

#include "dialogs/CommonDialogs.h"
#include "platform/text/Cp1252.h"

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
    // Paths are the file system's own bytes; only the texts are Windows-1252.
    CFileChooserRequest chooser;
    chooser.title = FromCp1252(request.title);
    chooser.start = QString::fromLocal8Bit(request.fileName.empty() ? request.folder : request.fileName);
    chooser.filter = QtFilter(request.filter);
    chooser.defaultSuffix = QString::fromLatin1(request.defaultExt);
    chooser.save = request.save;
    chooser.mustExist = request.mustExist;
    const std::optional<QString> chosen = RunFileChooser(chooser);
    if (!chosen)
        return std::nullopt;
    return chosen->toLocal8Bit().toStdString();
}
