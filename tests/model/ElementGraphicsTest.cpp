// The graphic objects a note or rest carries: stepping through them, giving
// a group's members back to the element, letting every object follow the
// notes, and moving chord-name roots when the notes are transposed.
#include "graphics/GroupObject.h"
#include "graphics/TransposingObject.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "tests/graphics/GraphicTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace graphictest;

namespace {

CPlainObject* Named(const char* name)
{
    auto* object = new CPlainObject;
    object->m_name = name;
    return object;
}

std::string Names(const CDurationItem& element)
{
    std::string s;
    for (int i = 0; CGraphicObject* object = element.GetGraphicAt(i); ++i) {
        if (!s.empty())
            s += ' ';
        auto* plain = dynamic_cast<CPlainObject*>(object);
        s += plain ? plain->m_name : object->IsGroup() ? "G" : "?";
    }
    return s;
}

TEST(ElementGraphics, AdjacentObjectForwardAndBackward)
{
    CChord chord;
    int count = -1;
    EXPECT_EQ(chord.GetAdjacentGraphic(nullptr, true, &count), nullptr);
    EXPECT_EQ(count, 0);

    CPlainObject* a = Named("a");
    CPlainObject* b = Named("b");
    CPlainObject* c = Named("c");
    for (CPlainObject* o : {a, b, c})
        chord.AddGraphic(o);
    CPlainObject stranger;
    struct Case {
        const CGraphicObject* from;
        bool forward;
        const CGraphicObject* neighbour;
    };
    const Case cases[] = {
        {nullptr, true, a}, {nullptr, false, c}, {a, true, b}, {b, true, c}, {c, true, nullptr},
        {c, false, b},      {a, false, nullptr}, {&stranger, true, nullptr},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(chord.GetAdjacentGraphic(k.from, k.forward, &count), k.neighbour);
        EXPECT_EQ(count, 3);
    }
}

TEST(ElementGraphics, UngroupingPutsTheFirstMemberInTheGroupsPlaceAndTheOthersLast)
{
    CRest rest;
    rest.AddGraphic(Named("a"));
    auto* group = new CGroupObject;
    for (const char* n : {"x", "y", "z"})
        group->AddMember(Named(n));
    rest.AddGraphic(group);
    rest.AddGraphic(Named("b"));
    rest.AddGraphic(Named("c"));

    EXPECT_TRUE(group->Ungroup());  // the group is gone now
    EXPECT_EQ(Names(rest), "a x b c y z");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rest.GetGraphicAt(i)->GetOwner(), &rest);

    // Not attached, or not a group: nothing changes.
    CGroupObject loose;
    EXPECT_FALSE(loose.Ungroup());
    EXPECT_FALSE(rest.UngroupGraphic(&loose));
    EXPECT_FALSE(rest.UngroupGraphic(rest.GetGraphicAt(0)));
    EXPECT_EQ(Names(rest), "a x b c y z");

    // An empty group leaves nothing; the list goes with the last object.
    CChord chord;
    auto* empty = new CGroupObject;
    chord.AddGraphic(empty);
    EXPECT_TRUE(chord.UngroupGraphic(empty));
    EXPECT_EQ(chord.GetGraphics(), nullptr);
}

class CAdaptingObject : public CPlainObject {
public:
    void AdaptToNotes() override { ++adapted; }
    int adapted = 0;
};

TEST(ElementGraphics, UpdateGraphicsLetsEveryObjectAdapt)
{
    CChord chord;
    chord.UpdateGraphics();  // no list: nothing to do
    auto* first = new CAdaptingObject;
    auto* second = new CAdaptingObject;
    chord.AddGraphic(first);
    chord.AddGraphic(second);
    chord.UpdateGraphics();
    EXPECT_EQ(first->adapted, 1);
    EXPECT_EQ(second->adapted, 1);
}

TEST(ElementGraphics, TransposingMovesChordNameRootsAroundTheCircleOfFifths)
{
    struct Case {
        int root;
        int semitones;
        int moved;
    };
    // Roots are fifths from C: 0 C, 2 D, 7 C sharp, -4 A flat, 1 G.
    const Case cases[] = {{0, 2, 2}, {7, 1, 2}, {-4, -1, 1}, {0, -1, 5}, {0, 12, 0}, {3, 0, 3}, {100, 0, 4}};
    for (const Case& c : cases) {
        CChord chord;
        auto* name = new CTransposingObject;
        name->SetChromatic(true);
        name->SetStep(c.root);
        chord.AddGraphic(name);
        auto* plain = new CPlainObject;
        plain->SetStep(c.root);
        chord.AddGraphic(plain);
        // A group steps its transposing member.
        auto* group = new CGroupObject;
        auto* grouped = new CTransposingObject;
        grouped->SetStep(c.root);
        group->AddMember(grouped);
        chord.AddGraphic(group);

        chord.TransposeChordNames(c.semitones);
        EXPECT_EQ(name->GetStep(), c.moved) << c.root << " + " << c.semitones;
        EXPECT_EQ(grouped->GetStep(), c.moved);
        EXPECT_EQ(plain->GetStep(), c.root);
    }
}

}  // namespace
