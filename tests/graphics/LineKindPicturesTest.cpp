// Each kind drawn on a small staff of four quarter notes at 100 % and
// 400 %, as the staff's passes draw them, against reference images.
#include "tests/graphics/KindSceneSupport.h"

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
#include "model/app/AppState.h"
#include "platform/MulDiv.h"

#include <functional>
#include <string>

using namespace graphictest;

namespace {

// Fixture whose tests hang objects on the notes set up here and compare one image each. Fields a
// test leaves alone are drawn with their defaults, so changing a default changes reference images
// too.
class LineKindPictures : public KindScene {
protected:
    void SetUp() override
    {
        KindScene::SetUp();
        // The setting is program-wide, so its old value is kept for TearDown before it is switched
        // off. With a value left by another test the slurs could differ from the references.
        m_smooth = GetAppState().m_bSmoothSlurs;
        GetAppState().m_bSmoothSlurs = false;
        Notes({-2, 0, 2, -1});
    }
    void TearDown() override
    {
        GetAppState().m_bSmoothSlurs = m_smooth;
        KindScene::TearDown();
    }
    // Hangs the object on note 0, spanning to note last.
    template <class T>
    T* Hang(T* object, int last = 3)
    {
        // The anchor offset counts notes on from the owner. The owner is note 0, so last is also
        // the index of the note at the far end; objects that start elsewhere are hung by hand in
        // the tests.
        Note(0).AddGraphic(object);
        object->SetAnchorOffset(last);
        return object;
    }

    MusicFontScope m_font;
    bool m_smooth = true;
};

TEST_F(LineKindPictures, Line)
{
    Hang(new CLineObject);
    auto* thick = Hang(new CLineObject, 2);
    // Offsets are in 1/32 of a line distance, positive downwards: 96 starts the line three line
    // distances below its first anchor, 160 ends it five below its last.
    thick->SetStart(CPoint(0, 96));
    thick->SetEnd(CPoint(0, 160));
    thick->SetWidth(5);
    thick->SetColor(RGB(192, 0, 0));
    EXPECT_IMAGE_MATCHES(Picture(), "kind_line");
}

TEST_F(LineKindPictures, RectangleEllipseAndRoundedRectangle)
{
    auto* rect = Hang(new CRectangleObject(nullptr, 0), 1);
    rect->SetStart(CPoint(-16, -160));
    rect->SetEnd(CPoint(16, -96));
    auto* ellipse = Hang(new CRectangleObject(nullptr, -1), 2);
    ellipse->SetStart(CPoint(120, 96));
    ellipse->SetEnd(CPoint(0, 160));
    ellipse->SetFillColor(RGB(255, 224, 160));
    ellipse->SetWidth(2);
    auto* rounded = new CRectangleObject(nullptr, 32);
    Note(2).AddGraphic(rounded);
    rounded->SetAnchorOffset(1);
    rounded->SetStart(CPoint(-16, -160));
    rounded->SetEnd(CPoint(48, -96));
    rounded->SetFilled(false);
    rounded->SetColor(RGB(0, 0, 192));
    EXPECT_IMAGE_MATCHES(Picture(), "kind_rectangle");
}

TEST_F(LineKindPictures, WavyLine)
{
    Hang(new CWavyLineObject);
    auto* sloped = Hang(new CWavyLineObject, 2);
    sloped->SetStart(CPoint(0, 96));
    sloped->SetEnd(CPoint(0, 160));
    sloped->SetWavelength(48);
    // Without keeping its shape the wave is stretched, so that a whole number of periods ends
    // exactly at the end point.
    sloped->SetKeepWaveShape(false);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_wavy_line");
}

TEST_F(LineKindPictures, TrillLine)
{
    Hang(new CTrillLineObject);
    auto* plain = Hang(new CTrillLineObject, 2);
    plain->SetTrillSign(false);
    plain->SetHeight(192);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_trill_line");
}

TEST_F(LineKindPictures, TupletBracket)
{
    // Over the three notes with their stems down: below them.
    auto* adapted = new CTupletBracketObject;
    Note(1).AddGraphic(adapted);
    // Note 1 plus 2 reaches note 3. The span must be set before AdaptToNotes, which fits the
    // bracket to the notes between the anchors.
    adapted->SetAnchorOffset(2);
    adapted->AdaptToNotes();
    auto* above = Hang(new CTupletBracketObject, 2);
    above->SetStart(CPoint(0, -224));
    above->SetEnd(CPoint(32, -192));
    auto* numberOnly = Hang(new CTupletBracketObject, 3);
    numberOnly->SetPlacement(CTupletBracketObject::placeNone);
    numberOnly->SetStart(CPoint(0, -256));
    numberOnly->SetEnd(CPoint(32, -256));
    numberOnly->SetNumber(12);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_tuplet_bracket");
}

TEST_F(LineKindPictures, Hairpin)
{
    Hang(new CHairpinObject(nullptr, false), 1);
    auto* decrescendo = new CHairpinObject(nullptr, true);
    Note(2).AddGraphic(decrescendo);
    decrescendo->SetAnchorOffset(1);
    decrescendo->SetOpening(48);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_hairpin");
}

TEST_F(LineKindPictures, StaveLines)
{
    auto* ossia = Hang(new CStaveLinesObject, 2);
    ossia->SetHeight(-288);
    ossia->GetLineSet().SetLine(-2, CStaffLineSet::dotted);
    // Lines count upwards from 0 in the middle, so -2 is the lowest of the usual five and -5 lies
    // three line distances below that.
    ossia->GetLineSet().SetLine(-5, CStaffLineSet::solid);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_stave_lines");
}

TEST_F(LineKindPictures, Slur)
{
    auto* over = Hang(new CSlurObject, 3);
    over->AdaptToNotes();
    auto* thick = Hang(new CSlurObject, 1);
    thick->SetPoint(0, CPoint(0, 96));
    thick->SetPoint(1, CPoint(64, 192));
    thick->SetPoint(2, CPoint(-64, 192));
    thick->SetPoint(3, CPoint(0, 96));
    thick->SetMiddleThickness(12);
    thick->SetEndThickness(2);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_slur");
}

// The crescent's middle: f = b + ScaleY((e + 16) / 32) with e the extra
// thickness times 4/3; one pixel more or less changes the picture, so it
// is compared pixel for pixel.
TEST_F(LineKindPictures, SlurMiddleThicknessPixelForPixel)
{
    auto* slur = Hang(new CSlurObject, 3);
    slur->SetPoint(0, CPoint(0, -160));
    slur->SetPoint(1, CPoint(96, -256));
    slur->SetPoint(2, CPoint(-96, -256));
    slur->SetPoint(3, CPoint(0, -160));
    slur->SetEndThickness(1);
    slur->SetMiddleThickness(11);
    const CViewMapping mapping = Mapping(40000);
    // The line distance is 200 here, so the end is (1 * 200 + 16) / 32 = 6 document units before
    // scaling.
    EXPECT_EQ(slur->EndThicknessPixels(mapping), mapping.ScaleY((200 + 16) / 32));
    // 4 * (11 - 1) = 40, and 40 * 200 / 3 rounds to 2667, so the extra is 2683 / 32 = 83 units.
    // End and extra are scaled separately and added as pixels; scaling their sum could round to
    // another pixel.
    EXPECT_EQ(slur->MiddleThicknessPixels(mapping),
              slur->EndThicknessPixels(mapping) + mapping.ScaleY((MulDiv(40, 200, 3) + 16) / 32));
    CRect box = slur->GetBoundsRect(mapping);
    mapping.DocToDeviceRect(box);
    box.InflateRect(10, 10);
    QImage image = testsupport::WhiteImage(box.Width(), box.Height());
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        // Moves the slur's box, margin included, to the image's corner (0, 0), since the image is
        // only as large as that box.
        dc.SetViewportOrg(-box.left, -box.top);
        slur->Draw(dc, mapping, nullptr);
        dc.Flush();
    }
    EXPECT_IMAGE_MATCHES(image, "slur_middle_thickness", testsupport::ImageTolerance{8, 0.0});
}

