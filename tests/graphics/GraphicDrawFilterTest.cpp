// Layered drawing of an object list: the layer, page and stem-and-voice
// filters, and which page numbers each page bit shows an object on.
#include "tests/graphics/GraphicTestSupport.h"

#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "platform/dc/DC.h"

#include <gtest/gtest.h>

using namespace graphictest;

namespace {

// Bit 0x2000 stands for page 1, 0x4000 for the odd pages from 3 on and 0x8000 for the even pages,
// and set bits add up: 0x6000 gives 1, 3, 5 and 7. With no bit set the object shows on none of the
// pages tried.
TEST(GraphicPages, PageBitsSelectThePages)
{
    struct Case {
        uint16_t flags;
        std::vector<int> shown;  // among pages 1 ... 8
    };
    const Case cases[] = {
        {0x2000, {1}},
        {0x4000, {3, 5, 7}},
        {0x8000, {2, 4, 6, 8}},
        {0xE000, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0x6000, {1, 3, 5, 7}},
        {0x0000, {}},
    };
    for (const Case& c : cases) {
        CPlainObject object;
        object.SetFlags(c.flags);
        std::vector<int> shown;
        for (int page = 1; page <= 8; ++page)
            if (object.IsVisibleOnPage(page))
                shown.push_back(page);
        EXPECT_EQ(shown, c.shown) << std::hex << c.flags;
    }
}

// Each object writes its name to the shared m_log when it is drawn, so the log tells both which
// objects passed the filters and in what order.
class GraphicDrawTest : public ::testing::Test {
protected:
    // Adds an object named name with the flags word and visibility bits.
    CPlainObject* Add(const char* name, uint16_t flags, uint8_t visibility = 0x3E, CVoiceItem* owner = nullptr)
    {
        auto* object = new CPlainObject(6, owner);
        object->m_name = name;
        object->m_pLog = &m_log;
        object->SetFlags(flags);
        // In the visibility byte 0x02 and 0x04 admit stem up and stem down, while 0x08, 0x10 and
        // 0x20 admit the upper, main and lower voice. The default 0x3E sets all five, so the stem
        // filter drops nothing unless a test narrows it.
        object->SetAttributes(CGraphicAttributes(0, 0, 0, visibility));
        m_list.Add(object);
        return object;
    }
    std::vector<std::string> DrawLayer(int layer, int page, int stemFilter, const CPoint* override = nullptr)
    {
        m_log.clear();
        // Draw must return the length of the list, not the number of objects drawn, so this holds
        // even when a filter leaves some out.
        EXPECT_EQ(m_list.Draw(m_dc, m_mapping, layer, override, page, stemFilter), m_list.GetCount());
        return m_log;
    }

    CDC m_dc;
    CViewMapping m_mapping = PixelMapping();
    CGraphicObjectList m_list;
    std::vector<std::string> m_log;
};

// 0xF000 differs from 0xE000 only in bit 0x1000, which puts an object behind the notes. The two
// sorts are added alternately, so a pass has to pick out its own and still keep their order.
TEST_F(GraphicDrawTest, EachPassDrawsItsLayerInListOrder)
{
    Add("front1", 0xE000);
    Add("behind1", 0xF000);
    Add("front2", 0xE000);
    Add("behind2", 0xF000);
    using V = std::vector<std::string>;
    EXPECT_EQ(DrawLayer(CGraphicObjectList::LayerBehind, CGraphicObjectList::AnyPage, 0), (V{"behind1", "behind2"}));
    EXPECT_EQ(DrawLayer(CGraphicObjectList::LayerFront, CGraphicObjectList::AnyPage, 0), (V{"front1", "front2"}));
}

TEST_F(GraphicDrawTest, PageFilterAndAnyPage)
{
    Add("first", 0x2000);
    Add("odd", 0x4000);
    Add("even", 0x8000);
    Add("none", 0x0000);
    using V = std::vector<std::string>;
    EXPECT_EQ(DrawLayer(0, 1, 0), (V{"first"}));
    EXPECT_EQ(DrawLayer(0, 2, 0), (V{"even"}));
    EXPECT_EQ(DrawLayer(0, 3, 0), (V{"odd"}));
    EXPECT_EQ(DrawLayer(0, CGraphicObjectList::AnyPage, 0), (V{"first", "odd", "even", "none"}));
}

TEST_F(GraphicDrawTest, OverrideGoesOnlyToTheUnfilteredPass)
{
    // With every visibility bit set the object is drawn in the +1 pass too, so the flag can go
    // from true back to false.
    CPlainObject* object = Add("a", 0xE000, 0x3E);
    const CPoint at(100, 200);
    DrawLayer(0, CGraphicObjectList::AnyPage, 0, &at);
    EXPECT_TRUE(object->m_bLastOverride);
    DrawLayer(0, CGraphicObjectList::AnyPage, +1, &at);
    EXPECT_FALSE(object->m_bLastOverride);
}

// The chord's passes: +1 for stem up, -1 for stem down, with the stem mode
// of the owner's voice deciding upper, main or lower voice.
TEST_F(GraphicDrawTest, StemAndVoiceFilterOnARealChord)
{
    CSpaceEnvironment environment;
    CStaff staff(nullptr, false);
    CVoice& voice = *staff.GetVoice(0);
    auto* chord = new CChordWithGraphics;
    voice.InsertElement(chord);

    Add("up-lower", 0xE000, 0x22, chord);      // stems up, lower voice
    Add("everywhere", 0xE000, 0x3E, chord);
    Add("down-any", 0xE000, 0x3C, chord);      // stems down, every voice
    Add("main-only", 0xE000, 0x16, chord);     // both stems, main voice

    using V = std::vector<std::string>;
    struct Case {
        int stemMode;
        int filter;
        V drawn;
    };
    // A filtered pass needs both the stem bit and the voice bit. Mode 0 with filter +1 asks for
    // 0x02 and 0x10: 0x3E and 0x16 have both, 0x22 lacks 0x10 and 0x3C lacks 0x02. Filter 0 checks
    // neither.
    const Case cases[] = {
        {-1, -1, {"everywhere", "down-any"}},
        {-1, +1, {"up-lower", "everywhere"}},
        {0, +1, {"everywhere", "main-only"}},
        {0, -1, {"everywhere", "down-any", "main-only"}},
        {1, -1, {"everywhere", "down-any"}},
        {1, 0, {"up-lower", "everywhere", "down-any", "main-only"}},
    };
    for (const Case& c : cases) {
        voice.SetStemMode(c.stemMode);
        EXPECT_EQ(DrawLayer(0, CGraphicObjectList::AnyPage, c.filter), c.drawn)
            << "mode " << c.stemMode << " filter " << c.filter;
    }
    // The fixture's list outlives the local staff, so the objects that name the chord as their
    // owner are deleted while it still exists.
    m_list.DeleteAll();
}

// Both objects admit stem up; only the voice bit differs, 0x10 against 0x20, so that bit alone
// decides which one is drawn.
TEST_F(GraphicDrawTest, UnownedObjectCountsAsMainVoice)
{
    Add("main", 0xE000, 0x12);
    Add("lower", 0xE000, 0x22);
    EXPECT_EQ(DrawLayer(0, CGraphicObjectList::AnyPage, +1), (std::vector<std::string>{"main"}));
}

}  // namespace
