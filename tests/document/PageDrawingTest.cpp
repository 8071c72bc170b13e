// Drawing pages: the on-screen page aids (frame, margin outline, centre
// marks) and where they are left out, the separator between systems, and
// pages recorded as enhanced and Windows metafiles.
#include "ScoreTestSupport.h"
#include "tests/support/ContainerEnvironmentGuard.h"

#include "document/PageLayout.h"
#include "document/ScorePages.h"
#include "graphics/GraphicObject.h"
#include "model/containers/Voice.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "shell/core/MainApp.h"
#include "tests/support/RenderCompare.h"

#include <QImage>

#include <cstring>
#include <string>
#include <variant>

namespace {

constexpr QRgb Light = 0xFFE0E0E0;
constexpr QRgb Dark = 0xFF808080;

// Fifty document units per pixel: an A4 sheet is about 420 x 594 pixels.
CViewMapping SmallMapping()
{
    return CViewMapping(CViewMapping::kUnitsPerInchAtFullZoom / 50, CViewMapping::kUnitsPerInchAtFullZoom / 50, 0, 0);
}

class PageScore : public ::testing::Test {
    ContainerEnvironmentGuard m_environment;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(score.OnNewDocument());
        SetPageView(true);
    }
    void TearDown() override { Score::SetPrintedPage(-1); }

    void SetPageView(bool on)
    {
        PageLayout::ArrangeView view{on, 30000};
        PageLayout::ArrangePages(score, &view);
        ASSERT_EQ(score.m_bPageView != 0, on);
    }
    CRect DevicePage()
    {
        CRect r = PageLayout::GetPageRect(score, 0);
        mapping.DocToDeviceRect(r);
        return r;
    }
    CRect DeviceContent()
    {
        CRect r = PageLayout::GetPageContentRect(score, 0);
        mapping.DocToDeviceRect(r);
        return r;
    }
    CRect Everything() const { return CRect(-100000, -100000, 1000000, 1000000); }

    // Draws into a white image through the given device kind.
    QImage Draw(DeviceKind kind, bool printing)
    {
        QImage image = testsupport::WhiteImage(700, 900);
        {
            CImageDC dc(image, kind);
            score.DrawPages(dc, Everything(), mapping, printing);
        }
        return image;
    }
    QImage DrawDetect(DeviceKind kind)
    {
        QImage image = testsupport::WhiteImage(700, 900);
        {
            CImageDC dc(image, kind);
            score.DrawPages(dc, Everything(), mapping);
        }
        return image;
    }

    // Whether the image shows the page aids: the 3-D frame just outside the
    // sheet and the upper centre mark above the content rectangle.
    struct Aids {
        bool frame;
        bool mark;
        bool outline;
    };
    Aids AidsOf(const QImage& image)
    {
        const CRect page = DevicePage();
        const CRect content = DeviceContent();
        const QRgb frameColor = 0xFF000000 | qRgb(GetRValue(GetMainApp().m_color[0]),
                                                  GetGValue(GetMainApp().m_color[0]),
                                                  GetBValue(GetMainApp().m_color[0]));
        const int xm = (content.left + content.right) / 2;
        return {image.pixel(page.left - 1, page.top + 20) == Light &&
                    image.pixel(page.right, page.top + 20) == Dark,
                image.pixel(xm, content.top - 3) == frameColor && image.pixel(xm, content.bottom + 3) == frameColor,
                image.pixel(content.left, content.top + 40) == frameColor};
    }

    ScopedScoreFolder folder;
    Score score;
    CViewMapping mapping = SmallMapping();
};

// Counts the recorded primitives whose colour is c.
int CountColor(const CMetaRecording& recording, QRgb c)
{
    int n = 0;
    for (const meta::Record& record : recording.Records()) {
        if (const auto* fill = std::get_if<meta::FillRectRecord>(&record))
            n += fill->color.rgb() == c;
        else if (const auto* path = std::get_if<meta::FillPathRecord>(&record))
            n += path->color.rgb() == c;
        else if (const auto* stroke = std::get_if<meta::StrokePathRecord>(&record))
            n += stroke->pen.color().rgb() == c;
    }
    return n;
}

