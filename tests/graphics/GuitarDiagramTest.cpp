// Guitar diagrams: the default grid and its rectangle, the record with the
// packed finger values, where strings, frets, nut, circles and dots are
// drawn in both views, bounds that cover everything drawn, words asking
// for more than eight strings or frets, and moving with the tracker.
#include "tests/graphics/FakeTrackerHost.h"
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicPageOffset.h"
#include "graphics/GuitarDiagramObject.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "model/elements/PageAnchor.h"

#include <gtest/gtest.h>

#include <memory>

using namespace graphictest;

namespace {

using G = CGuitarDiagramObject;

// Without owner one unit is five document units: one unit to the pixel.
CViewMapping UnitPixels()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom / 5, CViewMapping::kUnitsPerInchAtFullZoom / 5, 0, 0);
}

// Drawn with the grid's origin at pixel (50, 300): the default grid's
// top-left corner lies at (50, 44), strings every 24 pixels from x 50,
// fret lines every 24 pixels from y 44; pen 3 pixels, dot radius 8.
QImage DrawAtOrigin(G& guitar)
{
    QImage image(260, 340, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    const CPoint origin(250, 1500);
    guitar.Draw(dc, UnitPixels(), &origin);
    return image;
}

bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The smallest rectangle around the pixels that are not white.
CRect Ink(const QImage& image)
{
    CRect r(image.width(), image.height(), 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                r = CRect(std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1));
    return r;
}

TEST(GuitarDiagram, DefaultGridIs120By96Units256AboveTheAnchor)
{
    std::unique_ptr<CGraphicObject> made(CreateGraphicObject(graphicGuitarDiagram));
    auto& guitar = static_cast<G&>(*made);
    EXPECT_EQ(guitar.GetLayout(), 0x4644);
    EXPECT_EQ(guitar.GetStrings(), 6);
    EXPECT_EQ(guitar.GetFrets(), 4);
    EXPECT_EQ(guitar.GetStringSpace(), 24);
    EXPECT_EQ(guitar.GetSize(), CSize(120, 96));
    EXPECT_EQ(guitar.GetPosition(), CPoint(0, -256));
    EXPECT_EQ(guitar.GetRect(), CRect(0, -1280, 600, -800));

    // Horizontal, fret spacing 2 (two string spaces), open ends, string
    // space 16: the fret spacing also widens the rectangle by F units.
    guitar.SetLayout(0x4622);
    EXPECT_EQ(guitar.GetSize(), CSize((1 + 4 + 4) * 4 * 16 / 4, 5 * 16));
    guitar.SetLayout(0x4620);
    EXPECT_EQ(guitar.GetRect(), CRect(0, (-256 - 2) * 5, 8 * 16 * 5, (-256 + 80 + 2) * 5));
}

TEST(GuitarDiagram, RecordPacksTheFingerValuesFourBitsEach)
{
    G guitar;
    guitar.SetFinger(0, 1);
    guitar.SetFinger(2, 3);
    guitar.SetFinger(5, 5);
    guitar.SetColor(RGB(10, 20, 30));
    const Bytes bytes = WriteObject(guitar);
    EXPECT_EQ(Hex(bytes), "00 00 00 3E 00 00 E0 00 80 00 FF FF 0A 14 1E 44 46 01 03 50 00");
    G read;
    CArchive ar = CArchive::ForReading(bytes);
    read.Serialize(ar);
    EXPECT_EQ(read.GetFinger(0), 1);
    EXPECT_EQ(read.GetFinger(5), 5);
    EXPECT_EQ(read.GetColor(), RGB(10, 20, 30));
    EXPECT_EQ(Hex(WriteObject(read)), Hex(bytes));
    std::unique_ptr<CGraphicObject> copy(read.Clone());
    EXPECT_EQ(Hex(WriteObject(*copy)), Hex(bytes));
}

TEST(GuitarDiagram, StringsFretsCirclesAndDotsInTheVerticalView)
{
    G guitar;
    guitar.SetFinger(0, 1);  // open string 0
    guitar.SetFinger(5, 3);  // string 5, second fret space
    guitar.SetFinger(3, 6);  // beyond the frets: nothing
    const QImage image = DrawAtOrigin(guitar);
    EXPECT_TRUE(Dark(image, 50, 100));    // string 0
    EXPECT_TRUE(Dark(image, 170, 100));   // string 5
    EXPECT_TRUE(Dark(image, 100, 44));    // fret line 0
    EXPECT_TRUE(Dark(image, 100, 140));   // fret line 4
    EXPECT_FALSE(Dark(image, 100, 155));  // closed ends stop at the last fret
    EXPECT_FALSE(Dark(image, 50, 36));    // the open circle's white inside ...
    EXPECT_TRUE(Dark(image, 50, 28));     // ... and its outline, above the nut
    EXPECT_TRUE(Dark(image, 175, 80));    // the dot, 12 above fret line 2
    EXPECT_FALSE(Dark(image, 151, 80));   // an empty fret space
    EXPECT_FALSE(Dark(image, 127, 155));  // the value beyond the frets
    EXPECT_FALSE(Ink(image).IsRectEmpty());
}

TEST(GuitarDiagram, HorizontalViewPutsStringZeroAtTheBottomAndTheNutLeft)
{
    G guitar;
    guitar.SetLayout(uint16_t((G::DefaultLayout & ~G::Vertical) | G::ThickNut));
    guitar.SetFinger(0, 1);
    const QImage image = DrawAtOrigin(guitar);
    EXPECT_TRUE(Dark(image, 100, 164));  // string 0 at the bottom
    EXPECT_TRUE(Dark(image, 100, 44));   // string 5 at the top
    EXPECT_TRUE(Dark(image, 146, 100));  // fret line 4
    EXPECT_TRUE(Dark(image, 46, 100));   // the thick nut left of fret line 0
    EXPECT_FALSE(Dark(image, 34, 164));  // the open circle, left of the nut
    EXPECT_TRUE(Dark(image, 26, 164));
}

TEST(GuitarDiagram, BoundsCoverEverythingDrawnWhileTheRectangleStaysAsWritten)
{
    struct Case {
        const char* name;
        uint16_t layout;
    };
    const Case cases[] = {
        {"vertical, nut, open ends", uint16_t(G::DefaultLayout | G::ThickNut | G::OpenEnds)},
        {"horizontal, nut, wide frets", uint16_t(0x4624 & ~G::Vertical | G::ThickNut)},
        {"eight strings and frets", 0x8884},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G guitar;
        guitar.SetLayout(c.layout);
        for (int i = 0; i < 8; ++i)
            guitar.SetFinger(i, uint8_t(i % 2 ? 1 : 2));
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        const CViewMapping mapping(CViewMapping::kUnitsPerInchAtFullZoom / 5, CViewMapping::kUnitsPerInchAtFullZoom / 5,
                                   -500, -1500);
        {
            CImageDC dc(image);
            guitar.Draw(dc, mapping, nullptr);
        }
        CRect bounds = guitar.GetBoundsRect(mapping);
        mapping.DocToDeviceRect(bounds);
        const CRect ink = Ink(image);
        EXPECT_LE(bounds.left, ink.left);
        EXPECT_LE(bounds.top, ink.top);
        EXPECT_GE(bounds.right, ink.right);
        EXPECT_GE(bounds.bottom, ink.bottom);
        // The rectangle does not reach the open circles above the nut.
        CRect rect = guitar.GetRect();
        mapping.DocToDeviceRect(rect);
        EXPECT_GT(rect.top + rect.left, ink.top + ink.left);
    }
}

TEST(GuitarDiagram, AWordWithMoreThanEightStringsOrFretsDrawsEightAndIsKept)
{
    G eight;
    eight.SetLayout(0x8884);
    G more;
    more.SetLayout(0xFF84);
    EXPECT_EQ(more.GetSize(), eight.GetSize());
    EXPECT_EQ(DrawAtOrigin(more), DrawAtOrigin(eight));
    G read;
    const Bytes bytes = WriteObject(more);
    CArchive ar = CArchive::ForReading(bytes);
    read.Serialize(ar);
    EXPECT_EQ(read.GetLayout(), 0xFF84);

    G none;  // no strings, no frets: a finite, empty drawing
    none.SetLayout(0x0004);
    (void)DrawAtOrigin(none);
    EXPECT_EQ(none.GetSize(), CSize(0, 0));
}

TEST(GuitarDiagram, TrackerMovesItAndAnUnmovedDiagramStaysPut)
{
    CSpaceEnvironment space(160);
    CStaff staff(nullptr, true);
    auto* chord = new CChord;
    chord->SetX(1000);
    staff.GetVoice(0)->InsertElement(chord);
    auto* guitar = new G(chord);
    guitar->SetLayout(0x4624);  // fret spacing 2: the rectangle is 2 units taller each way
    chord->AddGraphic(guitar);
    const CPoint before = guitar->GetPosition();

    const CPoint a = guitar->GetAnchorPoint(false);
    FakeHost host(CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom, CViewMapping::kUnitsPerInchAtFullZoom, a.x - 200,
                               a.y - 1500),
                  1000, 1600);
    std::unique_ptr<CGraphicTracker> tracker(guitar->CreateTracker());
    EXPECT_EQ(tracker->GetHandleCount(), 0);
    EXPECT_TRUE(guitar->ApplyTracker(*tracker));
    EXPECT_EQ(guitar->GetPosition(), before);

    const CRect r = guitar->GetRect();
    const CPoint inside = host.Device(CPoint(r.left + 2, (r.top + r.bottom) / 2));
    ASSERT_TRUE(tracker->OnMouseDown(host, 0, inside));
    tracker->OnMouseMove(host, 0, inside + CSize(80, -160));
    EXPECT_TRUE(tracker->OnMouseUp(host, 0, inside + CSize(80, -160)));
    EXPECT_EQ(guitar->GetPosition(), before + CSize(16, -32));
    ASSERT_EQ(host.m_steps.size(), 1u);
    EXPECT_EQ(host.m_steps[0].name, "Guitar diagram Stretch/move");
}

}  // namespace
