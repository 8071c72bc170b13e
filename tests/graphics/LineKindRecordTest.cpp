// The records of the line-like kinds in the score format: what a default
// object writes after its base record, that every field survives a write,
// a read through the score's factory and a clone, and that damaged records
// load or are refused without harm.
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "graphics/WavyLineObject.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace graphictest;

namespace {

// The record after the seven bytes of the base record.
std::string OwnRecord(CGraphicObject& object)
{
    Bytes bytes = WriteObject(object);
    EXPECT_GE(bytes.size(), 7u);
    // The EXPECT above does not stop the function, and ASSERT cannot be used in one that returns a
    // value. The count is therefore limited: an object that wrote only 5 bytes leaves none,
    // instead of erasing past the end.
    bytes.erase(bytes.begin(), bytes.begin() + std::min<size_t>(7, bytes.size()));
    return Hex(bytes);
}

std::unique_ptr<CGraphicObject> ReadOne(const Bytes& list)
{
    CGraphicObjectList objects;
    CArchive ar = CArchive::ForReading(list);
    objects.Serialize(ar, nullptr);
    EXPECT_EQ(objects.GetCount(), 1);
    // RemoveAt takes the object out of the list, which dies at the end of this function, so the
    // returned pointer is its one owner.
    return std::unique_ptr<CGraphicObject>(objects.RemoveAt(0));
}

TEST(LineKindRecords, AListOfOneDefaultLine)
{
    CGraphicObjectList list;
    list.Add(CreateGraphicObject(graphicLine));
    EXPECT_EQ(Hex(WriteList(list)), "01 06 00 00 00 3E 00 00 E0 F0 80 80 FF 30 C0 00 01");
}

TEST(LineKindRecords, EachKindsDefaultRecordAfterTheBase)
{
    struct Case {
        int type;
        const char* record;
    };
    const Case cases[] = {
        {graphicLine, "F0 80 80 FF 30 C0 00 01"},
        // The line's record, shape 0, filled, white.
        {graphicRectangle, "F0 80 80 FF 30 C0 00 01 00 01 0F"},
        // The factory's triangle waits for its record: three corners at 0.
        {graphicPolygon, "03 00 00 00 00 00 00 01 01 0F 00"},
        {graphicWavyLine, "A0 10 10 10 00 01 20 01"},
        {graphicSlur, "F0 00 40 A0 C0 A0 10 00 00 00 06 00 64"},
        {graphicStaveLines, "00 10 80 80 FF 00 02"},
        {graphicHairpin, "00 80 80 00 10 80 80 00 00 01 20"},
        {graphicRepeatBox, "00 80 80 00 80 60 FF 00 03 01"},
        {graphicTupletBracket, "00 00 10 00 00 01 00 03"},
        {graphicTrillLine, "00 80 80 00 80 80 FF 00 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetGraphicTypeName(c.type));
        std::unique_ptr<CGraphicObject> object(CreateGraphicObject(c.type));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(OwnRecord(*object), c.record);
        // The base record of a new object.
        EXPECT_EQ(Hex(WriteObject(*object)).substr(0, 20), "00 00 00 3E 00 00 E0");
    }
}

// Objects with every field away from its default.
std::vector<std::function<CGraphicObject*()>> ChangedObjects()
{
    // Fills what the base record holds and is applied last by each maker. No anchor offset is set
    // separately: the 5 at the end of 0x9005 is the offset that the round trip reads back.
    auto base = [](CGraphicObject* o) {
        o->SetAttributes(CGraphicAttributes(1, 4, 3, 0x23));
        o->SetFlags(0x9005);
        o->SetStep(-3);
        return o;
    };
    // Fields shared by the kinds derived from CLineObject; their makers add their own on top.
    // 70000 does not fit in 16 bits, so a coordinate cut to that size would not survive.
    auto lineFields = [](CLineObject* o) {
        o->SetStart(CPoint(-300, 200));
        o->SetEnd(CPoint(70000, -5));
        o->SetWidth(4);
        o->SetColor(RGB(1, 2, 3));
    };
    // The captures copy base and lineFields into the functions that use them. These are called
    // after this one has returned, so capturing by reference would leave them with dead locals.
    return {
        [=] {
            auto* o = new CLineObject;
            lineFields(o);
            return base(o);
        },
        [=] {
            auto* o = new CRectangleObject(nullptr, 40);
            lineFields(o);
            o->SetFilled(false);
            o->SetFillColor(RGB(0, 0, 255));
            return base(o);
        },
        [=] {
            auto* o = new CWavyLineObject;
            lineFields(o);
            o->SetWavelength(200);
            o->SetKeepWaveShape(false);
            return base(o);
        },
        [=] {
            auto* o = new CTupletBracketObject;
            lineFields(o);
            o->SetPlacement(2);
            o->SetNumber(15);
            return base(o);
        },
        [=] {
            auto* o = new CHairpinObject(nullptr, true);
            lineFields(o);
            o->SetOpening(96);
            return base(o);
        },
        [=] {
            auto* o = new CSlurObject;
            // Gives four different points, from (-150, 0) to (150, -120000), so swapped points or
            // coordinates show up.
            for (int i = 0; i < 4; ++i)
                o->SetPoint(i, CPoint(i * 100 - 150, -i * 40000));
            o->SetEndThickness(2);
            o->SetMiddleThickness(255);
            o->SetDashSpace(16);
            // The percentage and a flag bit share this number: 128 + 25 = 153. Both must come
            // back, so the whole value has to be stored.
            o->SetDashFlags(0x80 | 25);
            o->SetColor(RGB(128, 0, 0));
            return base(o);
        },
        [=] {
            auto* o = new CPolygonObject(nullptr, 0);
            // Five corners on an object made with none: the reader must take the count from the
            // record, not from the three corners of the factory's polygon.
            o->SetCorners({{1, 2}, {-300, 4}, {5, 70000}, {0, -1}, {8, 8}});
            o->SetFilled(false);
            o->SetFillColor(RGB(10, 20, 30));
            o->SetWidth(0);
            o->SetColor(RGB(255, 0, 0));
            return base(o);
        },
        [=] {
            auto* o = new CTrillLineObject;
            o->SetLeftOffset(-20);
            o->SetRightOffset(300);
            o->SetHeight(-40000);
            o->SetColor(RGB(0, 128, 0));
            o->SetTrillSign(false);
            return base(o);
        },
        [=] {
            auto* o = new CStaveLinesObject;
            o->SetRightOffset(-7);
            o->GetLineSet().SetLine(5, CStaffLineSet::dotted);
            o->GetLineSet().SetLine(0, CStaffLineSet::noLine);
            o->SetColor(RGB(9, 9, 9));
            return base(o);
        },
        [=] {
            auto* o = new CRepeatBoxObject;
            o->SetHeight(256);
            o->SetLeftClosed(false);
            o->SetBroken(true);
            o->SetOpenUpward(true);
            o->SetIndividually(true);
            o->SetNumbers(2, 15);
            return base(o);
        },
    };
}

TEST(LineKindRecords, EveryFieldSurvivesTheFileAndTheClone)
{
    for (const auto& make : ChangedObjects()) {
        std::unique_ptr<CGraphicObject> object(make());
        SCOPED_TRACE(object->GetTypeName());
        CGraphicObjectList list;
        // The list gets a clone, as the original already belongs to the unique_ptr. What is
        // written and read below has therefore been through Clone, and a written field that it
        // dropped would show.
        list.Add(object->Clone());
        // The list writes two bytes ahead of its only object that WriteObject does not; the
        // comparison skips them.
        const Bytes written = WriteList(list);
        // The clone wrote what the original writes.
        EXPECT_EQ(Hex(Bytes(written.begin() + 2, written.end())), Hex(WriteObject(*object)));
        std::unique_ptr<CGraphicObject> read = ReadOne(written);
        ASSERT_EQ(read->GetType(), object->GetType());
        EXPECT_EQ(Hex(WriteObject(*read)), Hex(WriteObject(*object)));
        // Asked directly on the read object, because comparing bytes covers only what is written.
        EXPECT_EQ(read->GetFlags(), 0x9005);
        EXPECT_EQ(read->GetAnchorOffset(), 5);
        EXPECT_EQ(read->GetStep(), -3);
    }
}

TEST(LineKindRecords, AClonedObjectKeepsItsOwner)
{
    // Declared before the objects so that it outlives them. They point to it as their owner but
    // are not added to it, so the unique_ptrs alone delete them.
    CChord chord;
    for (const auto& make : ChangedObjects()) {
        std::unique_ptr<CGraphicObject> object(make());
        object->SetOwner(&chord);
        std::unique_ptr<CGraphicObject> clone(object->Clone());
        EXPECT_EQ(clone->GetOwner(), &chord) << object->GetTypeName();
    }
}

// Damaged records: a corner count the stream cannot hold is refused before
// anything is allocated; a stored wavelength of 0 loads, draws and stays.
TEST(LineKindRecords, DamagedPolygonCountsAreRefusedAndWavelengthZeroLoads)
{
    struct Case {
        const char* name;
        Bytes list;
        bool refused;
    };
    // In the second case nine corners of two coordinates need at least 18 bytes, and only four
    // follow. The lists that load are also compared with what is written back, so their bytes must
    // be in the form the writer uses.
    const Case cases[] = {
        {"count near 2^32", {0x01, 0x07, 0, 0, 0, 0x3E, 0, 0, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, true},
        {"count beyond the bytes", {0x01, 0x07, 0, 0, 0, 0x3E, 0, 0, 0xE0, 0x09, 0, 0, 0, 0}, true},
        {"no corners", {0x01, 0x07, 0, 0, 0, 0x3E, 0, 0, 0xE0, 0x00, 0x01, 0x01, 0x0F, 0x00}, false},
        {"wavelength 0",
         {0x01, 0x08, 0, 0, 0, 0x3E, 0, 0, 0xE0, 0xA0, 0x10, 0x10, 0x10, 0x00, 0x01, 0x00, 0x01},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicObjectList list;
        CArchive ar = CArchive::ForReading(c.list);
        bool refused = false;
        try {
            list.Serialize(ar, nullptr);
        } catch (const CArchiveException& e) {
            refused = true;
            EXPECT_EQ(e.GetCause(), CArchiveException::badFormat);
        }
        // Compared after the try, so the test fails both when a bad count is let through and when
        // a loadable record is refused.
        EXPECT_EQ(refused, c.refused);
        if (refused)
            continue;
        ASSERT_EQ(list.GetCount(), 1);
        // A wavelength of 0 is drawn as 1 but must be written back as 0: the replacement belongs
        // to drawing and may not reach the stored value.
        EXPECT_EQ(Hex(WriteList(list)), Hex(c.list));
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        CImageDC dc(image);
        // The object hangs on no note, so the place to draw it is passed in. Draw's result is
        // checked, not the pixels.
        const CPoint at(100, 100);
        EXPECT_TRUE(list.GetAt(0)->Draw(dc, PixelMapping(), &at));
    }
}

}  // namespace
