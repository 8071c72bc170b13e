// What the line-like kinds draw, read back from recordings and pixels: the
// tuplet bracket's segments, hooks and number, the trill line's characters,
// the repeat box's dashes, the hairpin's open end, pen widths, the greyed
// voices' colour and the dashed slur as vectors.
#include "tests/graphics/LineKindTestSupport.h"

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
#include "model/elements/VoiceItem.h"
#include "model/fonts/StaffMusicFont.h"
#include "platform/dc/PainterProvider.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "tests/support/RenderCompare.h"

#include <QPainterPath>

#include <functional>
#include <set>

using namespace graphictest;

namespace {

template <class R>
std::vector<R> Of(const CMetaRecording& recording)
{
    std::vector<R> found;
    for (const meta::Record& r : recording.Records())
        if (const auto* record = std::get_if<R>(&r))
            found.push_back(*record);
    return found;
}

class LineKindDrawing : public LineKindStage {
protected:
    CMetaRecording Record(CGraphicObject& object, const CPoint* override = nullptr)
    {
        CMetafileDC dc(QRect(0, 0, 2000, 2000));
        object.Draw(dc, m_mapping, override);
        return dc.Recording();
    }
    CPoint Device(CPoint doc) const
    {
        m_mapping.DocToDevicePoint(doc);
        return doc;
    }
};

TEST_F(LineKindDrawing, TupletThreeAboveHasAGapOfALineDistanceEachSideAndHooksDown)
{
    CTupletBracketObject* bracket = Hang(new CTupletBracketObject, 3);
    bracket->SetStart(CPoint(0, -160));
    bracket->SetEnd(CPoint(32, -160));
    const CMetaRecording recording = Record(*bracket);
    const CPoint s = Device(bracket->GetStartPoint()), e = Device(bracket->GetEndPoint());
    const int mx = (s.x + e.x) / 2;
    const int space = m_mapping.ScaleX(Space);  // 16 pixels

    // Two segments three 32nds of a line distance thick, with the gap.
    const auto fills = Of<meta::FillPathRecord>(recording);
    ASSERT_EQ(fills.size(), 2u);
    const QRectF left = fills[0].path.boundingRect(), right = fills[1].path.boundingRect();
    EXPECT_EQ(int(left.left()), s.x);
    EXPECT_EQ(int(left.right()), mx - space);
    EXPECT_EQ(int(right.left()), mx + space);
    EXPECT_EQ(int(right.right()), e.x);
    EXPECT_EQ(int(left.height()), m_mapping.ScaleX(3 * Space / 32));

    // The hooks: down one line distance from each end.
    std::vector<QRectF> hooks;
    for (const auto& stroke : Of<meta::StrokePathRecord>(recording))
        hooks.push_back(stroke.path.boundingRect());
    ASSERT_EQ(hooks.size(), 2u);
    for (const QRectF& hook : hooks) {
        EXPECT_EQ(hook.width(), 0);
        EXPECT_EQ(int(hook.top()), s.y);
        EXPECT_NEAR(hook.height(), space, 1);
    }
    EXPECT_EQ(int(hooks[0].left()), s.x);
    EXPECT_EQ(int(hooks[1].left()), e.x);

    // The digit's glyph on the midpoint's baseline, in the staff's music
    // font.
    const auto texts = Of<meta::TextRecord>(recording);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QString(QChar(0xF9)));
    EXPECT_TRUE(texts[0].symbol);
    EXPECT_EQ(int(texts[0].origin.y()), s.y);
    EXPECT_LE(texts[0].origin.x(), mx);
    const LOGFONT music = StaffMusicFontRecord(Space).GetGdiLogFont(m_mapping);
    EXPECT_EQ(texts[0].font.pixelSize(), CDC::ResolveFont(music).pixelSize());
    EXPECT_EQ(texts[0].font.family(), CDC::ResolveFont(music).family());
}

TEST_F(LineKindDrawing, ATupletNumberMovesWithItsBracketPastTheLeftEdge)
{
    // A scroll moves the whole picture by whole pixels; the number stays
    // midway between the ends when they lie left of the window's edge and
    // their sum is odd.
    CTupletBracketObject* bracket = Hang(new CTupletBracketObject, 3);
    bracket->SetStart(CPoint(0, -160));
    bracket->SetEnd(CPoint(33, -160));
    auto numberX = [&](int originX) {
        const CViewMapping saved = m_mapping;
        m_mapping.SetOrigin(originX, saved.GetOrigin().y);
        const CPoint s = Device(bracket->GetStartPoint()), e = Device(bracket->GetEndPoint());
        const auto texts = Of<meta::TextRecord>(Record(*bracket));
        m_mapping = saved;
        EXPECT_EQ(texts.size(), 1u);
        return std::make_pair(texts.empty() ? 0 : int(texts[0].origin.x()), s.x + e.x);
    };
    const auto [right, rightSum] = numberX(0);
    const int shift = 4500;  // document units to the right: pixels left
    const auto [left, leftSum] = numberX(shift);
    ASSERT_LT(leftSum, 0) << "both ends left of the edge";
    ASSERT_NE(leftSum % 2, 0);
    EXPECT_EQ(right - left, m_mapping.ScaleX(shift));
}

