// Geometry of the line-like kinds: where their points lie relative to the
// anchors, their names and shapes, the polygon's regular forms and
// transforms, the wavy line's periods, the slur's thicknesses and dashes,
// the texts of tuplet numbers and repeat boxes, moving, and the fitting to
// the notes spanned.
#include "tests/graphics/LineKindTestSupport.h"

#include "graphics/GeometryHelpers.h"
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
#include "model/app/AdaptFlags.h"

#include <cmath>
#include <functional>

using namespace graphictest;

namespace {

class LineKindGeometry : public LineKindStage {};

TEST_F(LineKindGeometry, NewLineRunsFromItsOwnersAnchorToItsEndAnchors)
{
    CLineObject* line = Hang(new CLineObject, 2);
    const CPoint a = AnchorOf(m_notes[0]);
    const CPoint e = AnchorOf(m_notes[2]);
    EXPECT_EQ(line->GetStartPoint(), CPoint(a.x - 80, a.y - 640));
    EXPECT_EQ(line->GetEndPoint(), CPoint(e.x + 240, e.y - 320));
    EXPECT_EQ(line->GetOrigin(), line->GetStartPoint());
    // The end anchor on a higher note: each point keeps its own anchor.
    m_notes[2]->SetTopBottom(-160, -32);
    line->SetAttributes(CGraphicAttributes(0, 4, 0, 0x3E));  // measured from the top
    const CPoint top = line->GetAnchorPoint(true);
    EXPECT_LT(top.y, e.y);
    EXPECT_EQ(line->GetRect(), CRect(a.x - 80, top.y - 320, e.x + 240, line->GetStartPoint().y));
}

TEST_F(LineKindGeometry, RectangleShapesNamesAndRoundedCorners)
{
    struct Case {
        int shape;
        int kind;
        const char* name;
        int icon;
    };
    const Case cases[] = {{0, 0, "Rectangle", 2}, {-1, 1, "ellipse", 3}, {5, 2, "Rectangle", 2}};
    for (const Case& c : cases) {
        CRectangleObject rect(nullptr, c.shape);
        EXPECT_EQ(rect.GetShapeKind(), c.kind);
        EXPECT_EQ(rect.IsEllipse(), c.kind == 1);
        EXPECT_EQ(rect.GetTypeName(), c.name);
        EXPECT_EQ(rect.GetIconIndex(), c.icon);
    }
    // Without an owner (the gallery's preview) a corner of shape 32 is 100
    // document units, on a staff of line distance 160 it is 160.
    CRectangleObject unowned(nullptr, 32);
    EXPECT_EQ(unowned.GetDrawCornerSize(), 100);
    CRectangleObject* owned = Hang(new CRectangleObject(nullptr, 32));
    EXPECT_EQ(owned->GetDrawCornerSize(), 160);
}

TEST_F(LineKindGeometry, PolygonRegularFormsAndTransformsAboutTheCentroid)
{
    CPolygonObject triangle(m_notes[0], 3);
    EXPECT_EQ(triangle.GetCorners(), (std::vector<CPoint>{{0, -64}, {55, 32}, {-55, 32}}));
    // The factory's polygon waits for its record.
    CPolygonObject factory(nullptr, 3);
    EXPECT_EQ(factory.GetCorners(), std::vector<CPoint>(3));

    CPolygonObject star(m_notes[0], 10);
    star.MakeStar(50);
    for (int i = 0; i < 10; ++i) {
        const CPoint p = star.GetCorners()[size_t(i)];
        EXPECT_NEAR(std::hypot(p.x, p.y), i % 2 == 0 ? 100 : 50, 1.5) << i;
    }
    EXPECT_EQ(star.GetCorners()[0], CPoint(0, -100));

    // Mirroring up-down and turning by 180 degrees keep the centroid.
    CPolygonObject shape(m_notes[0], 0);
    shape.SetCorners({{10, 10}, {90, 20}, {50, 80}});
    const CPoint c = shape.GetCentroid();
    for (const auto& [mirror, degrees] : {std::pair{1, 0}, std::pair{0, 180}, std::pair{2, 90}}) {
        CPolygonObject copy(m_notes[0], 0);
        copy.SetCorners(shape.GetCorners());
        copy.Transform(mirror, degrees, 100, 100, 100, 100);
        EXPECT_NEAR(copy.GetCentroid().x, c.x, 1) << mirror << " " << degrees;
        EXPECT_NEAR(copy.GetCentroid().y, c.y, 1) << mirror << " " << degrees;
    }
    CPolygonObject turned(m_notes[0], 0);
    turned.SetCorners({{10, 0}, {-10, 0}, {0, 0}});
    turned.Transform(0, 90, 100, 100, 100, 100);  // anticlockwise on screen: right goes up
    EXPECT_EQ(turned.GetCorners()[0], CPoint(0, -10));

    // Half the width halves the horizontal distances from the centroid.
    CPolygonObject wide(m_notes[0], 0);
    wide.SetCorners({{-100, 0}, {100, 0}, {0, 40}});
    const CPoint wc = wide.GetCentroid();
    wide.Transform(0, 0, 50, 100, 100, 100);
    EXPECT_EQ(wide.GetCorners()[0], CPoint(wc.x - 50, 0));
    EXPECT_EQ(wide.GetCorners()[1], CPoint(wc.x + 50, 0));
    EXPECT_EQ(wide.GetCorners()[2].y, 40);
}

TEST_F(LineKindGeometry, PolygonWithoutCornersHasAnEmptyRectangleAtItsAnchorAndNoTransform)
{
    CPolygonObject* empty = Hang(new CPolygonObject(nullptr, 0));
    const CPoint a = AnchorOf(m_notes[0]);
    EXPECT_EQ(empty->GetRect(), CRect(a.x, a.y, a.x, a.y));
    EXPECT_EQ(empty->GetCentroid(), CPoint(0, 0));
    empty->Transform(1, 45, 1, 2, 3, 4);
    empty->MakeStar(30);
    EXPECT_EQ(empty->GetCornerCount(), 0);
    EXPECT_FALSE(empty->HitTest(Dev(a), m_mapping));
    std::unique_ptr<CGraphicTracker> tracker(empty->CreateTracker());
    EXPECT_EQ(tracker->GetHandleCount(), 0);
}

TEST_F(LineKindGeometry, WavyLinePeriodsFollowTheWavelength)
{
    CWavyLineObject* wavy = Hang(new CWavyLineObject);
    struct Case {
        int lengthUnits;
        int wavelength;
        bool keep;
        int periods;
        int drawnUnits;  // the drawn length
    };
    const Case cases[] = {
        {112, 32, true, 4, 128},   // 3.5 waves round to 4 whole ones
        {100, 32, true, 3, 96},    // 3.1 to 3
        {100, 32, false, 3, 100},  // stretched to the length
        {10, 32, true, 1, 32},     // shorter than half a wave: one, out to its length
        {10, 32, false, 1, 10},
        {20, 0, true, 20, 20},     // a damaged wavelength draws as 1
    };
    for (const Case& c : cases) {
        wavy->SetStart(CPoint(0, 16));
        wavy->SetEnd(CPoint(c.lengthUnits, 16));
        wavy->SetWavelength(c.wavelength);
        wavy->SetKeepWaveShape(c.keep);
        EXPECT_EQ(wavy->GetPeriodCount(nullptr), c.periods) << c.lengthUnits << " " << c.wavelength;
        const CPoint s = wavy->GetStartPoint();
        EXPECT_EQ(wavy->GetDrawnEnd(nullptr).x - s.x, c.drawnUnits * Space / 32) << c.lengthUnits;
        EXPECT_EQ(wavy->GetDrawnEnd(nullptr).y, s.y);
    }
    EXPECT_EQ(wavy->GetWavelength(), 0);  // kept as stored
}

TEST_F(LineKindGeometry, TrillWaveStartsAfterTheSign)
{
    CTrillLineObject* trill = Hang(new CTrillLineObject);
    const CViewMapping& m = m_mapping;
    EXPECT_EQ(trill->WaveStartX(m, 100), 100 + m.ScaleX(72 * Space / 32));
    trill->SetTrillSign(false);
    EXPECT_EQ(trill->WaveStartX(m, 100), 100 + m.ScaleX(48 * Space / 32));
    // The rectangle: a line distance above the baseline to the baseline.
    const CPoint a = AnchorOf(m_notes[0]);
    EXPECT_EQ(trill->GetRect(), CRect(a.x, a.y - 160 * 5, a.x + 128 * 5, a.y - 128 * 5));
}

TEST_F(LineKindGeometry, SlurThicknessesInPixels)
{
    struct Case {
        int scale;  // mapping scale
        int end, middle;
        int endPixels, middlePixels;
    };
    // Line distance 160: end b = ScaleY((end * 160 + 16) / 32), at least
    // 1; middle f = b + ScaleY((MulDiv(4 (middle - end), 160, 3) + 16) / 32).
    const Case cases[] = {
        {25400000, 0, 6, 1, 1 + 40},     // one unit to the pixel: e = 1280, (1296) / 32 = 40
        {25400000, 2, 6, 10, 10 + 27},   // b = (336) / 32 = 10; e = 853, (869) / 32 = 27
        {25400000, 6, 2, 30, 30 - 26},   // thinner middle: e = -853, (-837) / 32 = -26
    };
    for (const Case& c : cases) {
        CSlurObject* slur = Hang(new CSlurObject);
        slur->SetEndThickness(c.end);
        slur->SetMiddleThickness(c.middle);
        const CViewMapping mapping(c.scale, c.scale, 0, 0);
        EXPECT_EQ(slur->EndThicknessPixels(mapping), c.endPixels) << c.end << " " << c.middle;
        EXPECT_EQ(slur->MiddleThicknessPixels(mapping), c.middlePixels) << c.end << " " << c.middle;
    }
    // Without an owner the thicknesses are drawn with a line distance of
    // 100, though the geometry keeps 160.
    CSlurObject unowned;
    const CViewMapping unit(25400000, 25400000, 0, 0);
    EXPECT_EQ(unowned.MiddleThicknessPixels(unit), 1 + (800 + 16) / 32);
    EXPECT_EQ(unowned.GetPoint(3), CPoint(16, 0));
}

TEST_F(LineKindGeometry, DashedSlurHasOneDashMoreThanGapsAllOfOneLength)
{
    CSlurObject* slur = Hang(new CSlurObject);
    slur->SetDashSpace(32);
    slur->SetDashFlags(75);
    EXPECT_TRUE(slur->IsDashed());
    // One dash period is one line distance: 16 pixels here; ten periods.
    const int period = m_mapping.ScaleX(Space);
    const int w = 10 * period;
    const std::vector<int> gaps = slur->DashGaps(m_mapping, w);
    ASSERT_EQ(gaps.size(), 20u);
    std::vector<int> dashes;
    int from = 0;
    for (size_t k = 0; k < gaps.size(); k += 2) {
        dashes.push_back(gaps[k] - from);
        from = gaps[k + 1];
    }
    dashes.push_back(w - from);
    ASSERT_EQ(dashes.size(), 11u);
    for (int d : dashes)
        EXPECT_NEAR(d, dashes[0], 1);
    EXPECT_NEAR(dashes[0], 0.75 * w * 100 / (11 * 75 + 10 * 25), 1);

    for (const auto& [space, percent] : {std::pair{0, 75}, std::pair{32, 100}}) {
        slur->SetDashSpace(space);
        slur->SetDashFlags(percent);
        EXPECT_FALSE(slur->IsDashed()) << space << " " << percent;
    }
}

TEST_F(LineKindGeometry, TupletNumbersAndRepeatBoxTexts)
{
    CTupletBracketObject bracket;
    EXPECT_EQ(bracket.GetNumberGlyphs(), "\xF9");
    bracket.SetNumber(12);
    EXPECT_EQ(bracket.GetNumberGlyphs(), "\xF7\xF8");

    struct Case {
        int first, last;
        bool individually;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, false, ""},  // the factory's box shows no number
        {1, 1, false, "1."},
        {1, 3, false, "1. - 3."},
        {1, 3, true, "1. 2. 3."},
        {2, 2, true, "2."},
        {5, 3, false, ""},
    };
    for (const Case& c : cases) {
        CRepeatBoxObject box;
        box.SetNumbers(c.first, c.last);
        box.SetIndividually(c.individually);
        EXPECT_EQ(box.GetNumberText(), c.text) << c.first << "-" << c.last;
    }
    EXPECT_EQ(CRepeatBoxObject().GetNumberText(), "");
}

