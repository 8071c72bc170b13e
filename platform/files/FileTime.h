#pragma once
// A file's last-write time as the score files and the sequencer link keep
// it: 100 ns units since 1601.
#include <cstdint>
#include <string>

// 0 when there is no file or its time cannot be read.
uint64_t FileTimeOf(const std::string& path);
