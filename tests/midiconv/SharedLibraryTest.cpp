// The program binds the library by path and name at run time; only the
// conversions and the buffer release may be visible.
#include "midiconv/midlane.h"
#include "tests/midiconv/support/ScoreFileWriter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

TEST(SharedLibrary, ExportsOnlyTheConversionsAndConvertsThroughThem)
{
    const std::string path = std::string(MELVORA_PROGRAM_DIR) + "/libmidlane.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto convert = reinterpret_cast<MidlaneConvertQNDToMIDFn>(dlsym(lib, "ConvertQNDToMID"));
    auto import = reinterpret_cast<MidlaneConvertMIDToQNDFn>(dlsym(lib, "ConvertMIDToQND"));
    auto release = reinterpret_cast<MidlaneFreeFn>(dlsym(lib, "MidlaneFree"));
    ASSERT_NE(convert, nullptr);
    ASSERT_NE(import, nullptr);
    ASSERT_NE(release, nullptr);
    // Internal functions stay hidden.
    EXPECT_EQ(dlsym(lib, "_ZN7midlane17NoteValueExponentEi"), nullptr);

    scorefile::Score s = scorefile::SimpleScore(1);
    s.systems[0].staves[0].voices[0].elements.push_back(scorefile::Note(scorefile::kQuarter, 0));
    const std::vector<uint8_t> score = scorefile::Write(s);
    unsigned char* block = nullptr;
    size_t size = 0;
    const MidiExportOptions opts{1, 100, 0, 0};
    EXPECT_EQ(convert(nullptr, score.data(), score.size(), nullptr, &block, &size, &opts, nullptr,
                      nullptr, 1000, 2000),
              MIDLANE_SUCCESS);
    EXPECT_GT(size, 14u);
    release(block);
    dlclose(lib);
}

}  // namespace
