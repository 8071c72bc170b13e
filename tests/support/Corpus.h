#pragma once
// The MIDI files written by others that the corpus tests read: the folder
// MELVORA_CORPUS_DIR names in the environment, else shared/corpus beside the
// source tree. They are not part of the project; a test that needs them
// skips where they are absent:
//
//     SKIP_WITHOUT_CORPUS(CorpusMidiFile("coconut_run2.mid"));
#include <filesystem>
#include <string>

namespace testsupport {

// The corpus folder (it holds midi/).
std::filesystem::path CorpusDir();
// Its folder of Standard MIDI Files, and one file in it.
std::filesystem::path CorpusMidiDir();
std::string CorpusMidiFile(const std::string& name);
// Why a test that reads the path (a file or folder of the corpus) cannot
// run; empty when the path is there.
std::string MissingCorpus(const std::filesystem::path& needed = CorpusMidiDir());

}  // namespace testsupport

// Skips the test, naming the setting that points it at the files, when the
// path is not there. Only in the test's own body (it returns).
#define SKIP_WITHOUT_CORPUS(path)                                                              \
    if (const std::string missing_corpus_ = ::testsupport::MissingCorpus(path); !missing_corpus_.empty()) \
    GTEST_SKIP() << missing_corpus_
