#include "platform/fonts/ApplicationFont.h"

#include "platform/dc/TextInkBox.h"
#include "platform/text/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <set>

namespace {

// The ids this process loaded; removeApplicationFont is only asked about
// these, so an unknown id never reaches Qt.
std::set<int>& LoadedIds()
{
    static std::set<int> ids;
    return ids;
}

// QFontDatabase needs the GUI application (it aborts without one).
bool HaveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

int LoadApplicationFont(const std::string& path, int* error)
{
    auto fail = [error](int code) {
        if (error)
            *error = code;
        return -1;
    };
    if (!HaveGui())
        return fail(FONT_ERROR_NO_GUI);
    QString name = QFile::decodeName(QByteArray::fromStdString(path));
    QFileInfo info(name);
    if (!info.exists() || !info.isFile())
        return fail(FONT_ERROR_FILE_NOT_FOUND);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return fail(FONT_ERROR_ACCESS_DENIED);
    // Loaded from memory: the font does not hold on to the file.
    QByteArray data = file.readAll();
    int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return fail(FONT_ERROR_INVALID_DATA);
    LoadedIds().insert(id);
    ForgetTextMeasures();
    if (error)
        *error = 0;
    return id;
}

bool UnloadApplicationFont(int id)
{
    if (!LoadedIds().count(id) || !HaveGui())
        return false;
    LoadedIds().erase(id);
    const bool removed = QFontDatabase::removeApplicationFont(id);
    ForgetTextMeasures();
    return removed;
}

std::vector<std::string> ApplicationFontFamilies(int id)
{
    std::vector<std::string> out;
    if (!LoadedIds().count(id) || !HaveGui())
        return out;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id))
        out.push_back(ToCp1252(family));
    return out;
}

int LoadedApplicationFontCount()
{
    return static_cast<int>(LoadedIds().size());
}

bool IsFontFamilyAvailable(const std::string& family)
{
    if (family.empty() || !HaveGui())
        return false;
    // families() also lists the foundry-qualified forms ("Family [Foundry]");
    // only the plain family name counts.
    return QFontDatabase::families().contains(FromCp1252(family), Qt::CaseSensitive);
}