TEST_F(LineKindGeometry, OffsetMovesEveryKindByTheDocumentDistance)
{
    const std::function<CGraphicObject*()> makers[] = {
        [] { return new CLineObject; },
        [] { return new CRectangleObject(nullptr, 0); },
        [] { return new CHairpinObject(nullptr, false); },
        [] { return new CSlurObject; },
        [] { return new CTrillLineObject; },
        [] { return new CStaveLinesObject; },
        [] { return new CRepeatBoxObject; },
        [this] { return new CPolygonObject(m_notes[0], 5); },
    };
    for (const auto& make : makers) {
        CGraphicObject* object = Hang(make(), 1);
        SCOPED_TRACE(object->GetTypeName());
        const CRect before = object->GetRect();
        const CPoint origin = object->GetOrigin();
        object->Offset(-320, 480);
        CRect moved = before;
        moved.OffsetRect(-320, 480);
        EXPECT_EQ(object->GetRect(), moved);
        EXPECT_EQ(object->GetOrigin(), CPoint(origin.x - 320, origin.y + 480));
    }
}

// Slurs and brackets fit themselves to the notes they span: the chords'
// extents and stems decide, rests count as notes on the middle line.
class LineKindAdapt : public LineKindStage {
protected:
    void SetUp() override
    {
        LineKindStage::SetUp();
        for (int i = 0; i < 4; ++i) {
            m_notes[i]->SetTopBottom(-40 - 8 * i, 16 - 8 * i);
            m_notes[i]->SetStemUp(true);
        }
    }
    void TearDown() override
    {
        g_bAdjustSlurs = g_bAdjustTupletBrackets = true;
        LineKindStage::TearDown();
    }
    NoteFitInput Input(int first, int count) const
    {
        NoteFitInput input;
        input.Allocate(count);
        for (int k = 0; k < count; ++k) {
            const CChord* chord = m_notes[first + k];
            input.x[size_t(k)] = chord->GetX(true) * 32 / Space;
            input.top[size_t(k)] = chord->GetTop();
            input.bottom[size_t(k)] = chord->GetBottom();
            input.stemUp[size_t(k)] = chord->IsStemUp() ? 1 : 0;
        }
        return input;
    }
};

