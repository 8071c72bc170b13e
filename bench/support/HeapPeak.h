#pragma once
// The peak heap memory of a stretch of a benchmark. HeapPeak.cpp replaces
// the global operator new and delete to count the bytes in use, so only the
// programs that measure the heap link it (bench/CMakeLists.txt names them).
#include <cstddef>

namespace bench {

// From its making on: how far the heap rose above what it held then.
class HeapPeak {
public:
    HeapPeak();
    size_t Rise() const;

private:
    size_t m_before;
};

constexpr double Megabytes(size_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

}  // namespace bench
