// The template-system view's picture: the first column with full names,
// usage and sound, the second with abbreviated names in grey, and the joins
// and barline strokes of both.
#include "model/draw/ViewMapping.h"
#include "model/font/MusicFont.h"
#include "model/templates/TemplateSystem.h"
#include "platform/dc/DC.h"
#include "tests/support/RenderCompare.h"

#include "TemplateTestSettings.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class TemplateSystemRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override { RemoveMusicFont(); }

    ScopedSettingsFile settings{"[Defaults]\n[Instr]\n41=Violin\n42=Viola\n"};
};

TEST_F(TemplateSystemRender, TwoColumnsWithJoins)
{
    CTemplateSystem ts(3, 4);
    CStaveTemplate& violin1 = *ts.GetTemplate(0);
    violin1.m_strFullName = "Violin I";
    violin1.m_strShortName = "Vl. I";
    violin1.m_nProgram = 40;
    violin1.m_nUsageCount = 1;
    violin1.m_nBarlineMode = 3;
    CStaveTemplate& violin2 = *ts.GetTemplate(1);
    violin2.m_strFullName = "Violin II";
    violin2.m_strShortName = "Vl. II";
    violin2.m_nProgram = 40;
    violin2.m_nTransposition = -12;
    violin2.m_nUsageCount = 4;
    violin2.m_nGroupSpacing = 1;
    CStaveTemplate& drums = *ts.GetTemplate(2);
    drums.m_strFullName = "Drums";
    drums.m_bPercussion = true;
    drums.SetSingleLine();
    drums.m_nLowerBarlineEnd = 4;
    drums.m_nUpperBarlineEnd = 6;
    drums.m_clef = CClefCode(CClefCode::percussionClef, 2, 1);
    ts.SetJoin(0, 1, 1);
    ts.SetJoin(0, 2, 0);
    ts.Select(1, false);
    ts.MeasureNames();

    // 20 document units to the pixel.
    const CViewMapping mapping(1270000, 1270000, 0, 0);
    const CSize extent = ts.GetExtent();
    QImage image = testsupport::WhiteImage(900, mapping.ScaleY(extent.cy) + 10);
    {
        CImageDC dc(image);
        ts.Draw(dc, mapping, CRect(0, 0, image.width(), image.height()));
        dc.Flush();
    }
    EXPECT_IMAGE_MATCHES(image, "template_system_two_columns");
}

}  // namespace
