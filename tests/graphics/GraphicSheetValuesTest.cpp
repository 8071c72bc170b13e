// The values the common property pages show and give back.
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicSheetValues.h"
#include "model/elements/PageAnchor.h"

#include <gtest/gtest.h>

using namespace graphictest;

namespace {

TEST(GraphicSheetValues, OkWithNoVisibilityAndTheAnchorFlagGivesFlags01)
{
    CChord chord;
    CPlainObject object(6, &chord);
    CGraphicSheetValues values = CGraphicSheetValues::FromObject(object);
    EXPECT_FALSE(values.pagesOnly);
    // The visibility values are bits 1 to 5 of the attribute flags, 0x3E in a new object. With all
    // of them off, only bit 0, the anchor flag, remains: 0x01.
    for (bool& v : values.visible)
        v = false;
    values.anchorToLine = true;
    values.horzRef = 1;
    values.vertRef = 4;
    values.minDistance = 3;
    values.behindNotes = true;
    values.ApplyTo(object);
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    EXPECT_EQ(attributes, CGraphicAttributes(1, 4, 3, 0x01));
    EXPECT_EQ(object.GetFlags(), 0xF000);  // page bits untouched
}

TEST(GraphicSheetValues, PagesRoundTripTheFlagsAndAttributes)
{
    CChord chord;
    CPlainObject object(6, &chord);
    // 0x2B has bits 0, 1, 3 and 5 set: the anchor flag, then visible[0], visible[2] and
    // visible[4].
    object.SetAttributes(CGraphicAttributes(0, 2, 5, 0x2B));
    object.SetFlags(0x5007);
    const CGraphicSheetValues values = CGraphicSheetValues::FromObject(object);
    EXPECT_TRUE(values.anchorToLine);
    EXPECT_TRUE(values.visible[0]);
    EXPECT_FALSE(values.visible[1]);
    EXPECT_TRUE(values.visible[4]);
    EXPECT_TRUE(values.behindNotes);
    // Applying unchanged values must give back the same bits, including the anchor offset 7 at the
    // low end of the flags word.
    values.ApplyTo(object);
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    EXPECT_EQ(attributes, CGraphicAttributes(0, 2, 5, 0x2B));
    EXPECT_EQ(object.GetFlags(), 0x5007);
}

TEST(GraphicSheetValues, PageLevelObjectsChangeOnlyPagesAndLayer)
{
    // An object owned by a page anchor gives pagesOnly, and ApplyTo then leaves the attributes
    // alone.
    CPageAnchor anchor;
    CPlainObject object(6, &anchor);
    object.SetAttributes(CGraphicAttributes(1, 1, 1, 0x20));
    object.SetFlags(0xE005);
    CGraphicSheetValues values = CGraphicSheetValues::FromObject(object);
    EXPECT_TRUE(values.pagesOnly);
    values.pages[0] = false;
    values.pages[2] = false;
    values.pageBehindNotes = true;
    values.anchorToLine = true;  // not on a page-level sheet: ignored
    values.ApplyTo(object);
    // From 0xE005 the page bits 0x8000 and 0x2000 go and the layer bit 0x1000 comes, which gives
    // 0x5005. The anchor offset 5 stays.
    EXPECT_EQ(object.GetFlags(), 0x5005);
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    EXPECT_EQ(attributes, CGraphicAttributes(1, 1, 1, 0x20));
}

TEST(GraphicSheetValues, SettingsKeyPerKind)
{
    // The type code is appended in decimal, without padding.
    EXPECT_EQ(GraphicSheetKey(6), "Graphics6");
    EXPECT_EQ(GraphicSheetKey(13), "Graphics13");
}

}  // namespace
