// The base record of every graphic object and the object list record:
// exact bytes, round trips, and what damaged lists do.
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"

#include <gtest/gtest.h>

using namespace graphictest;

namespace {

// The bytes fix the layout of the base record: one byte each for the horizontal reference, the
// vertical reference, the minimum distance and the visibility flags (0x3E), one byte for a small
// step, then the flags word with its low byte first, so 00 E0 is 0xE000.
TEST(GraphicRecord, NewObjectWritesTheDefaultBaseRecord)
{
    CPlainObject object;
    EXPECT_EQ(Hex(WriteObject(object)), "00 00 00 3E 00 00 E0");
}

TEST(GraphicRecord, BaseRecordRoundTripsEveryField)
{
    CPlainObject object;
    object.SetAttributes(CGraphicAttributes(1, 5, 8, 0x23));
    object.SetStep(-200);  // outside the one-byte coding
    object.SetFlags(0x5003);
    const Bytes bytes = WriteObject(object);
    // As sixteen bits -200 is 0xFF38. It goes out as the escape byte 80 and then 38 FF, low byte
    // first, where the step 0 took a single byte. The flags word 0x5003 follows as 03 50.
    EXPECT_EQ(Hex(bytes), "01 05 08 23 80 38 FF 03 50");

    CPlainObject read;
    CArchive ar = CArchive::ForReading(bytes);
    read.Serialize(ar);
    // Nothing left over shows that the reader takes as many bytes as the writer wrote, which a
    // list relies on to find its next object.
    EXPECT_EQ(ar.BytesLeft(), 0u);
    CGraphicAttributes attributes;
    read.GetAttributes(attributes);
    EXPECT_EQ(attributes, CGraphicAttributes(1, 5, 8, 0x23));
    EXPECT_EQ(read.GetStep(), -200);
    EXPECT_EQ(read.GetFlags(), 0x5003);
    // The low twelve bits of 0x5003 hold the anchor offset, 3; bit 0x1000 puts the object behind
    // the notes.
    EXPECT_EQ(read.GetAnchorOffset(), 3);
    EXPECT_TRUE(read.IsBehindNotes());
}

TEST(GraphicRecord, FlagsWordAccessorsKeepTheOtherBits)
{
    CPlainObject object;
    // The value is clamped, not cut to twelve bits: 5000 & 0xFFF would give 904. The top four bits
    // stay 0xE, as in a new object.
    object.SetAnchorOffset(5000);  // beyond the twelve bits
    EXPECT_EQ(object.GetAnchorOffset(), 4095);
    EXPECT_EQ(object.GetFlags(), 0xEFFF);
    // A negative offset becomes 0, so its sign bits cannot spill into the layer and page bits.
    object.SetAnchorOffset(-1);
    EXPECT_EQ(object.GetFlags(), 0xE000);
    object.SetBehindNotes(true);
    EXPECT_EQ(object.GetFlags(), 0xF000);
    EXPECT_EQ(object.GetLayer(), 1);
    object.SetBehindNotes(false);
    EXPECT_EQ(object.GetFlags(), 0xE000);
}

TEST(GraphicListRecord, EmptyListIsOneZeroByte)
{
    CGraphicObjectList list;
    EXPECT_EQ(Hex(WriteList(list)), "00");
}

TEST(GraphicListRecord, OneLineIsCountTypeAndRecord)
{
    CGraphicObjectList list;
    list.Add(new CPlainObject(graphicLine));
    // The list writes the type code 06 itself; the seven-byte base record after it does not hold
    // the type.
    EXPECT_EQ(Hex(WriteList(list)), "01 06 00 00 00 3E 00 00 E0");
}

TEST(GraphicListRecord, LoadingGivesEveryObjectTheOwnerAndKeepsOrder)
{
    CGraphicObjectList list;
    for (int type : {6, 9, 0}) {
        auto* object = new CPlainObject(type);
        // The step repeats the type, so objects that came back in another order would differ in
        // both values.
        object->SetStep(type);
        list.Add(object);
    }
    const Bytes bytes = WriteList(list);

    CChord owner;
    CGraphicObjectList read;
    CArchive ar = CArchive::ForReading(bytes);
    read.Serialize(ar, &owner, &MakePlainObject);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    ASSERT_EQ(read.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.GetAt(i)->GetType(), list.GetAt(i)->GetType());
        EXPECT_EQ(read.GetAt(i)->GetStep(), list.GetAt(i)->GetStep());
        // The bytes hold no owner; each object gets the one passed to Serialize.
        EXPECT_EQ(read.GetAt(i)->GetOwner(), &owner);
    }
    EXPECT_EQ(Hex(WriteList(read)), Hex(bytes));
}

