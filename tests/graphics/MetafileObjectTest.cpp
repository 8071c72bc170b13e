// Metafile pictures: the rectangle from the picture's frame, the record
// with its picture bytes (kept as read, also when they are no picture),
// playing into the rectangle, and the eight handles of the tracker: edges
// change the aspect, corners keep it, and an edge dragged across the
// opposite one stops at zero width.
#include "tests/graphics/FakeTrackerHost.h"
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicPageOffset.h"
#include "graphics/MetafileObject.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/elements/PageAnchor.h"
#include "platform/MulDiv.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/ui/PointerShapes.h"

#include <gtest/gtest.h>

using namespace graphictest;

namespace {

// A red picture with a blue bar across its top quarter, frame w x h 0.01 mm.
CEnhMetaFile RedPicture(int w = 5000, int h = 2500)
{
    CMetafileDC dc(QRect(0, 0, 200, 100));
    dc.FillSolidRect(CRect(0, 0, 200, 100), RGB(255, 0, 0));
    dc.FillSolidRect(CRect(0, 0, 200, 25), RGB(0, 0, 255));
    return CEnhMetaFile::FromBits(WriteEmf(dc.Recording(), CRect(0, 0, w, h), "test", CScreenReference{}));
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

int ReadFailure(const Bytes& bytes, CMetafileObject& object)
{
    CArchive ar = CArchive::ForReading(bytes);
    try {
        object.Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    return -1;
}

class MetafileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_chord = new CChord;
        m_chord->SetX(1000);
        m_staff.GetVoice(0)->InsertElement(m_chord);
    }
    CSpaceEnvironment m_space{160};
    CStaff m_staff{nullptr, true};
    CChord* m_chord = nullptr;
};

TEST_F(MetafileTest, PastedPictureTakesItsFrameAtTheAnchorPoint)
{
    auto* picture = new CMetafileObject(m_chord, RedPicture());
    m_chord->AddGraphic(picture);
    EXPECT_EQ(picture->GetWidth(), 1000);
    EXPECT_EQ(picture->GetAspect(), 32768);
    const CPoint a = picture->GetAnchorPoint(false);
    EXPECT_EQ(picture->GetRect(), CRect(a.x, a.y, a.x + 5000, a.y + 2500));
    EXPECT_EQ(picture->GetOrigin(), a);

    // The bounds leave room for the handles, three handle sizes around.
    const CRect bounds = picture->GetBoundsRect(PixelMapping());
    EXPECT_EQ(bounds, CRect(a.x - 12, a.y - 12, a.x + 5012, a.y + 2512));

    picture->Offset(160, -320);
    EXPECT_EQ(picture->GetPosition(), CPoint(32, -64));
}

TEST_F(MetafileTest, RecordKeepsThePictureBytesAndReadsBackIdentically)
{
    CMetafileObject object(nullptr, RedPicture());
    object.SetGeometry(CPoint(-8, 40), 1000, CMetafileObject::ZeroWidthAspect);
    const Bytes bytes = WriteObject(object);
    const Bytes& bits = object.GetBits();
    ASSERT_GT(bits.size(), 254u);
    // Base, position, width 1000, the marker aspect in its five-byte form,
    // the count in its three-byte form, the bits.
    const Bytes head = {0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0xE0, 0xF8, 0x28, 0x80, 0xE8, 0x03,
                        0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFE, uint8_t(bits.size()), uint8_t(bits.size() >> 8)};
    ASSERT_EQ(bytes.size(), head.size() + bits.size());
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + long(head.size()))), Hex(head));
    EXPECT_TRUE(std::equal(bits.begin(), bits.end(), bytes.begin() + long(head.size())));

    CMetafileObject read;
    ASSERT_EQ(ReadFailure(bytes, read), -1);
    EXPECT_TRUE(read.GetPicture().IsValid());
    EXPECT_EQ(Hex(WriteObject(read)), Hex(bytes));
    std::unique_ptr<CGraphicObject> copy(read.Clone());
    EXPECT_EQ(Hex(WriteObject(*copy)), Hex(bytes));
}