int CountStrokes(const CMetaRecording& recording, QRgb c)
{
    int n = 0;
    for (const meta::Record& record : recording.Records())
        if (const auto* stroke = std::get_if<meta::StrokePathRecord>(&record))
            n += stroke->pen.color().rgb() == c;
    return n;
}

int CountFilledPaths(const CMetaRecording& recording)
{
    int n = 0;
    for (const meta::Record& record : recording.Records())
        n += std::holds_alternative<meta::FillPathRecord>(record);
    return n;
}

// A page-level object that notes what it saw when it was drawn.
struct DrawNote {
    bool behind;
    bool pageNumberOn;
    int pageNumber;
    CPoint at;
    bool renderingMetafile;
    bool clipped;
    bool brightLines;
};
class CNotingObject : public CGraphicObject {
public:
    CNotingObject(std::vector<DrawNote>& notes, bool behind) : m_notes(notes)
    {
        if (behind)
            SetFlags(uint16_t(GetFlags() | FlagBehindNotes));
    }
    void Serialize(CArchive& ar) override { CGraphicObject::Serialize(ar); }
    CGraphicObject* Clone() const override { return new CNotingObject(m_notes, IsBehindNotes()); }
    int GetType() const override { return 6; }
    std::string GetTypeName() const override { return "note"; }
    bool Draw(CDC&, const CViewMapping&, const CPoint* at) override
    {
        m_notes.push_back({IsBehindNotes(), PageNumberInForce(), CurrentPageNumber(), at ? *at : CPoint(-1, -1),
                           GetMainApp().m_bRenderingMetafile, IsMetafileClipped(), GetMainApp().m_bBrightLines});
        return true;
    }
    CGraphicTracker* CreateTracker() override { return nullptr; }
    CRect GetRect() const override { return CRect(0, 0, 100, 100); }
    CRect GetBoundsRect(const CViewMapping&) const override { return GetRect(); }
    bool ApplyTracker(CGraphicTracker&) override { return false; }
    void Offset(int, int) override {}
    int GetIconIndex() const override { return 6; }

private:
    std::vector<DrawNote>& m_notes;
};

}  // namespace

TEST_F(PageScore, PageGraphicsSeeTheirPageNumberAndOrigin)
{
    std::vector<DrawNote> notes;
    score.GetPageAnchor()->AddGraphic(new CNotingObject(notes, false));
    score.GetPageAnchor()->AddGraphic(new CNotingObject(notes, true));
    score.m_nFirstPageNumber = 5;
    Draw(DeviceKind::Memory, false);
    ASSERT_EQ(notes.size(), 2u);
    // Behind the music first, then in front; both numbered from the first
    // page number and placed from the page's content origin.
    EXPECT_TRUE(notes[0].behind);
    EXPECT_FALSE(notes[1].behind);
    for (const DrawNote& note : notes) {
        EXPECT_TRUE(note.pageNumberOn);
        EXPECT_EQ(note.pageNumber, 5);
        EXPECT_EQ(note.at, PageLayout::GetPagePosition(score, 0));
    }
    EXPECT_FALSE(PageNumberInForce());

    // In the strip no page-level graphics are drawn.
    notes.clear();
    SetPageView(false);
    Draw(DeviceKind::Memory, false);
    EXPECT_TRUE(notes.empty());
}

TEST_F(PageScore, ScreenPageViewShowsFrameMarksAndOutline)
{
    const Aids aids = AidsOf(Draw(DeviceKind::Memory, false));
    EXPECT_TRUE(aids.frame);
    EXPECT_TRUE(aids.mark);
    EXPECT_TRUE(aids.outline);
}

TEST_F(PageScore, PrinterExportAndMetafileShowNoAids)
{
    // A printer context is recognised by itself; it draws the page being
    // printed, and bright lines are off only while it does.
    Score::SetPrintedPage(0);
    GetMainApp().m_bBrightLines = true;
    Aids aids = AidsOf(DrawDetect(DeviceKind::Printer));
    EXPECT_FALSE(aids.frame);
    EXPECT_FALSE(aids.mark);
    EXPECT_FALSE(aids.outline);
    EXPECT_TRUE(GetMainApp().m_bBrightLines);

    // The bitmap export draws as the screen does but without the aids.
    const bool old = SetRenderingForExport(true);
    aids = AidsOf(Draw(DeviceKind::Memory, false));
    SetRenderingForExport(old);
    EXPECT_FALSE(aids.frame);
    EXPECT_FALSE(aids.mark);
    EXPECT_FALSE(aids.outline);

    // A metafile records none of the aid colours.
    std::unique_ptr<Score::RenderedMetafile> emf =
        score.RenderToMetafile(PageLayout::GetPageRect(score, 0), mapping, true);
    ASSERT_TRUE(emf);
    EXPECT_EQ(CountColor(emf->recording, Light), 0);
    EXPECT_EQ(CountColor(emf->recording, Dark), 0);
    // The outline and the marks are pen strokes in the page-frame colour
    // (the page anchor's own marker is a filled square of that colour).
    EXPECT_EQ(CountStrokes(emf->recording, 0xFFC0C0C0), 0);
}

