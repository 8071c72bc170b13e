// The drawing of a system: the opening line and the joins of the template
// system across the right staves, the bar number, the drawing passes, the
// repaints a hint asks of the view, and a four-stave system as a reader
// sees it. The window double maps 10 document units to the pixel.
#include "model/containers/SystemView.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/font/MusicFont.h"
#include "model/selection/UpdateHint.h"
#include "platform/dc/DC.h"
#include "tests/model/SystemTestSupport.h"
#include "tests/support/RenderCompare.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

using namespace containertest;

namespace {

constexpr int Width = 600;
constexpr int Height = 600;

// The score around the system, with its bar-number settings and paper.
class DrawScore : public ScoreDouble {
public:
    using ScoreDouble::ScoreDouble;
    bool ShowsBarNumbers() const override { return showBarNumbers; }
    int GetBarNumberFrame() const override { return barNumberFrame; }
    int GetPaperWidth() const override { return paperWidth; }
    int GetLeftPageMargin() const override { return 1000; }
    int GetRightPageMargin() const override { return 1000; }

    bool showBarNumbers = false;
    int barNumberFrame = 0;
    int paperWidth = 21000;
};

// A view's window: an image with device contexts on it, counted.
class WindowDouble : public CSystemView {
public:
    WindowDouble(int width = Width, int height = Height, int unitsPerPixel = 10)
        : image(testsupport::WhiteImage(width, height)),
          mapping(CViewMapping::kUnitsPerInchAtFullZoom / unitsPerPixel,
                  CViewMapping::kUnitsPerInchAtFullZoom / unitsPerPixel, 0, 0)
    {
    }
    CDC* GetWindowDC() override
    {
        ++obtained;
        m_dcs.push_back(std::make_unique<CImageDC>(image, DeviceKind::WindowSurface));
        return m_dcs.back().get();
    }
    void ReleaseWindowDC(CDC* dc) override
    {
        ++released;
        for (auto it = m_dcs.begin(); it != m_dcs.end(); ++it)
            if (it->get() == dc) {
                dc->Flush();
                m_dcs.erase(it);
                return;
            }
        ADD_FAILURE() << "released a context it never gave out";
    }
    const CViewMapping& GetMapping() const override { return mapping; }
    CRect GetClientRect() const override { return CRect(0, 0, image.width(), image.height()); }
    // As the view's paint: the window colour over the area, then the
    // scene (the system) drawn clipped to it.
    void RepaintArea(const CRect& area) override
    {
        repainted.push_back(area);
        CDC* dc = GetWindowDC();
        dc->IntersectClipRect(area);
        dc->FillSolidRect(area, RGB(255, 255, 255));
        if (scene) {
            CRect doc = area;
            mapping.DeviceToDocRect(doc);
            scene->Draw(*dc, mapping, doc, false);
        }
        ReleaseWindowDC(dc);
    }

