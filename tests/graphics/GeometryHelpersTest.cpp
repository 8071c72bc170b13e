// The geometry helpers: frame regions, thick lines, the Bezier lookup, and
// the fitting of slurs and tuplet brackets, including inputs that used to
// divide by zero or never finish.
#include "graphics/GeometryHelpers.h"

#include "platform/dc/Region.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(FrameRegions, FrameOnlyWhenTwiceTheThicknessFitsBothWays)
{
    struct Case {
        CRect rect;
        int thickness;
        bool frame;
        bool centreIn;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, 5, true, true},    // 2t not less than the width: full
        {{0, 0, 10, 10}, 4, true, false},   // a frame
        {{0, 0, 10, 10}, 4, false, true},   // frame not asked for
        {{0, 0, 40, 8}, 4, true, true},     // too low for a frame
        {{10, 10, 0, 0}, 4, true, false},   // given the wrong way round
    };
    for (const Case& c : cases) {
        CRgn region;
        MakeFrameRectRegion(region, c.rect, c.thickness, c.frame);
        CRect r = c.rect;
        r.NormalizeRect();
        EXPECT_EQ(region.PtInRegion(r.CenterPoint()), c.centreIn) << c.thickness;
        EXPECT_TRUE(region.PtInRegion(r.left, r.top));
        EXPECT_FALSE(region.PtInRegion(r.right, r.top));  // right edge outside
    }
    CRgn full;
    MakeFrameRectRegion(full, CRect(0, 0, 10, 10), 4, true);
    EXPECT_TRUE(full.PtInRegion(3, 5));
    EXPECT_FALSE(full.PtInRegion(4, 5));
    EXPECT_TRUE(full.PtInRegion(6, 5));
}

TEST(FrameRegions, RoundRectAndEllipseFrames)
{
    CRgn ellipse;
    MakeFrameEllipseRegion(ellipse, CRect(0, 0, 100, 60), 6, true);
    EXPECT_FALSE(ellipse.PtInRegion(50, 30));
    EXPECT_TRUE(ellipse.PtInRegion(2, 30));
    EXPECT_FALSE(ellipse.PtInRegion(1, 1));  // outside the curve
    MakeFrameEllipseRegion(ellipse, CRect(0, 0, 100, 60), 6, false);
    EXPECT_TRUE(ellipse.PtInRegion(50, 30));

    CRgn round;
    MakeFrameRoundRectRegion(round, CRect(0, 0, 100, 60), 30, 6, true);
    EXPECT_FALSE(round.PtInRegion(50, 30));
    EXPECT_TRUE(round.PtInRegion(50, 2));
    EXPECT_FALSE(round.PtInRegion(0, 0));  // the rounded corner
}

TEST(ThickLineRegion, WidenedAndLengthenedByTheHalfWidth)
{
    CRgn region;
    MakeThickLineRegion(region, 10, 50, 110, 50, 5);
    CRect box;
    region.GetRgnBox(box);
    EXPECT_TRUE(region.PtInRegion(60, 53));
    EXPECT_TRUE(region.PtInRegion(7, 50));
    EXPECT_FALSE(region.PtInRegion(60, 57));
    EXPECT_FALSE(region.PtInRegion(117, 50));
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 45);

    // Length 0: the square of side 2w around the point.
    MakeThickLineRegion(region, 20, 30, 20, 30, 4);
    region.GetRgnBox(box);
    EXPECT_EQ(box, CRect(16, 26, 24, 34));
}

TEST(BezierCurve, LookupOutsideAndInside)
{
    const BezierCurve curve(CPoint(0, 0), CPoint(0, 100), CPoint(100, 100), CPoint(100, 0));
    EXPECT_EQ(curve.MidX(), 50);
    EXPECT_EQ(curve.YAtX(-1), 0);
    EXPECT_EQ(curve.YAtX(101), 0);
    EXPECT_NEAR(curve.YAtX(50), 75, 1);
    EXPECT_NEAR(curve.YAtX(25), 66, 1);  // t = 0.326
    // The halves meet at the curve's middle.
    const BezierCurve left = curve.Split(true);
    const BezierCurve right = curve.Split(false);
    EXPECT_DOUBLE_EQ(left.p[3].x, right.p[0].x);
    EXPECT_DOUBLE_EQ(left.p[3].y, 75);
    EXPECT_DOUBLE_EQ(left.p[0].x, 0);
    EXPECT_DOUBLE_EQ(right.p[3].x, 100);
    // A curve narrower than four units answers its ends' mean.
    const BezierCurve narrow(CPoint(0, 10), CPoint(1, 90), CPoint(2, 90), CPoint(3, 31));
    EXPECT_EQ(narrow.YAtX(1), 20);
    // Extreme stored values end in a finite answer.
    const BezierCurve huge(CPoint(INT_MIN, INT_MAX), CPoint(INT_MAX, INT_MIN), CPoint(INT_MIN, INT_MIN),
                           CPoint(INT_MAX, INT_MAX));
    (void)huge.YAtX(0);
}

NoteFitInput Notes(std::initializer_list<int> x, std::initializer_list<int> top, std::initializer_list<int> bottom,
                   std::initializer_list<int> up, int direction = 0)
{
    NoteFitInput in;
    in.Allocate(int(x.size()));
    in.direction = direction;
    std::copy(x.begin(), x.end(), in.x.begin());
    std::copy(top.begin(), top.end(), in.top.begin());
    std::copy(bottom.begin(), bottom.end(), in.bottom.begin());
    std::copy(up.begin(), up.end(), in.stemUp.begin());
    return in;
}