TEST_F(LineKindDrawing, TupletWithoutNumberOrBracket)
{
    CTupletBracketObject* bracket = Hang(new CTupletBracketObject, 3);
    bracket->SetNumber(CTupletBracketObject::NoNumber);
    CMetaRecording one = Record(*bracket);
    EXPECT_EQ(Of<meta::FillPathRecord>(one).size(), 1u);  // one segment, no gap
    EXPECT_TRUE(Of<meta::TextRecord>(one).empty());
    bracket->SetPlacement(CTupletBracketObject::placeNone);
    EXPECT_TRUE(Record(*bracket).Empty());
    bracket->SetNumber(5);
    const CMetaRecording numberOnly = Record(*bracket);
    EXPECT_EQ(Of<meta::TextRecord>(numberOnly).size(), 1u);
    EXPECT_TRUE(Of<meta::FillPathRecord>(numberOnly).empty());
}

// A bracket far larger than any screen (damaged geometry) still shows the
// part of its segment that falls on the surface, and one wholly outside it
// leaves the surface as it was.
TEST_F(LineKindDrawing, TupletBracketLargerThanTheScreenShowsWhatFallsOnIt)
{
    CTupletBracketObject* bracket = Hang(new CTupletBracketObject, 3);
    bracket->SetNumber(CTupletBracketObject::NoNumber);
    bracket->SetStart(CPoint(0, -160));
    bracket->SetEnd(CPoint(30000, 7840));
    QImage image = testsupport::WhiteImage(600, 400);
    {
        CImageDC dc(image);
        bracket->Draw(dc, m_mapping, nullptr);
    }
    const CPoint s = Device(bracket->GetStartPoint()), e = Device(bracket->GetEndPoint());
    ASSERT_GT(e.x - s.x, 8192);
    for (int x = s.x + 4; x < s.x + 200; x += 7) {
        SCOPED_TRACE(x);
        const int y = s.y + int(int64_t(x - s.x) * (e.y - s.y) / (e.x - s.x));
        bool inked = false;
        for (int dy = -1; dy <= 3; ++dy)
            inked = inked || qGray(image.pixel(x, y + dy)) < 128;
        EXPECT_TRUE(inked);
    }

    bracket->SetStart(CPoint(-60000, -160));
    bracket->SetEnd(CPoint(-50000, -8160));
    QImage outside = testsupport::WhiteImage(600, 400);
    {
        CImageDC dc(outside);
        bracket->Draw(dc, m_mapping, nullptr);
    }
    EXPECT_EQ(outside, testsupport::WhiteImage(600, 400));
}

TEST_F(LineKindDrawing, TrillSignThenWaveCharactersUpToTheRightEnd)
{
    for (bool sign : {true, false}) {
        SCOPED_TRACE(sign);
        CTrillLineObject* trill = Hang(new CTrillLineObject, 2);
        trill->SetTrillSign(sign);
        const auto texts = Of<meta::TextRecord>(Record(*trill));
        CPoint start = trill->GetOrigin();
        start = Device(start);
        const int right = m_mapping.DocToDeviceX(AnchorOf(m_notes[2]).x + 128 * 5);
        const int w = m_mapping.ScaleX(64 * Space / 32);
        ASSERT_FALSE(texts.empty());
        size_t first = 0;
        if (sign) {
            EXPECT_EQ(texts[0].text, "t");
            EXPECT_EQ(int(texts[0].origin.x()), start.x);
            first = 1;
        }
        int x = start.x + m_mapping.ScaleX((sign ? 72 : 48) * Space / 32);
        for (size_t i = first; i < texts.size(); ++i, x += w) {
            EXPECT_EQ(texts[i].text, "l");
            EXPECT_EQ(int(texts[i].origin.x()), x) << i;
            EXPECT_EQ(int(texts[i].origin.y()), start.y);
        }
        EXPECT_LT(x - w, right - w / 2);
        EXPECT_GE(x, right - w / 2);
        m_notes[0]->RemoveGraphic(trill);
        delete trill;
    }
    // A right end less than half a wave beyond the wave's start: the sign.
    CTrillLineObject* shortTrill = Hang(new CTrillLineObject, 0);
    shortTrill->SetRightOffset(72 + 31);
    const auto texts = Of<meta::TextRecord>(Record(*shortTrill));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "t");
}

