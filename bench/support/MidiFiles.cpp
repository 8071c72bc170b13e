#include "bench/support/MidiFiles.h"

#include "midiconv/midi/VarLen.h"

#include <algorithm>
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

namespace {

void AppendTrack(std::vector<uint8_t>& file, const std::vector<uint8_t>& body)
{
    const uint32_t n = uint32_t(body.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), body.begin(), body.end());
}

}  // namespace

std::vector<uint8_t> OneStaffBars(int bars)
{
    constexpr uint32_t crotchet = 480;
    std::vector<uint8_t> conductor = {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,
                                      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    conductor.insert(conductor.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> body;
    uint32_t pending = 0;
    const auto note = [&](std::initializer_list<int> keys, uint32_t length) {
        for (const int k : keys) {
            VarLen(body, pending);
            pending = 0;
            body.insert(body.end(), {0x90, uint8_t(k), 80});
        }
        pending = length;
        for (const int k : keys) {
            VarLen(body, pending);
            pending = 0;
            body.insert(body.end(), {0x80, uint8_t(k), 0});
        }
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int shift = (bar * 5) % 12;
        switch (bar % 4) {
        case 0:  // quavers
            for (int i = 0; i < 8; ++i)
                note({60 + shift + (i * 3) % 7}, crotchet / 2);
            break;
        case 1:  // a semiquaver run over two octaves, then crotchets
            for (int i = 0; i < 8; ++i)
                note({55 + shift + i * 3}, crotchet / 4);
            note({67 + shift}, crotchet);
            note({61 + shift, 65 + shift}, crotchet);
            break;
        case 2:  // chords with accidentals
            note({60 + shift, 63 + shift, 66 + shift}, crotchet);
            note({61 + shift, 64 + shift, 68 + shift}, crotchet);
            note({62 + shift, 66 + shift, 69 + shift}, crotchet * 2);
            break;
        default:  // dotted rhythm with a rest
            note({72 + shift}, crotchet * 3 / 2);
            note({70 + shift}, crotchet / 2);
            pending += crotchet;
            note({58 + shift}, crotchet);
            break;
        }
    }
    VarLen(body, pending);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, uint8_t(crotchet >> 8), uint8_t(crotchet)};
    AppendTrack(file, conductor);
    AppendTrack(file, body);
    return file;
}

std::vector<std::string> CorpusMidiFiles()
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
    std::vector<std::string> files;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() >= 5 && name.substr(name.size() - 4) == ".mid")
                files.push_back(dir + "/" + name);
        }
        ::closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string LargestCorpusMidi()
{
    std::string best;
    off_t size = -1;
    for (const std::string& path : CorpusMidiFiles()) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_size > size) {
            size = st.st_size;
            best = path;
        }
    }
    return best;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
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