    QImage image;
    CViewMapping mapping;
    const CSystem* scene = nullptr;
    std::vector<CRect> repainted;
    int obtained = 0;
    int released = 0;

private:
    std::vector<std::unique_ptr<CDC>> m_dcs;
};

bool IsDark(QRgb p)
{
    return qGray(p) < 128;
}

// Dark pixels in columns x0 ... x1 - 1 and rows y0 ... y1 - 1.
int DarkIn(const QImage& image, int x0, int x1, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += IsDark(image.pixel(x, y)) ? 1 : 0;
    return n;
}

int ChangedIn(const QImage& image, QRgb background, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != background ? 1 : 0;
    return n;
}

class SystemDrawTest : public ContainerTest {
protected:
    // Origin (1200, 800): page (200, 300), indent 1000, y offset 500.
    // Staves of three templates at y 800, 2400, 4000: their top and bottom
    // lines at pixel rows 120/200, 280/360, 440/520; the opening line in
    // pixel column 120.
    SystemDrawTest() : m_score(3)
    {
        m_score.templateSystem.m_nNormalLine = 200;
        m_score.pagePosition = CPoint(200, 300);
    }
    void SetUp() override
    {
        ContainerTest::SetUp();
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override
    {
        RemoveMusicFont();
        ContainerTest::TearDown();
    }

    std::unique_ptr<CSystem> MakeSystem(std::initializer_list<int> templates)
    {
        auto system = std::make_unique<CSystem>(&m_score, CSystem::modeEmpty);
        for (int t : templates) {
            CStaff* staff = new CStaff(system.get(), false);
            staff->SetTemplateIndex(t);
            system->InsertStaffAt(-1, staff);
        }
        system->SetXOffset(1000);
        system->SetYOffset(500);
        system->SetLineWidth(4000);
        system->SetNameMode(0);
        system->PlaceStaves();
        return system;
    }

    QImage DrawJoinsOf(const CSystem& system)
    {
        QImage image = testsupport::WhiteImage(Width, Height);
        {
            CImageDC dc(image, DeviceKind::WindowSurface);
            system.DrawJoins(dc, CRect(0, 0, 100000, 100000), m_window.mapping);
            dc.Flush();
        }
        return image;
    }

    static bool AllPassesOn() { return IsBackgroundPass() && IsMusicPass() && IsForegroundPass(); }

    DrawScore m_score;
    WindowDouble m_window;
};

TEST_F(SystemDrawTest, OpeningLineOnlyWithTwoOrMoreStaves)
{
    auto one = MakeSystem({0});
    QImage image = DrawJoinsOf(*one);
    EXPECT_EQ(DarkIn(image, 0, Width, 0, Height), 0);

    auto two = MakeSystem({0, 1});
    image = DrawJoinsOf(*two);
    // From the first staff's top line (row 120) to the second's bottom
    // line (row 360), one pixel wide at the origin.
    EXPECT_EQ(DarkIn(image, 120, 121, 120, 360), 240);
    EXPECT_EQ(DarkIn(image, 0, Width, 0, 119), 0);
    EXPECT_EQ(DarkIn(image, 0, Width, 362, Height), 0);
    EXPECT_EQ(DarkIn(image, 122, Width, 0, Height), 0);
}

TEST_F(SystemDrawTest, OpeningLineFollowsThePageOrigin)
{
    auto system = MakeSystem({0, 1});
    m_score.pagePosition = CPoint(1200, 1300);
    const QImage image = DrawJoinsOf(*system);
    EXPECT_EQ(DarkIn(image, 220, 221, 220, 460), 240);
    EXPECT_EQ(DarkIn(image, 120, 121, 0, Height), 0);
}

TEST_F(SystemDrawTest, JoinsCoverTheStavesOfTheirTemplates)
{
    // A bracket over templates 1 and 2.
    m_score.templateSystem.SetJoin(1, 2, StaveJoin::squareBracket);
    auto full = MakeSystem({0, 1, 2});
    QImage image = DrawJoinsOf(*full);
    // Left of the opening line: nothing beside staff 0 or the gap below
    // it, the bracket beside staff 1, the gap and staff 2.
    EXPECT_EQ(DarkIn(image, 60, 119, 100, 240), 0);
    EXPECT_GT(DarkIn(image, 60, 119, 300, 340), 0);
    EXPECT_GT(DarkIn(image, 60, 119, 380, 420), 0);
    EXPECT_GT(DarkIn(image, 60, 119, 460, 500), 0);
    EXPECT_EQ(DarkIn(image, 60, 119, 560, Height), 0);

    // Without a staff of template 1 the bracket covers template 2's staff
    // alone, now the second staff of the system.
    auto partial = MakeSystem({0, 2});
    image = DrawJoinsOf(*partial);
    EXPECT_EQ(DarkIn(image, 60, 119, 100, 240), 0);
    EXPECT_GT(DarkIn(image, 60, 119, 290, 350), 0);
    EXPECT_EQ(DarkIn(image, 60, 119, 400, Height), 0);

    // A join whose templates the system lacks draws nothing.
    m_score.templateSystem.SetJoin(1, 2, StaveJoin::noJoin);
    m_score.templateSystem.SetJoin(1, 1, StaveJoin::curlyBrace);
    image = DrawJoinsOf(*partial);
    EXPECT_EQ(DarkIn(image, 0, 119, 0, Height), 0);
}

TEST_F(SystemDrawTest, JoinsInTheSystemColour)
{
    m_score.templateSystem.SetJoin(0, 1, StaveJoin::curlyBrace);
    auto system = MakeSystem({0, 1});
    system->SetColor(RGB(0, 0, 255));
    const QImage image = DrawJoinsOf(*system);
    int blue = 0, other = 0;
    for (int y = 100; y < 380; ++y)
        for (int x = 40; x < 125; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white)
                continue;
            if (c.blue() > 200 && c.red() < 100)
                ++blue;
            else if (c.blue() < c.red())
                ++other;
        }
    EXPECT_GT(blue, 200);
    EXPECT_EQ(other, 0);
}

TEST_F(SystemDrawTest, BarNumberFromTheSecondBarOn)
{
    // x = origin + (NL × 2 + 1) / 2 → column 140; baseline = origin + first
    // staff's y − (NL × 7 + 1) / 2 → row 90.
    auto system = MakeSystem({0});
    m_score.showBarNumbers = true;
    system->SetFirstBarNumber(1);
    EXPECT_EQ(DarkIn(DrawJoinsOf(*system), 0, Width, 0, Height), 0);

    system->SetFirstBarNumber(12);
    QImage image = DrawJoinsOf(*system);
    const int text = DarkIn(image, 140, 200, 70, 92);
    EXPECT_GT(text, 10);
    EXPECT_EQ(DarkIn(image, 0, 139, 0, Height), 0);
    EXPECT_EQ(DarkIn(image, 0, Width, 93, Height), 0);

    // The frames add to the text: a rectangle, an ellipse a little wider.
    m_score.barNumberFrame = 1;
    image = DrawJoinsOf(*system);
    EXPECT_GT(DarkIn(image, 130, 210, 60, 100), text + 40);
    EXPECT_EQ(DarkIn(image, 0, 130, 0, Height), 0);
    m_score.barNumberFrame = 2;
    image = DrawJoinsOf(*system);
    EXPECT_GT(DarkIn(image, 125, 215, 60, 100), text + 40);

    // No bar numbers in the score: none drawn.
    m_score.showBarNumbers = false;
    EXPECT_EQ(DarkIn(DrawJoinsOf(*system), 0, Width, 0, Height), 0);
}

TEST_F(SystemDrawTest, DamagedLineDistanceDrawsJoinsWithoutOverflow)
{
    m_score.templateSystem.SetJoin(0, 1, StaveJoin::curlyBrace);
    m_score.showBarNumbers = true;
    m_score.barNumberFrame = 2;
    auto system = MakeSystem({0, 1});
    system->SetFirstBarNumber(3);
    for (int32_t line : {INT32_MAX - 1, INT32_MIN + 2, 0}) {
        SCOPED_TRACE(line);
        m_score.templateSystem.m_nNormalLine = line;
        system->PlaceStaves();
        DrawJoinsOf(*system);
        EXPECT_TRUE(AllPassesOn());
    }
}

TEST_F(SystemDrawTest, EraseFillsTheSystemRectangle)
{
    auto system = MakeSystem({0, 1});
    QImage image = testsupport::WhiteImage(Width, Height);
    image.fill(QColor(255, 0, 0));
    {
        CImageDC dc(image, DeviceKind::WindowSurface);
        system->Draw(dc, m_window.mapping, CRect(0, 0, 100000, 100000), true);
        dc.Flush();
    }
    // The rectangle runs from x 0 to the line's end and over the height.
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_NE(image.pixel(10, 100), red);
    EXPECT_NE(image.pixel(500, 300), red);
    EXPECT_EQ(image.pixel(10, 75), red);
    EXPECT_EQ(image.pixel(10, 450), red);
    EXPECT_EQ(image.pixel(560, 300), red);
    // Staves and opening line drawn.
    EXPECT_TRUE(IsDark(image.pixel(300, 120)));
    EXPECT_TRUE(IsDark(image.pixel(300, 360)));
    EXPECT_TRUE(IsDark(image.pixel(120, 240)));
}

TEST_F(SystemDrawTest, EveryEntryPointLeavesAllPassesOn)
{
    auto system = MakeSystem({0, 1, 2});
    system->GetStaff(0)->GetVoice(0)->InsertElement(new CClef(CClefCode::TrebleCode));
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Draw", [&] {
             CImageDC dc(m_window.image, DeviceKind::WindowSurface);
             system->Draw(dc, m_window.mapping, CRect(0, 0, 6000, 6000), false);
         }},
        {"DrawJoins", [&] {
             CImageDC dc(m_window.image, DeviceKind::WindowSurface);
             system->DrawJoins(dc, CRect(0, 0, 6000, 6000), m_window.mapping);
         }},
        {"DrawToWindow", [&] { system->DrawToWindow(m_window); }},
        {"DrawForMetrics", [&] { system->DrawForMetrics(m_window); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        SetItemDrawPasses(false, true, false);
        call();
        EXPECT_TRUE(AllPassesOn());
    }
    for (uint32_t kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(testing::Message() << "hint kind " << kind);
        SetItemDrawPasses(false, true, false);
        system->Redraw(m_window, CUpdateHint::FromWord(kind << 28 | 1 << 16));
        EXPECT_TRUE(kind >= 7 || AllPassesOn());
    }
    EXPECT_EQ(m_window.obtained, m_window.released);
}

