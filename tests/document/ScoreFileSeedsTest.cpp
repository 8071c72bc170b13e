// The fuzz seeds of the score file reader are files this writer produced.
// With MELVORA_UPDATE_REFERENCES=1 the test writes them afresh; otherwise
// it checks that each one still loads and writes back unchanged.
#include "ScoreTestSupport.h"

#include "model/containers/Voice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// One file of the corpus: its name in the folder, and a function that turns an empty Score into
// the contents to be stored.
struct Seed {
    const char* name;
    std::function<void(Score&)> make;
};

const std::vector<Seed>& Seeds()
{
    static const std::vector<Seed> seeds = {
        {"new.qnd", [](Score& s) { s.OnNewDocument(); }},
        {"empty.qnd", [](Score&) {}},
        {"texts-and-settings.qnd",
         [](Score& s) {
             s.OnNewDocument();
             s.m_strAuthor = "Author";
             s.m_strCommentary = "<style>Jazz</style>";
             s.m_nRelativeSpacing = 60;
             s.m_nSpacingStep = 20;
             s.m_bShowBarNumbers = 1;
             s.m_nFirstPageNumber = 4;
             s.m_galleryNames = {"a", "b"};
             s.SetMargins(1500, 1500, 1500, 1500);
             s.SetLandscapeFlag(true);
             // The two spacing values are assigned directly above, so the table that depends on
             // them is built by hand.
             s.BuildSpacingTable();
         }},
        {"three-systems-channels.qnd",
         [](Score& s) {
             s.OnNewDocument();
             s.InsertSystemAt(1, MakeSystem(s, 3));
             s.InsertSystemAt(2, MakeSystem(s, 2));
             s.GetTemplate().GetTemplate(1)->m_nMidiChannel = 3;
         }},
    };
    return seeds;
}

fs::path CorpusFolder()
{
    return fs::path(MELVORA_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "scorefile";
}

}  // namespace

TEST(ScoreFileSeeds, SeedsAreTheWritersOwnFiles)
{
    ScopedScoreFolder folder;
    const char* update = std::getenv("MELVORA_UPDATE_REFERENCES");
    // Only the exact value 1 writes; with the variable unset or set to anything else the files are
    // just checked. After writing, the same checks run on the new files.
    const bool write = update && std::string(update) == "1";
    if (write)
        fs::create_directories(CorpusFolder());
    for (const Seed& seed : Seeds()) {
        Score score;
        seed.make(score);
        const std::vector<uint8_t> bytes = ScoreBytes(score);
        const std::string path = (CorpusFolder() / seed.name).string();
        if (write)
            WriteBytes(path, bytes);
        ASSERT_TRUE(fs::exists(path)) << path;
        const std::vector<uint8_t> stored = ReadBytes(path);
        Score loaded;
        ASSERT_TRUE(LoadBytes(loaded, stored)) << seed.name;
        // Compared with the stored file and not with the bytes made above. A seed therefore stays
        // good as long as it loads and writes back unchanged, even if its recipe has changed since
        // it was written.
        EXPECT_EQ(ScoreBytes(loaded), stored) << seed.name;
    }
}