TEST_F(LineKindAdapt, SlurTakesTheFittedPointsUnlessItKeepsItsShape)
{
    CSlurObject* slur = Hang(new CSlurObject, 3);
    m_notes[0]->UpdateGraphics();
    CPoint s, c1, c2, e;
    Input(0, 4).FitSlur(s, c1, c2, e);
    EXPECT_EQ(slur->GetPoint(0), s);
    EXPECT_EQ(slur->GetPoint(1), c1);
    EXPECT_EQ(slur->GetPoint(2), c2);
    EXPECT_EQ(slur->GetPoint(3), e);
    EXPECT_GT(e.y, 16);  // stems up: below the notes

    // Mirroring twice gives the same points.
    slur->Mirror();
    EXPECT_EQ(slur->GetPoint(1), CPoint(c1.x, -c1.y));
    slur->Mirror();
    EXPECT_EQ(slur->GetPoint(1), c1);

    // Kept: by its own bit, or while adjusting slurs is off.
    const CPoint kept(5, 5);
    slur->SetPoint(0, kept);
    slur->SetDashFlags(100 | CSlurObject::NoAdaptBit);
    slur->AdaptToNotes();
    EXPECT_EQ(slur->GetPoint(0), kept);
    slur->SetDashFlags(100);
    g_bAdjustSlurs = false;
    slur->AdaptToNotes();
    EXPECT_EQ(slur->GetPoint(0), kept);
    g_bAdjustSlurs = true;
    slur->AdaptToNotes();
    EXPECT_EQ(slur->GetPoint(0), s);
}

