#include "graphics/GalleryFile.h"

#include "graphics/GraphicObjectList.h"
#include "model/codings/ArchiveField.h"
#include "model/fonts/FontTable.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "resources/StringIds.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <memory>

std::string UnnamedGalleryName()
{
    return LoadString(IDS_UNNAMED);
}

bool FitGalleryNames(std::vector<std::string>& names, int count)
{
    if (count < 0)
        count = 0;
    if (int(names.size()) == count)
        return false;
    names.resize(size_t(count), UnnamedGalleryName());
    return true;
}

void WriteGallery(CArchive& ar, const CGraphicObjectList& objects, const std::vector<std::string>& names)
{
    ar.Write(GalleryFileMagic, sizeof GalleryFileMagic);
    CFontTable::ResetSaveIndexes(ar);
    const_cast<CGraphicObjectList&>(objects).Serialize(ar, nullptr);
    std::vector<std::string> copy = names;
    SerializeStringArray(ar, copy);
}

bool ReadGallery(CArchive& ar, CGraphicObjectList& objects, std::vector<std::string>& names)
{
    char magic[sizeof GalleryFileMagic] = {};
    // A file shorter than the magic is not a gallery file either.
    if (ar.BytesLeft() < sizeof magic)
        return false;
    ar.Read(magic, sizeof magic);
    if (std::memcmp(magic, GalleryFileMagic, sizeof magic) != 0)
        return false;
    CFontTable::ResetSaveIndexes(ar);
    // Read aside: a damaged record leaves the caller's gallery alone.
    CGraphicObjectList read;
    read.Serialize(ar, nullptr);
    std::vector<std::string> readNames;
    SerializeStringArray(ar, readNames);
    FitGalleryNames(readNames, read.GetCount());
    objects.DeleteAll();
    while (!read.IsEmpty())
        objects.Add(read.RemoveAt(0));
    names = std::move(readNames);
    return true;
}

void SaveGalleryFile(const std::string& path, const CGraphicObjectList& objects,
                     const std::vector<std::string>& names)
{
    CArchive ar = CArchive::ForWriting();
    WriteGallery(ar, objects, names);
    const std::vector<uint8_t> bytes = ar.TakeData();
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        throw CFileException(CFileException::openFailed, path, errno);
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
        throw CFileException(CFileException::writeFailed, path, errno);
    if (!file.commit())
        throw CFileException(CFileException::writeFailed, path, errno);
}

bool LoadGalleryFile(const std::string& path, CGraphicObjectList& objects, std::vector<std::string>& names)
{
    CArchive ar = CArchive::OpenFileForReading(path);
    return ReadGallery(ar, objects, names);
}
