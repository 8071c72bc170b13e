#include "platform/files/FileTime.h"

#include <chrono>
#include <filesystem>
#include <system_error>

uint64_t FileTimeOf(const std::string& path)
{
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec)
        return 0;
    using namespace std::chrono;
    const auto sys = file_clock::to_sys(t);
    const int64_t ticks = duration_cast<nanoseconds>(sys.time_since_epoch()).count() / 100;
    // The seconds from 1601 to 1970 in 100 ns units.
    return uint64_t(ticks + 116444736000000000LL);
}