// A rest that notes the passes in force each time it is drawn.
class PassRecorder : public CRest {
public:
    PassRecorder(std::vector<std::string>& log, char staff) : m_log(log), m_staff(staff) {}
    void Draw(CDC& dc, const CViewMapping& mapping) override
    {
        std::string entry(1, m_staff);
        entry += IsBackgroundPass() ? "B" : "";
        entry += IsMusicPass() ? "M" : "";
        entry += IsForegroundPass() ? "F" : "";
        m_log.push_back(entry);
        CRest::Draw(dc, mapping);
    }

private:
    std::vector<std::string>& m_log;
    char m_staff;
};

TEST_F(SystemDrawTest, BackgroundOfEveryStaffBeforeAnyMusic)
{
    std::vector<std::string> log;
    auto system = MakeSystem({0, 1});
    system->GetStaff(0)->GetVoice(0)->InsertElement(new PassRecorder(log, '0'));
    system->GetStaff(1)->GetVoice(0)->InsertElement(new PassRecorder(log, '1'));
    CImageDC dc(m_window.image, DeviceKind::WindowSurface);
    system->Draw(dc, m_window.mapping, CRect(0, 0, 6000, 6000), false);
    EXPECT_EQ(log, (std::vector<std::string>{"0B", "1B", "0M", "1M", "0F", "1F"}));

    // Outside the clip no graphics pass reaches the element; the music
    // pass still does, on a device where the staves have not drawn.
    log.clear();
    QImage other = testsupport::WhiteImage(Width, Height);
    {
        CImageDC memory(other, DeviceKind::Memory);
        system->Draw(memory, m_window.mapping, CRect(0, 90000, 6000, 96000), false);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"0M", "1M"}));
    // On a window they are known to have drawn elsewhere: left out.
    log.clear();
    system->Draw(dc, m_window.mapping, CRect(0, 90000, 6000, 96000), false);
    EXPECT_TRUE(log.empty());

    // A staff's repaint draws the whole picture of its area, in the same
    // order; the pass hints find nothing left to draw.
    dc.Flush();
    m_window.scene = system.get();
    log.clear();
    system->Redraw(m_window, CUpdateHint::FromWord(0x20010000));
    EXPECT_EQ(log, (std::vector<std::string>{"0B", "1B", "0M", "1M", "0F", "1F"}));
    log.clear();
    for (uint32_t pass : {0x40010000u, 0x50010000u, 0x60010000u})
        system->Redraw(m_window, CUpdateHint::FromWord(pass));
    EXPECT_TRUE(log.empty());
}

