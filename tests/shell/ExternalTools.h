#pragma once
// Other programs the shell's tests hand files to: libtiff's tiffinfo and
// tiffdump and Python's Pillow, each skipped where it is not installed.
#include <array>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace externaltools {

// Runs a shell command; its exit status and combined output.
inline int RunTool(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 65536> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        output.append(buf.data(), n);
    return pclose(pipe);
}

inline bool Has(const std::string& program)
{
    std::string out;
    return RunTool("command -v " + program, out) == 0;
}

// Debian's python3, where the project's script installs Pillow; a python of
// the user's own earlier on PATH may lack it.
inline std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

inline bool HasPillow()
{
    std::string out;
    return RunTool(Python() + " -c 'import PIL'", out) == 0;
}

// Pillow's reading of a one-bit TIFF: "<width> <height> <mode>\n" and then
// the packed rows (eight pixels a byte, 1 white), as hex on one line.
inline bool PillowRows(const std::string& path, int& width, int& height, std::string& rows)
{
    const std::string script =
        "import sys; from PIL import Image; im=Image.open(sys.argv[1]); im.load(); "
        "print(im.size[0], im.size[1], im.mode); print(im.tobytes().hex())";
    std::string out;
    if (RunTool(Python() + " -c \"" + script + "\" '" + path + "'", out) != 0)
        return false;
    char mode[8] = {};
    if (std::sscanf(out.c_str(), "%d %d %7s", &width, &height, mode) != 3 || std::string(mode) != "1")
        return false;
    const size_t nl = out.find('\n');
    rows.clear();
    for (size_t i = nl + 1; i + 1 < out.size() && out[i] != '\n'; i += 2)
        rows.push_back(char(std::stoi(out.substr(i, 2), nullptr, 16)));
    return true;
}

}  // namespace externaltools