TEST(GraphicListRecord, LoadReplacesWhatTheListHeld)
{
    CGraphicObjectList list;
    list.Add(new CPlainObject);
    list.Add(new CPlainObject);
    CArchive ar = CArchive::ForReading(Bytes{0x00});
    list.Serialize(ar, nullptr, &MakePlainObject);
    EXPECT_TRUE(list.IsEmpty());
}

// Every damaged list raises the archive's error and leaves the list as it
// was; none of the objects made before the damage stays behind (the leak
// checker of the sanitizer build sees them otherwise).
TEST(GraphicListRecord, DamagedListsRaiseTheArchiveErrorAndChangeNothing)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool endOfData;  // else bad format
    };
    // In "count beyond the bytes" two objects need at least 16 bytes, type and shortest record
    // each, but only 8 follow the count, and this is expected as bad format. In "record cut short"
    // the step 80 01 00 takes three bytes and leaves one for the two-byte flags word, so the data
    // ends inside the record.
    const Case cases[] = {
        {"type 16", {0x01, 0x10, 0, 0, 0, 0x3E, 0, 0, 0xE0}, false},
        {"type 255", {0x01, 0xFF, 0, 0, 0, 0x3E, 0, 0, 0xE0}, false},
        {"second object of type 16", {0x02, 0x06, 0, 0, 0, 0x3E, 0, 0, 0xE0, 0x10, 0, 0, 0, 0x3E, 0, 0, 0xE0}, false},
        {"count beyond the bytes", {0x02, 0x06, 0, 0, 0, 0x3E, 0, 0, 0xE0}, false},
        {"huge count", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x06}, false},
        {"record cut short", {0x01, 0x06, 0, 0, 0, 0x3E, 0x80, 0x01, 0x00, 0x00}, true},
        {"missing count", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicObjectList list;
        // The pointer is remembered, so that a new object with equal contents in its place would
        // be noticed too.
        CPlainObject* kept = new CPlainObject;
        list.Add(kept);
        CArchive ar = CArchive::ForReading(c.bytes);
        try {
            list.Serialize(ar, nullptr, &MakePlainObject);
            // Without this line a read that raises nothing would pass over the check of the cause.
            ADD_FAILURE() << "read without error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), c.endOfData ? CArchiveException::endOfFile : CArchiveException::badFormat);
        }
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetAt(0), kept);
    }
}

TEST(GraphicFactory, MakesObjectsOfTheirOwnKindAndNoneOutsideTheKinds)
{
    for (int type : {-1, 16, 255})
        EXPECT_EQ(CreateGraphicObject(type), nullptr) << type;
    for (int type = 0; type < GraphicTypeCount; ++type) {
        std::unique_ptr<CGraphicObject> object(CreateGraphicObject(type));
        // A kind for which the factory answers null is passed over and does not fail the test.
        if (!object)
            continue;
        EXPECT_EQ(object->GetType(), type);
        EXPECT_EQ(object->GetOwner(), nullptr) << type;
        // A new rectangle is no ellipse: every kind shows its own name and icon.
        EXPECT_EQ(object->GetTypeName(), GetGraphicTypeName(type)) << type;
        EXPECT_EQ(object->GetIconIndex(), GetGraphicIconIndex(type)) << type;
    }
}

