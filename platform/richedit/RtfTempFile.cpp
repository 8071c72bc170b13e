#include "platform/richedit/RtfTempFile.h"

#include "platform/archive/ArchiveException.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

std::string PrivateTempFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/melvora-XXXXXX"));
    if (!folder.isValid())
        return std::string();
    return QFile::encodeName(folder.path()).toStdString();
}

std::unique_ptr<QTemporaryFile> CreateRtfTempFile()
{
    const std::string folder = PrivateTempFolder();
    if (folder.empty())
        throw CFileException(CFileException::openFailed, QFile::encodeName(QDir::tempPath()).toStdString(),
                             errno ? errno : EACCES);
    auto file = std::make_unique<QTemporaryFile>(QFile::decodeName(folder.c_str()) + QStringLiteral("/qndXXXXXX"));
    file->setAutoRemove(true);
    if (!file->open())
        throw CFileException(CFileException::openFailed, folder + "/qnd", errno ? errno : EACCES);
    file->close();
    return file;
}

std::string TempFilePath(const QTemporaryFile& file) { return QFile::encodeName(file.fileName()).toStdString(); }
