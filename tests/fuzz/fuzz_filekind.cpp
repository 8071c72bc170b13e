// The open path's check of what a score's name names. The first byte makes
// the file system object at the name (a regular file, a pipe, a folder, a
// link to either, a dangling link, a loop of links, a socket); the rest is
// the file's contents (also what a writer has put into the pipe).
//
// A regular file, also through a link, must get the kind its first bytes
// give, and the open must read exactly its bytes; everything else must be
// refused at once as no score, "Invalid file format!" on opening, without
// taking anything out of a pipe and without waiting (a wait is the fuzzer's
// timeout).
#include "FuzzStart.h"
#include "ScratchFolder.h"

#include "document/Score.h"
#include "document/ScoreFile.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"


#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum Made { regularFile, namedPipe, folder, linkToFile, linkToPipe, danglingLink, linkLoop, socketFile, madeCount };

std::vector<std::string> Texts(const CMessageBoxRecorder& boxes)
{
    std::vector<std::string> texts;
    for (const MessageBoxRequest& r : boxes.Requests())
        texts.push_back(r.text);
    return texts;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Answers how many bytes went in (a pipe takes up to its capacity).
size_t WriteAll(int fd, const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

}  // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    MakeScratchFolder("filekind");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 16))
        return 0;
    const Made made = Made(data[0] % madeCount);
    const uint8_t* contents = data + 1;
    const size_t length = size - 1;

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ScratchFolder()))
        fs::remove_all(entry.path(), ec);
    const std::string name = ScratchFolder() + "/score.qnd";
    const std::string file = ScratchFolder() + "/file";
    const std::string fifo = ScratchFolder() + "/fifo";
    int writer = -1;
    size_t inPipe = 0;
    int listener = -1;
    auto makeFile = [&](const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        WriteAll(fd, contents, length);
        ::close(fd);
    };
    auto makePipe = [&](const std::string& path) {
        Check(::mkfifo(path.c_str(), 0600) == 0);
        // A writer that stays: a reader that took the pipe for a file
        // would read these bytes and then wait for more.
        writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        inPipe = WriteAll(writer, contents, length);
    };
    switch (made) {
    case regularFile: makeFile(name); break;
    case namedPipe: makePipe(name); break;
    case folder: fs::create_directory(name); break;
    case linkToFile: makeFile(file); fs::create_symlink(file, name); break;
    case linkToPipe: makePipe(fifo); fs::create_symlink(fifo, name); break;
    case danglingLink: fs::create_symlink(ScratchFolder() + "/gone", name); break;
    case linkLoop: fs::create_symlink("score.qnd", name); break;
    case socketFile: {
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
        Check(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        break;
    }
    case madeCount: break;
    }

    CMessageBoxRecorder boxes;
    const int kind = GetScoreFileKind(name);
    const std::vector<std::string> kindTexts = Texts(boxes);
    boxes.Clear();
    const std::vector<std::string> invalid = {"Invalid file format!"};
    if (made == regularFile || made == linkToFile) {
        const size_t head = length < 8 ? length : 8;
        Check(kind == GetScoreFileKind(std::span<const uint8_t>(contents, head), length));
        Check(kindTexts.empty());
        if (kind < scoreFileVersion2) {
            Score score;
            Check(!score.OnOpenDocument(name));
            Check(Texts(boxes) == invalid);
        } else {
            CArchive ar = CArchive::OpenFileForReading(name);
            Check(ar.BytesLeft() == length);
            std::vector<uint8_t> read(length);
            ar.Read(read.data(), length);
            Check(length == 0 || std::memcmp(read.data(), contents, length) == 0);
        }
    } else {
        Check(kind == scoreFileUnknown);
        // Only what cannot be opened at all says "File not found!".
        const bool openable = made == namedPipe || made == linkToPipe || made == socketFile;
        Check(kindTexts == (openable ? std::vector<std::string>() : std::vector<std::string>{"File not found!"}));
        Score score;
        Check(!score.OnOpenDocument(name));
        std::vector<std::string> expected = kindTexts;
        expected.push_back(invalid[0]);
        Check(Texts(boxes) == expected);
        bool refused = false;
        try {
            CArchive::OpenFileForReading(name);
        } catch (const CFileException&) {
            refused = true;
        }
        Check(refused);
    }
    if (writer >= 0) {
        // Every byte is still in the pipe.
        std::vector<uint8_t> back(inPipe + 1);
        size_t got = 0;
        ssize_t n;
        while (got < back.size() && (n = ::read(writer, back.data() + got, back.size() - got)) > 0)
            got += size_t(n);
        Check(got == inPipe && (got == 0 || std::memcmp(back.data(), contents, got) == 0));
        ::close(writer);
    }
    if (listener >= 0)
        ::close(listener);
    return 0;
}
