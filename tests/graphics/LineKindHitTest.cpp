// What hits the line-like kinds: bands along their strokes (the empty
// inside of a hairpin or a slur's bow is no hit), whole areas for shapes in
// front of the notes and frames behind them, the stave lines' middle band
// only, and hooks that are switched off.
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
#include "platform/dc/Region.h"

using namespace graphictest;

namespace {

class LineKindHit : public LineKindStage {
protected:
    bool Hits(const CGraphicObject& object, CPoint doc) const { return object.HitTest(Dev(doc), m_mapping); }
    static CPoint Mid(CPoint a, CPoint b) { return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }
};

TEST_F(LineKindHit, LinesHitAlongTheirSegmentWithinTheHandleSize)
{
    for (CLineObject* line : {static_cast<CLineObject*>(Hang(new CLineObject, 1)),
                              static_cast<CLineObject*>(Hang(new CWavyLineObject, 1)),
                              static_cast<CLineObject*>(Hang(new CTupletBracketObject, 1))}) {
        SCOPED_TRACE(line->GetTypeName());
        line->SetStart(CPoint(0, -128));
        line->SetEnd(CPoint(0, -128));
        const CPoint m = Mid(line->GetStartPoint(), line->GetEndPoint());
        EXPECT_TRUE(Hits(*line, m));
        EXPECT_TRUE(Hits(*line, CPoint(m.x, m.y + 30)));   // 3 pixels off
        EXPECT_FALSE(Hits(*line, CPoint(m.x, m.y + 60)));  // 6 pixels off
    }
}

TEST_F(LineKindHit, HairpinWedgeIsNoHitItsTwoLinesAre)
{
    CHairpinObject* hairpin = Hang(new CHairpinObject(nullptr, false), 2);
    hairpin->SetOpening(64);  // two line distances wide at the open end
    const CPoint closed = hairpin->GetStartPoint(), open = hairpin->GetEndPoint();
    const int h = 160;  // half the opening in document units
    EXPECT_FALSE(Hits(*hairpin, CPoint((closed.x + 3 * open.x) / 4, open.y)));
    EXPECT_TRUE(Hits(*hairpin, CPoint(open.x, open.y - h)));
    EXPECT_TRUE(Hits(*hairpin, CPoint(open.x, open.y + h)));
    EXPECT_TRUE(Hits(*hairpin, closed));
    // The bounds reach the open end's corners.
    const CRect bounds = hairpin->GetBoundsRect(m_mapping);
    EXPECT_LE(bounds.top, open.y - h);
    EXPECT_GE(bounds.bottom, open.y + h);
}

TEST_F(LineKindHit, StaveLinesBeyondTheMiddleFiveAreDrawnButNotHit)
{
    CStaveLinesObject* lines = Hang(new CStaveLinesObject, 2);
    for (int p = -5; p <= 5; ++p)
        lines->GetLineSet().SetLine(p, CStaffLineSet::solid);
    const CPoint origin = lines->GetOrigin();
    const int x = origin.x + 200;
    // Two pixels towards the middle line from each line.
    for (int p = -5; p <= 5; ++p) {
        const int inward = p < 0 ? -20 : p > 0 ? 20 : 0;
        EXPECT_EQ(Hits(*lines, CPoint(x, origin.y - p * Space + inward)), p >= -2 && p <= 2) << p;
    }
}

TEST_F(LineKindHit, RepeatBoxHooksHitEvenWhenNotDrawn)
{
    CRepeatBoxObject* box = Hang(new CRepeatBoxObject, 2);
    box->SetLeftClosed(false);
    box->SetRightClosed(false);
    const CPoint origin = box->GetOrigin();
    const CPoint hookMiddle(origin.x, origin.y + 160);  // a line distance down the left hook
    EXPECT_TRUE(Hits(*box, hookMiddle));
    EXPECT_TRUE(Hits(*box, CPoint(origin.x + 300, origin.y)));
    // Inside the box, away from its strokes.
    EXPECT_FALSE(Hits(*box, CPoint(origin.x + 300, origin.y + 200)));
    box->SetOpenUpward(true);
    EXPECT_TRUE(Hits(*box, CPoint(origin.x, origin.y - 160)));
    EXPECT_FALSE(Hits(*box, hookMiddle));
}

TEST_F(LineKindHit, ShapesInFrontHitOnTheirAreaBehindOnTheirFrame)
{
    struct Case {
        const char* what;
        int shape;
        bool visible;
    };
    const Case cases[] = {
        {"rectangle without outline or filling", 0, false},
        {"ellipse", -1, true},
        {"rounded rectangle", 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRectangleObject* shape = Hang(new CRectangleObject(nullptr, c.shape), 1);
        if (!c.visible) {
            shape->SetWidth(0);
            shape->SetFilled(false);
        }
        const CRect r = shape->GetRect();
        const CPoint centre = r.CenterPoint();
        EXPECT_TRUE(Hits(*shape, centre));
        shape->SetBehindNotes(true);
        EXPECT_FALSE(Hits(*shape, centre));
        EXPECT_TRUE(Hits(*shape, CPoint(centre.x, r.top + 20)));  // 2 pixels inside the top
        EXPECT_FALSE(Hits(*shape, CPoint(centre.x, r.top - 200)));
    }
}

TEST_F(LineKindHit, PolygonHitsInsideEvenWhenInvisible)
{
    auto* triangle = new CPolygonObject(m_notes[0], 3);
    m_notes[0]->AddGraphic(triangle);
    triangle->SetWidth(0);
    triangle->SetFilled(false);
    const CPoint a = AnchorOf(m_notes[0]);
    EXPECT_TRUE(Hits(*triangle, CPoint(a.x, a.y + 50)));
    EXPECT_FALSE(Hits(*triangle, CPoint(a.x + 250, a.y - 250)));  // inside the bounds, outside the triangle
}

TEST_F(LineKindHit, SlurHitsAlongItsCurveNotInsideItsBow)
{
    CSlurObject* slur = Hang(new CSlurObject, 2);
    CPoint p[4];
    slur->GetDocPoints(nullptr, p);
    BezierCurve curve(p[0], p[1], p[2], p[3]);
    const int x = curve.MidX();
    const int y = curve.YAtX(x);
    EXPECT_TRUE(Hits(*slur, CPoint(x, y)));
    EXPECT_TRUE(Hits(*slur, CPoint(x, y + 30)));
    EXPECT_FALSE(Hits(*slur, CPoint(x, (y + p[0].y) / 2)));  // inside the bow
    EXPECT_FALSE(Hits(*slur, CPoint(x, y - 80)));
    EXPECT_TRUE(Hits(*slur, p[0]));
    // A slur whose ends meet still has a band to hit.
    slur->SetAnchorOffset(0);
    slur->SetPoint(0, CPoint(0, 0));
    slur->SetPoint(3, CPoint(0, 0));
    CRgn region;
    slur->GetRegion(m_mapping, region);
    CRect box;
    EXPECT_NE(region.GetRgnBox(box), NULLREGION);
}

TEST_F(LineKindHit, TrillLineHitsItsBand)
{
    CTrillLineObject* trill = Hang(new CTrillLineObject, 1);
    const CPoint origin = trill->GetOrigin();
    EXPECT_TRUE(Hits(*trill, CPoint(origin.x + 200, origin.y - 80)));
    EXPECT_FALSE(Hits(*trill, CPoint(origin.x + 200, origin.y - 300)));
}

}  // namespace
