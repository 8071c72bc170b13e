#include "model/font/MusicFont.h"

#include "platform/StringTable.h"
#include "platform/fonts/ApplicationFont.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <cstdio>
#include <vector>

namespace {

struct InstalledFont {
    std::string name;  // base name, as the style gives it
    std::string path;  // the file that was loaded
    int id = -1;
};

InstalledFont& Installed()
{
    static InstalledFont font;
    return font;
}

// The file whose last attempt failed: trying the same file again (the style
// of a score, the options) does not repeat the message.
std::string& LastFailedPath()
{
    static std::string path;
    return path;
}

std::string FormatCodeAndName(unsigned id, int code, const std::string& name)
{
    std::string format = LoadString(id);
    int n = std::snprintf(nullptr, 0, format.c_str(), code, name.c_str());
    if (n < 0)
        return format;
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), code, name.c_str());
    return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace

bool IsMusicFontInstalled(const std::string& faceName)
{
    return IsFontFamilyAvailable(faceName);
}

bool InstallMusicFont(const std::string& folder, const std::string& name)
{
    if (Installed().id >= 0)
        RemoveMusicFont();
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base.push_back('/');
    base += name;
    std::string path = base + ".ttf";
    InstalledFont& font = Installed();
    font.name = name;
    font.path = path;
    int error = 0;
    font.id = LoadApplicationFont(path, &error);
    if (font.id >= 0) {
        LastFailedPath().clear();
        return true;
    }
    // One message for the one step that failed, naming the real file.
    if (LastFailedPath() != path) {
        LastFailedPath() = path;
        ShowMessageBox(FormatCodeAndName(IDS_FONT_INSTALL_FAILED, error, base), MB_OK);
    }
    font.name.clear();
    font.path.clear();
    return false;
}

void RemoveMusicFont()
{
    InstalledFont& font = Installed();
    std::string path = font.path;
    int id = font.id;
    font = InstalledFont();
    if (id < 0)
        return;
    if (!UnloadApplicationFont(id))
        ShowMessageBox("\"" + path + "\" " + LoadString(IDS_FAILED), MB_OK);
}

const std::string& GetInstalledMusicFont()
{
    return Installed().name;
}

const std::string& GetInstalledMusicFontPath()
{
    return Installed().path;
}