TEST_F(SystemDrawTest, WindowDrawingsTakeAndGiveBackOneContext)
{
    // A system never drawn before: no measure of its reach yet.
    auto system = MakeSystem({0, 1});
    m_window.scene = system.get();
    system->DrawToWindow(m_window);
    EXPECT_EQ(m_window.obtained, 1);
    EXPECT_EQ(m_window.released, 1);
    EXPECT_TRUE(IsDark(m_window.image.pixel(300, 120)));
    EXPECT_TRUE(IsDark(m_window.image.pixel(120, 240)));

    // The metrics drawing leaves the window as it was.
    WindowDouble fresh;
    system->DrawForMetrics(fresh);
    EXPECT_EQ(fresh.obtained, 1);
    EXPECT_EQ(fresh.released, 1);
    EXPECT_EQ(ChangedIn(fresh.image, qRgb(255, 255, 255), 0, Height), 0);
}

TEST_F(SystemDrawTest, HintWordsOfAStaffAndASystem)
{
    // A staff's main pass in system 3, staff 2; the whole of system 7.
    EXPECT_EQ(CUpdateHint(CUpdateHint::kindStaffMainPass, 3, 2).GetWord(), 0x50020003u);
    EXPECT_EQ(CUpdateHint(CUpdateHint::kindSystem, 7, 0).GetWord(), 0x00000007u);
    EXPECT_EQ(CUpdateHint(CUpdateHint::kindStaffOffscreen, 1, 4).GetWord(), 0x20040001u);
    EXPECT_EQ(CUpdateHint(CUpdateHint::kindJoins, 0, 0).GetWord(), 0x30000000u);
}