TEST_F(MetafileTest, DamagedOrMissingPictures)
{
    const Bytes base = {0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0xE0, 0x00, 0x00, 0x10, 0x00};
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
        bool picture;
    };
    const Case cases[] = {
        {"no bytes", Cat({base, {0x00}}), -1, false},
        {"bytes that are no metafile", Cat({base, {0x04, 'j', 'u', 'n', 'k'}}), -1, false},
        {"count beyond the bytes left", Cat({base, {0x05, 1, 2, 3}}), CArchiveException::badFormat, false},
        {"count near 2^32", Cat({base, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}}), CArchiveException::badFormat, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMetafileObject object;
        EXPECT_EQ(ReadFailure(c.bytes, object), c.cause);
        if (c.cause != -1)
            continue;
        EXPECT_EQ(object.GetPicture().IsValid(), c.picture);
        // Drawn it shows nothing; saved it keeps what it read.
        QImage image = QImage(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CImageDC dc(image);
            EXPECT_TRUE(object.Draw(dc, PixelMapping(), nullptr));
        }
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(Hex(WriteObject(object)), Hex(c.bytes));
    }
}

TEST_F(MetafileTest, PlaysIntoItsRectangleOrAtTheOverride)
{
    CMetafileObject object(nullptr, RedPicture());
    object.SetGeometry(CPoint(10, 20), 80, 32768);  // 400 x 200 document units at (50, 100)
    const CViewMapping tenth(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                             0, 0);  // ten document units to the pixel
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CImageDC dc(image);
        object.Draw(dc, tenth, nullptr);
        const CPoint override(500, 500);  // the picture's corner 500 further right and down
        object.Draw(dc, tenth, &override);
    }
    EXPECT_EQ(image.pixel(5, 10), qRgb(0, 0, 255));   // top quarter: blue
    EXPECT_EQ(image.pixel(44, 29), qRgb(255, 0, 0));  // bottom right inside
    EXPECT_EQ(image.pixel(45, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(60, 70), qRgb(255, 0, 0));  // the second one at (55, 60)
    EXPECT_EQ(image.pixel(54, 70), qRgb(255, 255, 255));
}

// The tracker: a picture at (100, 100) - (300, 200), one unit to the pixel.
class PictureTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_picture = std::make_unique<CMetafileObject>(nullptr, RedPicture());
        m_picture->SetRect(CRect(100, 100, 300, 200));
        m_tracker.reset(static_cast<CPictureTracker*>(m_picture->CreateTracker()));
    }
    void TearDown() override { SetGraphicPageOffset(CPoint(0, 0)); }

    // Presses handle n in the middle of its square and drags by (dx, dy).
    CRect DragHandle(int n, int dx, int dy)
    {
        m_tracker->Attach(m_picture.get());
        const CPoint at = m_tracker->GetHandlePoint(n) + m_tracker->GetHandleOffset(n);
        EXPECT_EQ(m_tracker->HitTest(at, m_host.m_mapping), n);
        EXPECT_TRUE(m_tracker->OnMouseDown(m_host, 0, at));
        m_tracker->OnMouseMove(m_host, 0, CPoint(at.x + dx, at.y + dy));
        return m_tracker->GetWorkingRect();
    }

    FakeHost m_host{PixelMapping(), 600, 400};
    std::unique_ptr<CMetafileObject> m_picture;
    std::unique_ptr<CPictureTracker> m_tracker;
};