TEST(FitSlur, OneNoteGetsTheMinimumLength)
{
    const NoteFitInput in = Notes({0}, {-100}, {0}, {1});
    CPoint s, c1, c2, e;
    in.FitSlur(s, c1, c2, e);
    EXPECT_EQ(s.x, -16);
    EXPECT_EQ(e.x, 48);
}

TEST(FitSlur, TwoStemUpNotesGoBelow)
{
    const NoteFitInput in = Notes({0, 100}, {-120, -110}, {10, 20}, {1, 1});
    CPoint s, c1, c2, e;
    in.FitSlur(s, c1, c2, e);
    EXPECT_EQ(s.y, 10 + 32);
    EXPECT_EQ(e.y, 20 + 32);
    EXPECT_GE(c1.y - s.y, 16);  // the bow hangs below
    EXPECT_EQ(s.x, 24);
    EXPECT_EQ(e.x, 8);
}

TEST(FitSlur, StemsDownGoAboveUnlessDirectionSaysBelow)
{
    const NoteFitInput above = Notes({0, 100}, {-10, -20}, {110, 120}, {0, 0});
    CPoint s, c1, c2, e;
    above.FitSlur(s, c1, c2, e);
    EXPECT_EQ(s.y, -10 - 32);
    EXPECT_EQ(e.y, -20 - 32);
    EXPECT_LT(c1.y, s.y);

    const NoteFitInput below = Notes({0, 100}, {-10, -20}, {110, 120}, {0, 0}, 1);
    below.FitSlur(s, c1, c2, e);
    EXPECT_EQ(s.y, 110 + 16);
    EXPECT_EQ(e.y, 120 + 16);
    // Below with the last stem down the end starts at -16; the minimum
    // length then moves both ends out by two.
    EXPECT_EQ(e.x, -14);
    EXPECT_EQ(s.x, 22);
    EXPECT_GT(c1.y, s.y);
}

TEST(FitSlur, BowClearsAHighInnerNote)
{
    // Stems down, slur above; the middle note stands far above the ends.
    const NoteFitInput in = Notes({0, 150, 300}, {0, -200, 0}, {100, -100, 100}, {0, 0, 0});
    CPoint s, c1, c2, e;
    in.FitSlur(s, c1, c2, e);
    const BezierCurve curve(CPoint(s.x, s.y), CPoint(c1.x, c1.y), CPoint(300 + c2.x, c2.y),
                            CPoint(300 + e.x, e.y));
    EXPECT_LE(curve.YAtX(150) + 48, -200);
}

// Notes at one x, an inner note closer than the lifted start, and damaged
// layouts end in finite points within the bounded rounds.
TEST(FitSlur, DegenerateInputsEndWithFinitePoints)
{
    const NoteFitInput cases[] = {
        Notes({0, 0, 0}, {-50, -300, -50}, {50, 300, 50}, {1, 0, 1}),
        Notes({0, 10, 200}, {-50, -3000, -50}, {50, 60, 50}, {1, 1, 0}, 2),  // start x 48, note 10 away
        Notes({0, 0}, {0, 0}, {0, 0}, {0, 1}),
        Notes({500, 0, -500}, {0, 0, 0}, {0, 900000, 0}, {1, 1, 1}),  // x running backwards
        Notes({INT_MIN, 0, INT_MAX}, {INT_MAX, INT_MIN, INT_MAX}, {INT_MIN, INT_MAX, INT_MIN}, {1, 0, 1}),
    };
    for (const NoteFitInput& in : cases) {
        CPoint s, c1, c2, e;
        in.FitSlur(s, c1, c2, e);
        EXPECT_TRUE(std::isfinite(in.SlopeSpread(0)));
        EXPECT_TRUE(std::isfinite(in.SlopeSpread(1)));
    }
    // Equal x at both ends and a zero-length chord: the bow is left unturned.
    const NoteFitInput flat = Notes({0, 0}, {0, 0}, {0, 0}, {1, 1});
    CPoint s, c1, c2, e;
    flat.FitSlur(s, c1, c2, e);
    EXPECT_EQ(e.x - s.x, 64);
}

TEST(SlopeSpread, MeasuresHowFarInnerNotesStandOut)
{
    // Stems up, heads on the bottom side, the middle note 100 lower.
    const NoteFitInput in = Notes({0, 100, 200}, {-100, -100, -100}, {0, 100, 0}, {1, 1, 1});
    EXPECT_DOUBLE_EQ(in.SlopeSpread(1), 2.0);  // e = 1, d = -1
    EXPECT_DOUBLE_EQ(in.SlopeSpread(0), 2.0);
    const NoteFitInput even = Notes({0, 100, 200}, {-100, -100, -100}, {0, 0, 0}, {1, 1, 1});
    EXPECT_DOUBLE_EQ(even.SlopeSpread(1), 0.0);
}

TEST(FitBracketEnds, TwoLineDistancesBeyondTheStemSide)
{
    const NoteFitInput in = Notes({0, 100, 200}, {-150, -40, -20}, {10, 30, 140}, {1, 1, 0});
    CPoint start, end;
    in.FitBracketEnds(start, end);
    EXPECT_EQ(start, CPoint(0, -150 - 64));
    EXPECT_EQ(end, CPoint(32, 140 + 64));
}

}  // namespace