TEST_F(PageScore, PrinterWithoutPrintedPageDrawsNothing)
{
    Score::SetPrintedPage(-1);
    const QImage image = DrawDetect(DeviceKind::Printer);
    EXPECT_EQ(image, testsupport::WhiteImage(700, 900));
    Score::SetPrintedPage(5);
    EXPECT_EQ(DrawDetect(DeviceKind::Printer), testsupport::WhiteImage(700, 900));
}

TEST_F(PageScore, StripModeDrawsOnlyTheContentOutline)
{
    SetPageView(false);
    const Aids aids = AidsOf(Draw(DeviceKind::Memory, false));
    EXPECT_FALSE(aids.frame);
    EXPECT_FALSE(aids.mark);
    EXPECT_TRUE(aids.outline);
}

TEST_F(PageScore, ClipAwayFromThePageDrawsNothingInPageView)
{
    QImage image = testsupport::WhiteImage(700, 900);
    {
        CImageDC dc(image);
        const CRect page = PageLayout::GetPageRect(score, 0);
        score.DrawPages(dc, CRect(page.right + 1000, page.top, page.right + 2000, page.bottom), mapping);
    }
    EXPECT_EQ(image, testsupport::WhiteImage(700, 900));
}

TEST_F(PageScore, MetafileFlagsHoldWhileRenderingAndComeBack)
{
    CMainApp& app = GetMainApp();
    std::vector<DrawNote> notes;
    score.GetPageAnchor()->AddGraphic(new CNotingObject(notes, false));
    for (const bool clip : {false, true}) {
        for (const bool enhanced : {false, true}) {
            app.m_bWmfClip = clip;
            app.m_bBrightLines = true;
            app.m_bRenderingMetafile = false;
            SetMetafileClipped(false);
            notes.clear();
            EXPECT_TRUE(score.RenderToMetafile(CRect(0, 0, 10000, 5000), mapping, enhanced));
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_TRUE(notes[0].renderingMetafile);
            EXPECT_EQ(notes[0].clipped, clip);
            EXPECT_FALSE(notes[0].brightLines);
            EXPECT_TRUE(app.m_bBrightLines);
            EXPECT_FALSE(app.m_bRenderingMetafile);
            EXPECT_FALSE(IsMetafileClipped());
            // With the clipping option the recording carries the clip.
            bool clipped = false;
            std::unique_ptr<Score::RenderedMetafile> m =
                score.RenderToMetafile(CRect(0, 0, 10000, 5000), mapping, enhanced);
            ASSERT_TRUE(m);
            for (const meta::Record& record : m->recording.Records())
                if (const auto* c = std::get_if<meta::ClipRecord>(&record))
                    clipped = clipped || c->clip.has_value();
            EXPECT_EQ(clipped, clip);
        }
    }
    app.m_bWmfClip = false;
}

TEST(PageSeparator, OnlyBetweenSystemsOfTheSameNameMode)
{
    ScopedScoreFolder folder;
    Score score;
    ASSERT_TRUE(score.OnNewDocument());
    score.InsertSystemAt(1, MakeSystem(score, 1));
    score.LayoutPages(true);
    ASSERT_EQ(PageLayout::GetPageSystems(score, 0), std::make_pair(0, 1));
    const CViewMapping mapping = SmallMapping();
    auto paths = [&](bool separator, int secondNameMode) {
        score.GetTemplate().m_bSysSep = separator;
        score.GetSystem(1)->SetNameMode(secondNameMode);
        std::unique_ptr<Score::RenderedMetafile> m =
            score.RenderToMetafile(PageLayout::GetPageRect(score, 0), mapping, true);
        return m ? CountFilledPaths(m->recording) : -1;
    };
    const int mode = score.GetSystem(0)->GetNameMode();
    const int without = paths(false, mode);
    ASSERT_GE(without, 0);
    EXPECT_EQ(paths(true, mode), without + 2);
    EXPECT_EQ(paths(true, (mode + 1) % 3), paths(false, (mode + 1) % 3));
}