TEST_F(PictureTrackerTest, HandlesSitOutsideTheRectangle)
{
    struct Case {
        int n;
        CPoint point;
        CSize offset;
    };
    const Case cases[] = {
        {1, {100, 100}, {-8, -8}}, {2, {200, 100}, {0, -8}}, {3, {300, 100}, {8, -8}}, {4, {300, 150}, {8, 0}},
        {5, {300, 200}, {8, 8}},   {6, {200, 200}, {0, 8}},  {7, {100, 200}, {-8, 8}}, {8, {100, 150}, {-8, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_tracker->GetHandlePoint(c.n), c.point) << c.n;
        EXPECT_EQ(m_tracker->GetHandleOffset(c.n), c.offset) << c.n;
        EXPECT_EQ(m_tracker->GetHandleCursor(c.n), pointer::Cross);
    }
}

TEST_F(PictureTrackerTest, EdgesChangeTheAspectCornersKeepIt)
{
    struct Case {
        const char* name;
        int handle;
        CSize move;
        CRect rect;
    };
    // A corner's point follows the mouse less twice the square's offset
    // (the grab offset as the trackers take it).
    const Case cases[] = {
        {"right edge wider", 4, {50, 30}, {100, 100, 350, 200}},
        {"top edge past the bottom", 2, {0, 300}, {100, 200, 300, 200}},
        {"bottom edge up", 6, {0, -40}, {100, 100, 300, 160}},
        {"corner 5 asking for a wider shape", 5, {200, 26}, {100, 100, 492, 296}},
        {"corner 5 asking for a taller shape", 5, {26, 116}, {100, 100, 516, 308}},
        {"corner 1 inwards", 1, {100, 0}, {116, 108, 300, 200}},
        {"corner 7 past the opposite edges", 7, {400, -400}, {300, 100, 300, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DragHandle(c.handle, c.move.cx, c.move.cy), c.rect);
        m_tracker->OnMouseUp(m_host, 0, CPoint(0, 0));
        m_picture->SetRect(CRect(100, 100, 300, 200));
    }
}

TEST_F(PictureTrackerTest, LeftEdgePastTheRightOneLeavesZeroWidthWithTheHeightInTheWidth)
{
    DragHandle(8, 300, 0);
    EXPECT_EQ(m_tracker->GetWorkingRect(), CRect(300, 100, 300, 200));
    EXPECT_EQ(m_tracker->GetWorkingAspect(), CMetafileObject::ZeroWidthAspect);
    EXPECT_TRUE(m_tracker->OnMouseUp(m_host, 0, CPoint(400, 150)));
    EXPECT_EQ(m_picture->GetAspect(), CMetafileObject::ZeroWidthAspect);
    EXPECT_EQ(m_picture->GetWidth(), MulDiv(100, 32, 160));  // the height, in units
    EXPECT_EQ(m_picture->GetRect(), CRect(300, 100, 300, 200));
    ASSERT_EQ(m_host.m_steps.size(), 1u);
    EXPECT_EQ(m_host.m_steps[0].name, "Vector graphic (metafile) Stretch/move");

    // With no width a corner changes only the height.
    EXPECT_EQ(DragHandle(5, 40, 40), CRect(300, 100, 300, 232));
}

TEST_F(PictureTrackerTest, PageLevelPictureIsEditedWhereItShows)
{
    CPageAnchor anchor;
    auto* picture = new CMetafileObject(nullptr, RedPicture());
    anchor.AddGraphic(picture);
    picture->SetRect(CRect(100, 100, 300, 200));
    SetGraphicPageOffset(CPoint(0, 1000));
    std::unique_ptr<CPictureTracker> tracker(static_cast<CPictureTracker*>(picture->CreateTracker()));
    EXPECT_EQ(tracker->GetWorkingRect(), CRect(100, 1100, 300, 1200));

    FakeHost host(CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom, CViewMapping::kUnitsPerInchAtFullZoom, 0, 1000),
                  600, 400);
    const CPoint inside = host.Device(CPoint(200, 1150));
    ASSERT_TRUE(tracker->OnMouseDown(host, 0, inside));
    tracker->OnMouseMove(host, 0, inside + CSize(50, 25));
    EXPECT_TRUE(tracker->OnMouseUp(host, 0, inside + CSize(50, 25)));
    EXPECT_EQ(picture->GetRect(), CRect(150, 125, 350, 225));
}

}  // namespace