TEST_F(LineKindAdapt, SlurOverOneNoteAndPastTheVoicesEnd)
{
    CSlurObject* one = Hang(new CSlurObject, 0);
    one->AdaptToNotes();
    EXPECT_EQ(one->GetPoint(0).x, -16);
    EXPECT_EQ(one->GetPoint(3).x, 48);

    // An anchor offset past the end fits the notes up to the end.
    auto* late = new CSlurObject;
    m_notes[2]->AddGraphic(late);
    late->SetAnchorOffset(9);
    late->AdaptToNotes();
    CPoint s, c1, c2, e;
    Input(2, 2).FitSlur(s, c1, c2, e);
    EXPECT_EQ(late->GetPoint(3), e);
}

TEST_F(LineKindAdapt, BracketGoesAboveOrBelowAsTheFirstStemPoints)
{
    CTupletBracketObject* bracket = Hang(new CTupletBracketObject, 2);
    bracket->AdaptToNotes();
    EXPECT_EQ(bracket->GetStart(), CPoint(0, -40 - 64));
    EXPECT_EQ(bracket->GetEnd(), CPoint(32, -56 - 64));
    EXPECT_EQ(bracket->GetPlacement(), CTupletBracketObject::placeAbove);

    for (CChord* chord : m_notes)
        chord->SetStemUp(false);
    bracket->AdaptToNotes();
    EXPECT_EQ(bracket->GetStart(), CPoint(0, 16 + 64));
    EXPECT_EQ(bracket->GetPlacement(), CTupletBracketObject::placeBelow);

    // No bracket stays no bracket; adjusting off leaves it all.
    bracket->SetPlacement(CTupletBracketObject::placeNone);
    bracket->AdaptToNotes();
    EXPECT_EQ(bracket->GetPlacement(), CTupletBracketObject::placeNone);
    g_bAdjustTupletBrackets = false;
    bracket->SetStart(CPoint(1, 1));
    bracket->AdaptToNotes();
    EXPECT_EQ(bracket->GetStart(), CPoint(1, 1));
}

}  // namespace
