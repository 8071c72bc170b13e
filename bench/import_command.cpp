// The program's MIDI import as File/MIDI-Import runs it with the sheet's
// default settings: Midlane converts with the sheet's options, the score is
// loaded and the import's layout applied (systems wider than the printable
// width split). Timed per corpus file.
//
//   bench_import_command --write-score IN.mid OUT.qnd
// writes the score a user gets from that import, so that the print
// benchmark prints what the program would print, not the library's raw file.
#include "bench/support/BenchMain.h"
#include "document/Score.h"
#include "sound/convert/MidiImportCommand.h"
#include "sound/convert/MidlaneLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

// Imports path into score; false with the reason on stderr.
bool ImportWithDefaults(const std::string& path, Score& score)
{
    CMidlaneLibrary library;
    const MidlaneConvertMIDToQNDFn convert = library.BindImport();
    if (!convert) {
        std::fprintf(stderr, "the conversion library is missing\n");
        return false;
    }
    const MidiImportSettings settings;
    MidiImportOptions options = settings.Options();
    char temporary[] = "/tmp/import-command-XXXXXX";
    const int fd = mkstemp(temporary);
    if (fd < 0)
        return false;
    close(fd);
    int result = convert(path.c_str(), nullptr, nullptr, nullptr, 0, temporary, nullptr, nullptr, &options,
                         nullptr, nullptr, 0);
    // As the command does after "Yes" to its question: the grid check off.
    if (result == MIDLANE_GRID_MISMATCH) {
        options.checkGrid = 0;
        result = convert(path.c_str(), nullptr, nullptr, nullptr, 0, temporary, nullptr, nullptr, &options,
                         nullptr, nullptr, 0);
    }
    std::vector<uint8_t> bytes;
    const bool read = result == MIDLANE_SUCCESS && ReadWholeFile(temporary, bytes);
    std::remove(temporary);
    if (!read) {
        std::fprintf(stderr, "%s: the conversion answered %d\n", path.c_str(), result);
        return false;
    }
    return LoadImportedScore(bytes, &score, settings, nullptr) == &score;
}

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    for (const char* folder : {"../shared/corpus/midi", "../../shared/corpus/midi", "/work/shared/corpus/midi"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".mid")
                files.push_back(entry.path().string());
        if (!files.empty())
            break;
    }
    return files;
}

void BM_ImportCommand(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        auto score = std::make_unique<Score>();
        if (!ImportWithDefaults(path, *score)) {
            state.SkipWithError("import failed");
            return;
        }
        benchmark::DoNotOptimize(score.get());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const auto writeScore = [&]() -> std::optional<int> {
        if (argc != 4 || std::strcmp(argv[1], "--write-score") != 0)
            return std::nullopt;
        Score score;
        if (!ImportWithDefaults(argv[2], score))
            return 1;
        return score.OnSaveDocument(argv[3]) ? 0 : 1;
    };
    const auto registerCorpus = [] {
        for (const std::string& path : CorpusFiles())
            benchmark::RegisterBenchmark(("BM_ImportCommand/" + fs::path(path).stem().string()).c_str(),
                                         BM_ImportCommand, path)
                ->Unit(benchmark::kMillisecond);
    };
    return bench::RunMain(argc, argv, {.app = bench::QtApp::Widgets, .instead = writeScore, .setUp = registerCorpus});
}
