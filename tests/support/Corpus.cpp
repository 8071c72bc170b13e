#include "tests/support/Corpus.h"

#include <cstdlib>
#include <system_error>

namespace testsupport {

std::filesystem::path CorpusDir()
{
    const char* set = std::getenv("MELVORA_CORPUS_DIR");
    if (set && *set)
        return set;
    return std::filesystem::path(MELVORA_DEFAULT_CORPUS_DIR).lexically_normal();
}

std::filesystem::path CorpusMidiDir() { return CorpusDir() / "midi"; }

std::string CorpusMidiFile(const std::string& name) { return (CorpusMidiDir() / name).string(); }

std::string MissingCorpus(const std::filesystem::path& needed)
{
    std::error_code ec;
    if (std::filesystem::exists(needed, ec))
        return {};
    return "the MIDI corpus is not there (" + needed.string() +
           "): set MELVORA_CORPUS_DIR to the folder that holds midi/*.mid (see README.md)";
}

}  // namespace testsupport
