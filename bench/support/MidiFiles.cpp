#include "bench/support/MidiFiles.h"

#include "midiconv/midi/VarLen.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {

void VarLen(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t bytes[4];
    const int n = midlane::EncodeVarLen(v, bytes);
    out.insert(out.end(), bytes, bytes + n);
}

}  // namespace

std::vector<uint8_t> DenseFormat0(size_t events)
{
    std::vector<uint8_t> body;
    size_t count = 0;
    uint32_t pending = 0;
    for (uint32_t step = 0; count < events; ++step) {
        if (step % 16 == 0) {
            VarLen(body, pending);
            pending = 0;
            const uint32_t us = 400000 + (step / 16 % 50) * 2000;
            body.insert(body.end(), {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
            ++count;
        }
        // The chord's four channels, two keys each, struck and released.
        const auto chord = [&](uint8_t kind, uint8_t velocity) {
            for (int ch = 0; ch < 4; ++ch) {
                for (int k = 0; k < 2; ++k) {
                    VarLen(body, pending);
                    pending = 0;
                    body.insert(body.end(), {uint8_t(kind | ch), uint8_t(40 + ch * 12 + k * 4 + step % 5), velocity});
                    count++;
                }
            }
        };
        chord(0x90, 90);
        pending = 110;
        chord(0x80, 0);
        pending = 10;
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    const uint32_t n = uint32_t(body.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::string LargestCorpusMidi()
{
    const char* env = std::getenv("MELVORA_CORPUS_DIR");
    std::string root = env && *env ? env : "";
    if (root.empty()) {
        // This file is bench/support/MidiFiles.cpp; the corpus is
        // shared/corpus beside the source tree.
        const std::string source = __FILE__;
        root = source.substr(0, source.rfind('/')) + "/../../../shared/corpus";
    }
    const std::string dir = root + "/midi";
    std::string best;
    off_t size = -1;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < 5 || name.substr(name.size() - 4) != ".mid")
                continue;
            struct stat st;
            if (::stat((dir + "/" + name).c_str(), &st) == 0 && st.st_size > size) {
                size = st.st_size;
                best = dir + "/" + name;
            }
        }
        ::closedir(d);
    }
    return best;
}

std::string WriteTempFile(const std::vector<uint8_t>& bytes)
{
    char path[] = "/tmp/benchmidXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd >= 0) {
        if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::perror("write");
        ::close(fd);
    }
    return path;
}

}  // namespace bench