TEST_F(SystemDrawTest, HintRepaintsWhatItNames)
{
    // Staff rows 110 ... 210, 270 ... 370, 430 ... 530; the opening line in
    // column 120, in the gaps between the staves too.
    const QRgb red = qRgb(255, 0, 0);
    struct Case {
        uint32_t word;
        bool staff0, staff1, staff2;  // repainted rows of each staff
        bool openingLine;             // the gap below staff 0 at column 120
    };
    const Case cases[] = {
        {0x00000000, true, true, true, true},      // whole system
        {0x10000000, false, false, false, false},  // nothing
        {0x20020000, false, false, true, false},   // staff 2
        {0x20010005, false, true, false, true},    // staff 1 and its gaps
        {0x30000000, false, false, false, true},   // joins only
        {0x40020000, false, false, false, false},  // the passes: drawn by
        {0x50020000, false, false, false, false},  // the staff's repaint
        {0x60020000, false, false, false, false},
        {0x20070000, false, false, false, false},  // no such staff
        {0x70000000, false, false, false, false},
        {0x80000000, false, false, false, false},
        {0xF0010000, false, false, false, false},
    };
    auto system = MakeSystem({0, 1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        WindowDouble window;
        window.scene = system.get();
        window.image.fill(QColor(255, 0, 0));
        system->Redraw(window, CUpdateHint::FromWord(c.word));
        EXPECT_EQ(window.image.pixel(300, 130) != red, c.staff0);
        EXPECT_EQ(window.image.pixel(300, 290) != red, c.staff1);
        EXPECT_EQ(window.image.pixel(300, 450) != red, c.staff2);
        EXPECT_EQ(qGray(window.image.pixel(120, 240)) < 60, c.openingLine);
        EXPECT_EQ(window.repainted.empty(), !(c.staff0 || c.staff1 || c.staff2 || c.openingLine));
        EXPECT_EQ(window.obtained, window.released);
    }
}

TEST_F(SystemDrawTest, AStaffRepaintClearsWhereItsOldDrawingReached)
{
    // A chord so far below staff 1 that its head lies under staff 2's
    // bottom line (row 520).
    auto system = MakeSystem({0, 1, 2});
    CVoice& voice = *system->GetStaff(1)->GetVoice(0);
    auto* low = new CChord(CDurationItem::Quarter, 0, -26, 0);
    voice.InsertElement(low);
    low->SetX(2000);
    low->LayoutPass();
    m_window.scene = system.get();
    const CUpdateHint staff1(CUpdateHint::kindStaffOffscreen, 0, 1);
    system->BeginHintRepaint(staff1);
    system->Redraw(m_window, staff1);
    system->EndHintRepaint(staff1);
    const int below = DarkIn(m_window.image, 300, 360, 530, Height);
    ASSERT_GT(below, 0) << "the repaint reached as far as the chord drew";
    EXPECT_GT(system->GetStaff(1)->GetScreenInk().GetShown().bottom, 5400);

    // The chord goes: the next repaint of the staff clears where it was.
    delete voice.RemoveElementAt(voice.GetCount() - 1);
    system->BeginHintRepaint(staff1);
    system->Redraw(m_window, staff1);
    system->EndHintRepaint(staff1);
    EXPECT_EQ(DarkIn(m_window.image, 300, 360, 530, Height), 0);
    EXPECT_TRUE(IsDark(m_window.image.pixel(300, 280))) << "the staff itself is there";
    // What the windows show of the staff is its band again.
    EXPECT_LT(system->GetStaff(1)->GetScreenInk().GetShown().bottom, 4000);
}

TEST_F(SystemDrawTest, ARepaintDrawsAgainWhereTheNewDrawingReachesFurther)
{
    // The staff was drawn without the chord; the chord reaches past the
    // staff's band, so the first repaint measures more than it covered.
    auto system = MakeSystem({0, 1, 2});
    m_window.scene = system.get();
    system->DrawToWindow(m_window);
    CVoice& voice = *system->GetStaff(2)->GetVoice(0);
    auto* high = new CChord(CDurationItem::Quarter, 0, 16, 0);
    voice.InsertElement(high);
    high->SetX(2000);
    high->LayoutPass();
    m_window.repainted.clear();
    system->Redraw(m_window, CUpdateHint(CUpdateHint::kindStaffOffscreen, 0, 2));
    ASSERT_EQ(m_window.repainted.size(), 2u);
    EXPECT_LT(m_window.repainted[1].top, m_window.repainted[0].top);
    // The whole chord shows, none of it cut at the first area's top.
    const int top = m_window.repainted[0].top;
    EXPECT_GT(DarkIn(m_window.image, 300, 360, top - 60, top), 0);
}

TEST_F(SystemDrawTest, RepaintsReachOnlyAsFarAsTheSystemInAScrolledView)
{
    // A system far longer than its page, scrolled so far right that its
    // lines end at pixel 520.
    auto system = MakeSystem({0, 1, 2});
    system->SetLineWidth(20000);
    const QRgb red = qRgb(255, 0, 0);
    WindowDouble window;
    window.scene = system.get();
    window.mapping.SetOrigin(16000, 0);
    window.image.fill(QColor(255, 0, 0));
    system->Redraw(window, CUpdateHint::FromWord(0x20010000));
    EXPECT_TRUE(IsDark(window.image.pixel(300, 280)));
    EXPECT_NE(window.image.pixel(300, 290), red);
    EXPECT_EQ(window.image.pixel(580, 290), red);
    EXPECT_EQ(window.image.pixel(300, 130), red);
}

// A string quartet's violins under a bracket above a piano under a brace,
// with names, bar number and two bars of music, formatted and drawn.
TEST_F(SystemDrawTest, BracketedPairAndPianoBrace)
{
    DrawScore score(4);
    CTemplateSystem& templates = score.templateSystem;
    templates.m_nNormalLine = 200;
    const char* names[] = {"Violin I", "Violin II", "", ""};
    for (int t = 0; t < 4; ++t) {
        CStaveTemplate& stave = *templates.GetTemplate(t);
        stave.m_strFullName = names[t];
        stave.m_strShortName = names[t];
    }
    templates.GetTemplate(2)->m_strFullNameBetween = "Piano";
    templates.GetTemplate(1)->m_nGroupSpacing = 2;
    templates.GetTemplate(2)->m_nBarlineMode = CStaveTemplate::BarlineAcross | CStaveTemplate::BarlineThrough;
    templates.GetTemplate(3)->m_clef.SetBass();
    templates.SetJoin(0, 1, StaveJoin::squareBracket);
    templates.SetJoin(2, 3, StaveJoin::curlyBrace);
    templates.MeasureNames();
    score.paperWidth = 14000;
    score.pagePosition = CPoint(1000, 200);
    score.showBarNumbers = true;

    CSystem system(&score, CSystem::modeEmpty);
    system.SetFirstBarNumber(5);
    for (int t = 0; t < 4; ++t)
        ASSERT_NE(system.InsertStaff(t, false), nullptr);
    // Two bars of 4/4 per staff: quarters, halves, a chord, a whole.
    const std::vector<std::vector<std::pair<int, int>>> music = {
        {{2, 1}, {2, 0}, {2, -1}, {2, 0}, {1, 1}, {1, 2}},
        {{1, -2}, {1, -3}, {2, -2}, {2, -3}, {1, -1}},
        {{2, 3}, {2, 2}, {2, 1}, {2, 0}, {0, -1}},
        {{1, -4}, {1, -1}, {1, -3}, {1, -4}},
    };
    for (int s = 0; s < 4; ++s) {
        CVoice& voice = *system.GetStaff(s)->GetVoice(0);
        voice.InsertElement(new CTimeSig(CMeter(4, 2).GetWord()));
        int ticks = 0;
        for (const auto& [value, step] : music[size_t(s)]) {
            CChord* chord = new CChord(value, 0, step, 0);
            voice.InsertElement(chord);
            ticks += 4 >> value;
            if (ticks == 4 && voice.GetCount() < 8)
                voice.InsertElement(new CBarline);
        }
        voice.InsertElement(new CBarline(CBarline::final));
    }
    system.SetNameMode(2);
    system.PlaceStaves();
    system.Format();

    // The first system's indent leaves room for the full names.
    EXPECT_EQ(system.GetIndent(), 3 * 200 + templates.m_nFullNameWidth);
    EXPECT_GT(templates.m_nFullNameWidth, 0);
    // The piano sits below the violins' group gap.
    EXPECT_EQ(system.GetStaff(2)->GetY() - system.GetStaff(1)->GetY(), 200 * (4 + 2 + 4));

    WindowDouble window(700, 360, 20);
    window.scene = &system;
    const CPoint origin = system.GetOrigin();
    EXPECT_EQ(origin, CPoint(1000 + system.GetIndent(), 200));
    system.DrawToWindow(window);
    // The names stand left of the origin, the music right of it.
    const int originX = origin.x / 20;
    EXPECT_GT(DarkIn(window.image, 0, originX - 12, 20, 360), 50);
    EXPECT_IMAGE_MATCHES(window.image, "system_bracket_and_brace");
}

}  // namespace
