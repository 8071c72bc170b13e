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

TEST_F(TemplateSystemRender, ANameBetweenTwoStavesShowsWhole)
{
    // A piano's name between its two staves, the lower one selected (its
    // band coloured): each half of the name stands on another row's band.
    CTemplateSystem ts(2, 4);
    ts.GetTemplate(0)->m_strFullNameBetween = "Piano";
    ts.GetTemplate(0)->m_strShortNameBetween = "Pno.";
    ts.Select(1, false);
    ts.MeasureNames();
    const CViewMapping mapping(1270000, 1270000, 0, 0);
    QImage image = testsupport::WhiteImage(900, mapping.ScaleY(ts.GetExtent().cy) + 10);
    {
        CImageDC dc(image);
        ts.Draw(dc, mapping, CRect(0, 0, image.width(), image.height()));
        dc.Flush();
    }
    const int nameRight = mapping.ScaleX(3 * ts.m_nNormalLine + ts.m_nFullNameWidth);
    for (int column = 0; column < 2; ++column) {
        SCOPED_TRACE(column);
        const int middle = mapping.DocToDeviceY((ts.GetStaveY(0, column) + ts.GetStaveY(1, column)) / 2);
        auto inkIn = [&](int top, int bottom) {
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < nameRight; ++x)
                    ink += qGray(image.pixel(x, y)) < 170;
            return ink;
        };
        EXPECT_GT(inkIn(middle - 12, middle), 10) << "the upper half";
        EXPECT_GT(inkIn(middle, middle + 12), 10) << "the lower half";
    }
}

}  // namespace