TEST(GraphicFactory, ScoreListWhoseObjectRecordIsCutShortIsRefused)
{
    // A line with its base record only.
    const Bytes bytes = {0x01, 0x06, 0, 0, 0, 0x3E, 0, 0, 0xE0};
    CGraphicObjectList list;
    CArchive ar = CArchive::ForReading(bytes);
    try {
        // With no maker given, the list makes the real kinds. These are the bytes a plain object
        // of type 6 writes, but a real line reads on after the base record and meets the end of
        // the data.
        list.Serialize(ar, nullptr);
        ADD_FAILURE() << "read without error";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    EXPECT_TRUE(list.IsEmpty());

    // The list must still be usable after the failed load, so the same one reads an empty record
    // next.
    CArchive empty = CArchive::ForReading(Bytes{0x00});
    list.Serialize(empty, nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(GraphicFactory, NamesAndIconsOfTheKinds)
{
    EXPECT_EQ(GetGraphicTypeName(graphicGroup), "Group");
    EXPECT_EQ(GetGraphicTypeName(graphicLine), "Line");
    EXPECT_EQ(GetGraphicTypeName(graphicTupletBracket), "Bracket for triplets etc.");
    EXPECT_EQ(GetGraphicTypeName(graphicRectangle), "Rectangle");
    EXPECT_EQ(GetGraphicTypeName(graphicRectangle, true), "ellipse");
    // A code outside the kinds gives an empty name here and the icon index -1 below.
    EXPECT_EQ(GetGraphicTypeName(16), "");
    EXPECT_EQ(GetGraphicIconIndex(graphicRectangle), 2);
    EXPECT_EQ(GetGraphicIconIndex(graphicRectangle, true), 3);
    EXPECT_EQ(GetGraphicIconIndex(graphicTrillLine), 16);
    EXPECT_EQ(GetGraphicIconIndex(-1), -1);
    // Every kind has a name of its own.
    for (int a = 0; a < GraphicTypeCount; ++a) {
        EXPECT_FALSE(GetGraphicTypeName(a).empty()) << a;
        // Starting at a + 1 compares each pair once and no kind with itself.
        for (int b = a + 1; b < GraphicTypeCount; ++b)
            EXPECT_NE(GetGraphicTypeNameId(a), GetGraphicTypeNameId(b));
    }
}

TEST(GraphicList, CloneCopiesEachObjectInOrder)
{
    CChord owner, other;
    CGraphicObjectList list;
    for (int type : {3, 6}) {
        auto* object = new CPlainObject(type, &owner);
        // The flags become 0xE003 and 0xE006, so copies in the wrong order would show.
        object->SetFlags(uint16_t(0xE000 | type));
        list.Add(object);
    }
    std::unique_ptr<CGraphicObjectList> clone(list.Clone());
    ASSERT_EQ(clone->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(clone->GetAt(i), list.GetAt(i));
        EXPECT_EQ(clone->GetAt(i)->GetType(), list.GetAt(i)->GetType());
        EXPECT_EQ(clone->GetAt(i)->GetFlags(), list.GetAt(i)->GetFlags());
        EXPECT_EQ(clone->GetAt(i)->GetOwner(), &owner);
    }
    // Clone keeps the owner of the objects, while CloneFor hangs the copies on the chord it is
    // given.
    std::unique_ptr<CGraphicObjectList> moved(list.CloneFor(&other));
    EXPECT_EQ(moved->GetAt(1)->GetOwner(), &other);
}

TEST(GraphicList, InsertRemoveAndIndex)
{
    CGraphicObjectList list;
    auto* a = new CPlainObject;
    auto* b = new CPlainObject;
    auto* c = new CPlainObject;
    EXPECT_EQ(list.InsertAt(-1, a), 0);
    // An index past the end appends: 5 in a list of one gives 1. Inserting b at 1 then pushes c to
    // 2.
    EXPECT_EQ(list.InsertAt(5, c), 1);
    EXPECT_EQ(list.InsertAt(1, b), 1);
    EXPECT_EQ(list.IndexOf(c), 2);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_TRUE(list.Remove(b));
    EXPECT_FALSE(list.Remove(b));
    EXPECT_EQ(list.RemoveAt(7), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    // Remove hands the object back without deleting it, so b is the test's to delete, while a and
    // c stay with the list.
    delete b;
}

}  // namespace