TEST(PageMetafile, WindowsPictureSizeInHundredthsOfMillimetres)
{
    ScopedScoreFolder folder;
    Score score;
    ASSERT_TRUE(score.OnNewDocument());
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 10000);
    std::unique_ptr<Score::RenderedMetafile> wmf = score.RenderToMetafile(CRect(0, 0, 10000, 5000), mapping, false);
    ASSERT_TRUE(wmf);
    EXPECT_FALSE(wmf->enhanced);
    EXPECT_EQ(wmf->picture.mm, MM_ANISOTROPIC);
    EXPECT_NEAR(wmf->picture.xExt, 10000, 30);
    EXPECT_NEAR(wmf->picture.yExt, 5000, 30);
    ASSERT_GE(wmf->picture.bits.size(), 18u);

    // A rectangle given from its far corner is the same picture.
    std::unique_ptr<Score::RenderedMetafile> flipped =
        score.RenderToMetafile(CRect(10000, 5000, 0, 0), mapping, false);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->picture.xExt, wmf->picture.xExt);
    EXPECT_EQ(flipped->picture.yExt, wmf->picture.yExt);
}

TEST(PageMetafile, EnhancedFrameAndDescription)
{
    ScopedScoreFolder folder;
    Score score;
    ASSERT_TRUE(score.OnNewDocument());
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 40000);
    const CRect r(1000, 2000, 11000, 7000);
    std::unique_ptr<Score::RenderedMetafile> emf = score.RenderToMetafile(r, mapping, true);
    ASSERT_TRUE(emf);
    ASSERT_GE(emf->emf.size(), 88u);
    auto at = [&](size_t offset) {
        int32_t v;
        std::memcpy(&v, emf->emf.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(at(0), 1);  // the header record
    EXPECT_EQ(CRect(at(24), at(28), at(32), at(36)), r);
    // The description, UTF-16 little-endian.
    std::string wide;
    for (const char c : std::string("Melvora 3.0")) {
        wide += c;
        wide += '\0';
    }
    const std::string bytes(emf->emf.begin(), emf->emf.end());
    EXPECT_NE(bytes.find(wide), std::string::npos);
}

TEST_F(PageScore, PageViewPicture)
{
    // Two systems with the separator between them, on the framed sheet.
    score.InsertSystemAt(1, MakeSystem(score, 1));
    score.GetTemplate().m_bSysSep = true;
    for (CSystem* system : score.GetSystems())
        system->Format();
    score.LayoutPages(true);
    SetPageView(true);
    const QImage image = Draw(DeviceKind::Memory, false);
    const CRect page = DevicePage();
    // From below the sheet's top edge: the systems' own corner texts are
    // not this picture's concern.
    EXPECT_IMAGE_MATCHES(image.copy(page.left - 2, page.top + 8, page.Width() + 4, page.Height() / 3),
                         "page_view_frame");
}

TEST_F(PageScore, DrawingLaysOutTheActiveSystemAndItsRepaintGoesOn)
{
    CVoice* voice = score.GetSystem(0)->GetStaff(0)->GetVoice(0);
    voice->InsertElement(new CChord);
    voice->InsertElement(new CChord);
    score.SetActiveSystem(0, 0);
    ASSERT_EQ(score.GetActiveSystem(), 0);
    Draw(DeviceKind::Memory, false);
    // The draw laid out the new chords: the second starts after the first.
    EXPECT_FALSE(voice->GetTimeAt(voice->GetCount() - 1).IsZero());
    // A drawing may cover part of a window only: the staves are still
    // repainted everywhere, without a second layout.
    EXPECT_EQ(score.GetActiveSystem(), 0);
    EXPECT_EQ(score.GetIdleState(), 2);
    Draw(DeviceKind::Memory, false);
    EXPECT_EQ(score.GetIdleState(), 2);
}
