// Stacking order among the objects of one layer: the index search and the
// swaps, on a list of its own and through the objects of a chord's list.
#include "tests/graphics/GraphicTestSupport.h"

#include <gtest/gtest.h>

using namespace graphictest;

namespace {

class GraphicStackingTest : public ::testing::Test {
protected:
    // "F" in front of the notes, "B" behind them, one letter per object.
    void Build(const std::string& layers)
    {
        // Appends to whatever the list holds and starts the names at A again, so a second call
        // needs an emptied list.
        for (size_t i = 0; i < layers.size(); ++i) {
            auto* object = new CPlainObject(6, &m_chord);
            object->m_name = std::string(1, char('A' + i));
            object->SetBehindNotes(layers[i] == 'B');
            m_list.Add(object);
        }
        // The objects look for their neighbours in their owner's list, so the chord must hold this
        // list before an index or a move is asked for.
        m_chord.SetGraphics(&m_list);
    }
    CPlainObject* Object(char name) const
    {
        for (CGraphicObject* object : m_list.GetObjects())
            if (static_cast<CPlainObject*>(object)->m_name[0] == name)
                return static_cast<CPlainObject*>(object);
        // The callers use the result at once, so the letter must be one that Build has made.
        return nullptr;
    }
    std::string Order() const
    {
        std::string s;
        for (CGraphicObject* object : m_list.GetObjects())
            s += static_cast<CPlainObject*>(object)->m_name;
        return s;
    }

    // Declared before the list and so destroyed after it: the objects do not outlive their owner.
    CChordWithGraphics m_chord;
    CGraphicObjectList m_list;
};

TEST_F(GraphicStackingTest, IndexSearchSkipsTheOtherLayer)
{
    Build("FBF");
    struct Case {
        char object;
        int code;
        int index;
    };
    // 1 and -1 ask for the next and the previous object of the same layer, 2 and -2 for the last
    // and the first. In FBF the next after A is C at index 2, past B. Where there is no such
    // neighbour, or the code is 0 or 7, the object's own index comes back.
    const Case cases[] = {
        {'A', 1, 2}, {'C', 1, 2}, {'A', -1, 0}, {'C', -1, 0}, {'A', 2, 2}, {'A', -2, 0},
        {'B', 1, 1}, {'B', -1, 1}, {'B', 2, 1}, {'B', -2, 1}, {'C', 0, 2}, {'A', 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Object(c.object)->IndexInOwnerList(c.code), c.index) << c.object << " code " << c.code;
        EXPECT_EQ(m_list.FindInLayer(m_list.IndexOf(Object(c.object)), c.code), c.index);
    }
    EXPECT_FALSE(Object('A')->IsInFront());
    EXPECT_TRUE(Object('A')->IsAtBack());
    EXPECT_TRUE(Object('C')->IsInFront());
    EXPECT_FALSE(Object('C')->IsAtBack());
    // B is alone in its layer, so it is in front and at the back at once.
    EXPECT_TRUE(Object('B')->IsInFront());
    EXPECT_TRUE(Object('B')->IsAtBack());
}

TEST_F(GraphicStackingTest, MovesAreSwapsWithinTheLayer)
{
    struct Case {
        const char* layers;
        char object;
        bool (CGraphicObject::*move)();
        bool moved;
        const char* order;
    };
    // Two objects trade places and the rest stay: A to the front of ABC gives CBA, not BCA. In
    // BFFB, A swaps with D, the next one of its layer, over B and C. An object already at the end
    // it is sent to answers false and keeps its place.
    const Case cases[] = {
        {"FBF", 'A', &CGraphicObject::MoveForward, true, "CBA"},
        {"FFF", 'A', &CGraphicObject::MoveToFront, true, "CBA"},
        {"FFF", 'A', &CGraphicObject::MoveForward, true, "BAC"},
        {"FFF", 'C', &CGraphicObject::MoveToBack, true, "CBA"},
        {"FFF", 'B', &CGraphicObject::MoveBackward, true, "BAC"},
        {"FFF", 'C', &CGraphicObject::MoveForward, false, "ABC"},
        {"FFF", 'C', &CGraphicObject::MoveToFront, false, "ABC"},
        {"FFF", 'A', &CGraphicObject::MoveBackward, false, "ABC"},
        {"FBF", 'B', &CGraphicObject::MoveToFront, false, "ABC"},
        {"BFFB", 'A', &CGraphicObject::MoveForward, true, "DBCA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layers) + " " + c.object + " -> " + c.order);
        m_list.DeleteAll();
        Build(c.layers);
        EXPECT_EQ((Object(c.object)->*c.move)(), c.moved);
        EXPECT_EQ(Order(), c.order);
    }
}

TEST(GraphicStacking, ObjectOutsideAnyListCannotMove)
{
    CChordWithGraphics chord;  // no list
    CPlainObject attachedNowhere(6, &chord);
    CPlainObject unowned;
    for (CPlainObject* object : {&attachedNowhere, &unowned}) {
        // An owner without a list and no owner at all both give -1, which the front test and the
        // moves must take as having no place to move from.
        EXPECT_EQ(object->IndexInOwnerList(2), -1);
        EXPECT_FALSE(object->IsInFront());
        EXPECT_FALSE(object->MoveToFront());
        EXPECT_FALSE(object->MoveBackward());
    }
    // In a list, but not in its owner's.
    CGraphicObjectList list;
    chord.SetGraphics(&list);
    EXPECT_FALSE(attachedNowhere.MoveToBack());
    // The list is destroyed before the chord, so the chord lets go of it here.
    chord.SetGraphics(nullptr);
}

}  // namespace