TEST_F(LineKindDrawing, BrokenRepeatBoxWithTenPixelHooksDrawsTwoPixelDashes)
{
    // Two line distances (320 document units) are ten pixels.
    m_mapping = CViewMapping(793750, 793750, 0, AnchorOf(m_notes[0]).y - 3000);
    CRepeatBoxObject* box = Hang(new CRepeatBoxObject, 1);
    box->SetBroken(true);
    QImage image = testsupport::WhiteImage(200, 200);
    {
        CImageDC dc(image);
        box->Draw(dc, m_mapping, nullptr);
    }
    const CPoint left = Device(box->GetOrigin());
    ASSERT_TRUE(QRect(0, 0, 200, 200).contains(QPoint(left.x, left.y)));
    const int hookEnd = m_mapping.DocToDeviceY(box->GetOrigin().y + 320);
    ASSERT_EQ(hookEnd - left.y, 10);
    std::string column;
    for (int y = left.y; y <= hookEnd; ++y)
        column += image.pixel(left.x, y) == qRgb(255, 255, 255) ? '.' : '#';
    // Read down from the line: the line's first dash at the corner, then
    // the hook's dashes, which begin at the hook's end.
    EXPECT_EQ(column, "###..##..##");
    std::string row;
    for (int x = left.x; x < left.x + 12; ++x)
        row += image.pixel(x, left.y) == qRgb(255, 255, 255) ? '.' : '#';
    EXPECT_EQ(row, "##..##..##..");
}

TEST_F(LineKindDrawing, HairpinOfOpeningOneStillOpensTwoPixels)
{
    CHairpinObject* hairpin = Hang(new CHairpinObject(nullptr, false), 2);
    hairpin->SetOpening(1);
    const auto strokes = Of<meta::StrokePathRecord>(Record(*hairpin));
    ASSERT_EQ(strokes.size(), 1u);
    const QPainterPath& path = strokes[0].path;
    ASSERT_GE(path.elementCount(), 3);
    const QPointF a = path.elementAt(0), c = path.elementAt(path.elementCount() - 1);
    EXPECT_EQ(a.x(), c.x());
    EXPECT_EQ(c.y() - a.y(), 2);
    // The closed end is the start for a crescendo.
    EXPECT_EQ(QPoint(int(path.elementAt(1).x), int(path.elementAt(1).y)),
              QPoint(Device(hairpin->GetStartPoint()).x, Device(hairpin->GetStartPoint()).y));
}

TEST(LineKindPens, WidthFiveOnLineDistanceTwoHundredIsAHundredUnitsWide)
{
    CSpaceEnvironment environment(200);
    CStaff staff(nullptr, false);
    auto* chord = new CChord;
    staff.GetVoice(0)->InsertElement(chord);
    auto* line = new CLineObject;
    chord->AddGraphic(line);
    line->SetWidth(5);
    const CViewMapping mapping(2540000, 2540000, 0, 0);  // ten units to the pixel
    CMetafileDC dc(QRect(0, 0, 1000, 1000));
    line->Draw(dc, mapping, nullptr);
    const auto strokes = Of<meta::StrokePathRecord>(dc.Recording());
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].pen.widthF(), 10);
}

// While the staff drawing greys the voices other than the current one,
// every kind draws all it draws in the greyed colour.
TEST_F(LineKindDrawing, GreyedVoicesDrawEveryPartInTheGreyedColour)
{
    const std::function<CGraphicObject*()> makers[] = {
        [] {
            auto* o = new CLineObject;
            o->SetColor(RGB(200, 0, 0));
            return o;
        },
        [] {
            auto* o = new CRectangleObject(nullptr, 12);
            o->SetFillColor(RGB(0, 0, 200));
            return o;
        },
        [] { return new CWavyLineObject; },
        [] { return new CTupletBracketObject; },
        [] { return new CHairpinObject(nullptr, true); },
        [] { return new CSlurObject; },
        [this] { return new CPolygonObject(m_notes[0], 5); },
        [] { return new CTrillLineObject; },
        [] { return new CStaveLinesObject; },
        [] {
            auto* o = new CRepeatBoxObject;
            o->SetNumbers(1, 2);
            return o;
        },
    };
    SetItemColorDisplay(true);
    SetItemCurrentVoice(false);
    const QColor grey(GetRValue(g_DisplayColors[1]), GetGValue(g_DisplayColors[1]), GetBValue(g_DisplayColors[1]));
    for (const auto& make : makers) {
        CGraphicObject* object = Hang(make(), 2);
        SCOPED_TRACE(object->GetTypeName());
        const CMetaRecording recording = Record(*object);
        EXPECT_FALSE(recording.Empty());
        for (const auto& r : Of<meta::FillPathRecord>(recording))
            EXPECT_EQ(r.color, grey);
        for (const auto& r : Of<meta::StrokePathRecord>(recording))
            EXPECT_EQ(r.pen.color(), grey);
        for (const auto& r : Of<meta::TextRecord>(recording))
            EXPECT_EQ(r.color, grey);
    }
    SetItemColorDisplay(false);
    SetItemCurrentVoice(true);
}

