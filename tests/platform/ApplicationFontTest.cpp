// Loading font files for this process only.
#include "platform/fonts/ApplicationFont.h"

#include "platform/dc/TextInkBox.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const std::string FontPath = std::string(MELVORA_PROGRAM_DIR) + "/Melvora3.ttf";

TEST(ApplicationFont, LoadAndUnloadLeaveNothingBehind)
{
    int before = LoadedApplicationFontCount();
    int id = LoadApplicationFont(FontPath);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(IsFontFamilyAvailable("Melvora3"));
    EXPECT_EQ(LoadedApplicationFontCount(), before + 1);
    EXPECT_TRUE(UnloadApplicationFont(id));
    EXPECT_FALSE(UnloadApplicationFont(id));  // only once
    EXPECT_FALSE(IsFontFamilyAvailable("Melvora3"));
    EXPECT_EQ(LoadedApplicationFontCount(), before);
    EXPECT_TRUE(ApplicationFontFamilies(id).empty());
}

TEST(ApplicationFont, FailuresGiveTheirReason)
{
    int error = 0;
    EXPECT_EQ(LoadApplicationFont("/nonexistent/folder/None.ttf", &error), -1);
    EXPECT_EQ(error, FONT_ERROR_FILE_NOT_FOUND);

    // A folder of this run's own: other test runs on the machine use theirs.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    std::filesystem::path dir = scratch.path().toStdString();
    std::filesystem::path junk = dir / "Junk.ttf";
    std::ofstream(junk, std::ios::binary) << "this is not a font";
    error = 0;
    EXPECT_EQ(LoadApplicationFont(junk.string(), &error), -1);
    EXPECT_EQ(error, FONT_ERROR_INVALID_DATA);
    // A folder is not a font file.
    error = 0;
    EXPECT_EQ(LoadApplicationFont(dir.string(), &error), -1);
    EXPECT_EQ(error, FONT_ERROR_FILE_NOT_FOUND);

    EXPECT_FALSE(UnloadApplicationFont(12345));
}

TEST(ApplicationFont, FamilyNamesMatchExactly)
{
    EXPECT_FALSE(IsFontFamilyAvailable(""));
    EXPECT_FALSE(IsFontFamilyAvailable("No Such Family 0815"));
    int id = LoadApplicationFont(FontPath);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(IsFontFamilyAvailable("Melvora3"));
    EXPECT_FALSE(IsFontFamilyAvailable("MELVORA3"));
    EXPECT_FALSE(IsFontFamilyAvailable("Melvora"));
    EXPECT_FALSE(IsFontFamilyAvailable("Melvora3 "));
    UnloadApplicationFont(id);
}

// Text measures are kept per font and text; a font loaded or unloaded
// changes what a family gives, and the kept measures follow it.
TEST(ApplicationFont, KeptTextMeasuresFollowLoadedFonts)
{
    QFont font("Melvora3");
    font.setPixelSize(60);
    const QString text = QStringLiteral("qwertz");
    auto fresh = [&] {
        return std::make_pair(QFontMetrics(font).horizontalAdvance(text),
                              QFontMetricsF(font).boundingRect(text).adjusted(-2, -2, 2, 2));
    };
    auto kept = [&] { return std::make_pair(TextAdvance(font, text), TextInkBox(font, text)); };
    const auto without = fresh();
    EXPECT_EQ(kept(), without);
    const int id = LoadApplicationFont(FontPath);
    ASSERT_GE(id, 0);
    const auto with = fresh();
    ASSERT_NE(with, without) << "the family must measure differently once loaded";
    EXPECT_EQ(kept(), with);
    EXPECT_EQ(kept(), with);
    EXPECT_TRUE(UnloadApplicationFont(id));
    EXPECT_EQ(kept(), fresh());
}

}  // namespace