TEST_F(LineKindPictures, DashedSlur)
{
    auto* dashed = Hang(new CSlurObject, 3);
    dashed->AdaptToNotes();
    dashed->SetEndThickness(2);
    dashed->SetMiddleThickness(2);
    dashed->SetDashSpace(32);
    dashed->SetDashFlags(75);
    auto* dotted = Hang(new CSlurObject, 3);
    dotted->AdaptToNotes();
    // Mirror flips the fitted bow to the other side. It has to follow AdaptToNotes, which sets the
    // points anew and would undo it.
    dotted->Mirror();
    dotted->SetEndThickness(3);
    dotted->SetMiddleThickness(3);
    dotted->SetDashSpace(16);
    dotted->SetDashFlags(25);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_slur_dashed");
}

TEST_F(LineKindPictures, Polygon)
{
    // The note goes to the constructor as well, because without an owner the corners would all
    // stay at 0.
    auto* triangle = new CPolygonObject(&Note(0), 3);
    Note(0).AddGraphic(triangle);
    auto* star = new CPolygonObject(&Note(2), 10);
    Note(2).AddGraphic(star);
    star->MakeStar(50);
    star->Transform(0, 0, 100, 100, 100, 100);
    // Offset takes document units: -800 is four line distances of 200 upwards.
    star->Offset(0, -800);
    star->SetFillColor(RGB(255, 255, 0));
    EXPECT_IMAGE_MATCHES(Picture(), "kind_polygon");
}

TEST_F(LineKindPictures, RepeatBox)
{
    auto* first = Hang(new CRepeatBoxObject, 1);
    first->SetNumbers(1, 3);
    first->SetRightClosed(false);
    auto* second = new CRepeatBoxObject;
    Note(2).AddGraphic(second);
    second->SetAnchorOffset(1);
    second->SetNumbers(1, 3);
    second->SetIndividually(true);
    second->SetBroken(true);
    auto* bassa = Hang(new CRepeatBoxObject, 3);
    bassa->SetHeight(256);
    // The hooks run up from the line, which lies 256 / 32 = 8 line distances below the anchor.
    bassa->SetOpenUpward(true);
    bassa->SetLeftClosed(false);
    EXPECT_IMAGE_MATCHES(Picture(), "kind_repeat_box");
}

}  // namespace