// A dashed slur on a vector device is its crescent under a clip of the
// dash stripes: no picture, and the same pixels as on the screen.
// A smoothed slur drawn under a clip shows inside it exactly what the
// unclipped drawing shows there, also with a moved viewport origin; under a
// clip that misses it, nothing.
TEST_F(LineKindDrawing, ClippedSlurShowsWhatTheWholeDrawingShowsThere)
{
    CSlurObject* slur = Hang(new CSlurObject, 2);
    auto draw = [&](CPoint origin, const CRect* clip) {
        QImage image = testsupport::WhiteImage(600, 400);
        CImageDC dc(image);
        dc.SetViewportOrg(origin);
        if (clip)
            dc.IntersectClipRect(*clip);
        slur->Draw(dc, m_mapping, nullptr);
        dc.Flush();
        return image;
    };
    const QImage whole = draw(CPoint(0, 0), nullptr);
    CRect box = slur->GetRect();
    m_mapping.DocToDeviceRect(box);
    box.NormalizeRect();
    ASSERT_GT(box.Width(), 20);
    for (const CPoint origin : {CPoint(0, 0), CPoint(40, -25)}) {
        SCOPED_TRACE(origin.x);
        // The left half of the slur, in logical pixels.
        CRect half(box.left - 4, box.top - 20, box.CenterPoint().x, box.bottom + 20);
        half.OffsetRect(-origin.x, -origin.y);
        const QImage clipped = draw(origin, &half);
        int inked = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const CPoint logical(x - origin.x, y - origin.y);
                const int wx = logical.x, wy = logical.y;
                const bool inside = half.PtInRect(logical) && wx >= 0 && wy >= 0 && wx < 600 && wy < 400;
                const QRgb expected = inside ? whole.pixel(wx, wy) : qRgb(255, 255, 255);
                ASSERT_EQ(clipped.pixel(x, y), expected) << x << "," << y;
                inked += expected != qRgb(255, 255, 255);
            }
        EXPECT_GT(inked, 20);

        CRect away(0, 0, 20, 20);
        away.OffsetRect(box.right + 40 - origin.x, box.bottom + 40 - origin.y);
        EXPECT_EQ(draw(origin, &away), testsupport::WhiteImage(600, 400));
    }
}

TEST_F(LineKindDrawing, DashedSlurIsClippedVectorsOnVectorDevices)
{
    CSlurObject* slur = Hang(new CSlurObject, 2);
    slur->SetDashSpace(32);
    slur->SetDashFlags(75);
    const CMetaRecording recording = Record(*slur);
    EXPECT_TRUE(Of<meta::ImageRecord>(recording).empty());
    EXPECT_EQ(Of<meta::FillPathRecord>(recording).size(), 1u);
    const auto clips = Of<meta::ClipRecord>(recording);
    ASSERT_FALSE(clips.empty());
    EXPECT_TRUE(clips.front().clip.has_value());

    QImage screen = testsupport::WhiteImage(600, 400);
    {
        CImageDC dc(screen);
        slur->Draw(dc, m_mapping, nullptr);
    }
    QImage played = testsupport::WhiteImage(600, 400);
    {
        CImageProvider target(&played, DeviceKind::Memory);
        recording.PlayBack(target);
        target.Suspend();
    }
    int different = 0, inkedPixels = 0;
    int firstColumn = -1, lastColumn = -1, runs = 0;
    bool inked = false;
    for (int x = 0; x < screen.width(); ++x) {
        bool any = false;
        for (int y = 0; y < screen.height(); ++y) {
            const bool ink = screen.pixel(x, y) != qRgb(255, 255, 255);
            any = any || ink;
            inkedPixels += ink;
            different += screen.pixel(x, y) != played.pixel(x, y);
        }
        if (any && firstColumn < 0)
            firstColumn = x;
        if (any)
            lastColumn = x;
        runs += any && !inked;
        inked = any;
    }
    EXPECT_LE(different, inkedPixels / 20);
    // Each dash a run of inked columns: one more than the gaps.
    const std::vector<int> gaps = slur->DashGaps(m_mapping, lastColumn - firstColumn + 1);
    EXPECT_GT(gaps.size(), 4u);
    EXPECT_EQ(runs, int(gaps.size() / 2) + 1);
}

}  // namespace
