#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/GraphicKindEditors.h"
#include "dialogs/graphics/GraphicObjectSheet.h"
#include "dialogs/graphics/TextPages.h"
#include "graphics/GraphicAttributes.h"
#include "graphics/GraphicFactory.h"
#include "graphics/TextFieldObject.h"
#include "platform/archive/ArchiveException.h"
#include "platform/richedit/RtfTempFile.h"
#include "platform/ui/MessageBox.h"

#include <QFile>

#include <cerrno>
#include <memory>
#include <string>

namespace {

void WriteWhole(const std::string& path, const std::string& bytes)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw CFileException(CFileException::openFailed, path, errno);
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush())
        throw CFileException(CFileException::writeFailed, path, errno);
}

void ReportFileError(const CException& e)
{
    ShowMessageBox(std::string("The text field could not be edited.\n") + e.what(), MB_OK | MB_ICONSTOP);
}

}  // namespace

// The text goes to the editing page through a temporary RTF file in the
// program's private folder; the file is removed on every way out, and a
// file that cannot be written or read back is reported and changes
// nothing.
bool EditTextFieldObject(CGraphicObject& object)
{
    auto* field = dynamic_cast<CTextFieldObject*>(&object);
    if (!field)
        return false;
    std::unique_ptr<QTemporaryFile> file;
    CDlgPageEditText page;
    try {
        file = CreateRtfTempFile();
        page.m_strPath = TempFilePath(*file);
        WriteWhole(page.m_strPath, field->GetRtf());
    } catch (const CFileException& e) {
        ReportFileError(e);
        return false;
    }

    CPropertySheetX sheet(GetGraphicTypeNameId(graphicTextField), nullptr, 0);
    sheet.AddPage(&page);
    // OK writes the common values at once; they are put back when the text
    // cannot be read, so a failed edit leaves the field as it was.
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    const uint16_t flags = object.GetFlags();
    if (!RunGraphicObjectSheet(object, sheet))
        return false;
    try {
        field->ReadRtfFile(page.m_strPath);
    } catch (const CFileException& e) {
        object.SetAttributes(attributes);
        object.SetFlags(flags);
        ReportFileError(e);
        return false;
    }
    // Position and width stay; the height follows the new text.
    int width = field->GetWidth();
    field->UnitsToDoc(width);
    int height = field->MeasureHeight(width);
    field->DocToUnits(height);
    field->SetGeometry(field->GetPosition(), field->GetWidth(), height);
    return true;
}
