// The Melvora.dat that ships with the program: the tables that later dialogs
// and the stave names read from it are present and complete.
#include "model/templates/InstrumentNames.h"
#include "tests/shell/SettingsEnvironment.h"

#include <filesystem>

namespace {

class ShippedSettingsFile : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        std::filesystem::copy_file(std::string(MELVORA_SOURCE_DIR) + "/resources/data/Melvora.dat", ProgramDat());
    }
};

TEST_F(ShippedSettingsFile, NamesEveryProgramAndPercussionKey)
{
    EXPECT_EQ(GetInstrumentName(0), "Acoustic Grand Piano");
    EXPECT_EQ(GetInstrumentName(40), "Violin");
    EXPECT_EQ(GetInstrumentName(127), "Gunshot");
    for (int program = 0; program < 128; ++program)
        EXPECT_NE(GetInstrumentName(program), "?") << program;

    UseSettingsFile(1);
    const int first = ReadSettingInt("Percussion", "First", 0);
    const int last = ReadSettingInt("Percussion", "Last", 0);
    EXPECT_EQ(first, 35);
    EXPECT_EQ(last, 81);
    for (int key = first; key <= last; ++key)
        EXPECT_NE(ReadSettingString("Percussion", std::to_string(key), "?"), "?") << key;
    EXPECT_EQ(ReadSettingString("Instr", "A", "?"), "Piano");
    EXPECT_EQ(ReadSettingString("Instr", "P", "?"), "Sound Effects");
    EXPECT_EQ(ReadSettingString("Melodies", "0", ""), "t<160>8ceg4C");
    UseSettingsFile(0);
}

}  // namespace
