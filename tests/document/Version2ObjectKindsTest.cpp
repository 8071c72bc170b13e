// The objects of a version-2 score as the program makes them: a file with
// one object of each kind, a picture, a breath mark and header and footer
// texts opens with each object of its kind and values, draws, and after a
// save is a current score that opens again with the same objects. Also the
// old score as the user meets it: open, look, save.
#include "Version2Support.h"

#include "document/PageLayout.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/ObjectDrawing.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/PageAnchor.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "tests/support/ContainerEnvironmentGuard.h"
#include "tests/support/RenderCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using namespace v2write;

std::vector<uint8_t> RedSquareWmf()
{
    CMetafileDC dc(QRect(0, 0, 100, 50));
    dc.FillSolidRect(CRect(0, 0, 50, 50), RGB(255, 0, 0));
    return WriteWmf(dc.Recording());
}

Font ArialBoldItalic()
{
    Font f;
    f.face = "Arial";
    f.weight = 700;
    f.italic = 1;
    f.v = -84;  // 12096 thousandths, made 12000 for a text object
    return f;
}

// One stave "Violin", one system of eight quarter notes carrying every
// kind, a picture, header "Left\Centre\Right" and footer "Page #".
File EveryKind()
{
    File f;
    f.staves[0].fullName = "Violin";
    f.header.text = "Left\\Centre\\Right";
    f.header.y = 12;
    f.header.font.v = -100;  // 14400
    f.footer.text = "Page #";
    f.footer.y = 15;
    f.footer.alignment = 2;
    static const Font textFont = ArialBoldItalic();

    StaffRecord& staff = f.AddSystem().Staff(0);
    Element e0 = Note(2, {{2, 0}});
    e0.Signatures(88, 7, 2, 4)
        .Object(object::Slur(2, 0, -40, 40, -130, -40, -130, 0, -40))
        .Object(object::Hairpin(0, 250, 200, 20, 216))  // a = 0, x1 > x2: decrescendo
        .Object(object::Text(0, 0, 330, 2, "dolce", &textFont));
    Element e1 = Note(2, {{4, 0}});
    e1.Object(object::TupletBracket(2, 0, -180, 32, -180, 0x02, 3))
        .Object(object::Line(1, 0, 420, 0, 420, 0x02))
        .Object(object::Rectangle(8, 0, -20, 440, 60, 490, 0x11));
    Element e2 = Note(2, {{3, 0}});
    e2.Object(object::StaveLines(1, -330, 0, 32))
        .Object(object::Hairpin(1, 0, 230, 64, 150));  // opens wider than its shape byte holds
    Element e3 = Note(2, {{1, 0}});
    e3.Object(object::RepeatBox(2, -260, 0, 64, 0x01))
        .Object(object::Text(0, 0, 230, 0, "mf"));  // the music font
    Element e4 = Note(2, {{0, 0}});
    e4.Object(object::TrillLine(2, -120, 0, 0, 0x00))
        .Object(object::Rectangle(9, 0, -30, 520, 300, 580, 0x21))
        .Object(object::Other(12, 0));  // no such kind: dropped
    Element e5 = Note(2, {{2, 0}});
    e5.ChordByte(0x80);  // breath mark
    staff.Add(e0).Add(e1).Add(e2).Add(e3).Add(e4).Add(e5).Add(Note(2, {{3, 0}})).Add(Note(2, {{4, 0}}));
    staff.Add(End());

    Picture picture;
    picture.wmf = RedSquareWmf();
    picture.xExtent = 2000;  // 20 x 10 mm
    picture.yExtent = 1000;
    f.pictures.push_back(picture);
    return f;
}

const CGraphicObjectList* ObjectsOf(const CVoiceItem* element)
{
    const auto* item = dynamic_cast<const CDurationItem*>(element);
    return item ? item->GetGraphics() : nullptr;
}

// The objects of the first voice's chords and of the page anchor by type
// code, in order.
std::multimap<int, const CGraphicObject*> AllObjects(const Score& score)
{
    std::multimap<int, const CGraphicObject*> all;
    for (const CVoiceItem* e : v2test::VoiceAt(score, 0, 0)->GetElements())
        if (const CGraphicObjectList* list = ObjectsOf(e))
            for (const CGraphicObject* o : list->GetObjects())
                all.emplace(o->GetType(), o);
    return all;
}

template <class T>
const T& Only(const std::multimap<int, const CGraphicObject*>& all, int type)
{
    EXPECT_EQ(all.count(type), 1u) << "type " << type;
    const auto it = all.find(type);
    static const T none;
    return it == all.end() ? none : *dynamic_cast<const T*>(it->second);
}

std::vector<const CPlainTextObject*> PageTexts(const Score& score)
{
    std::vector<const CPlainTextObject*> texts;
    if (const CGraphicObjectList* list = score.GetPageAnchor()->GetGraphics())
        for (const CGraphicObject* o : list->GetObjects())
            texts.push_back(dynamic_cast<const CPlainTextObject*>(o));
    return texts;
}

// The type codes of the objects on each element of the first voice.
std::vector<std::vector<int>> TypesPerElement(const Score& score)
{
    std::vector<std::vector<int>> types;
    for (const CVoiceItem* e : v2test::VoiceAt(score, 0, 0)->GetElements()) {
        types.emplace_back();
        if (const CGraphicObjectList* list = ObjectsOf(e))
            for (const CGraphicObject* o : list->GetObjects())
                types.back().push_back(o->GetType());
    }
    return types;
}

class Version2ObjectKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override { RemoveMusicFont(); }

    // Page 1 at 100 %, as the page view shows it.
    static QImage DrawPage(Score& score)
    {
        const PageLayout::ArrangeView view{true, 30000};
        PageLayout::ArrangePages(score, &view);
        CViewMapping mapping;
        mapping.SetZoom(nullptr, 10000);
        const CRect page = PageLayout::GetPageRect(score, 0);
        mapping.SetOrigin(page.left, page.top);
        QImage image = testsupport::WhiteImage(mapping.ScaleX(page.Width()), mapping.ScaleY(page.Height()));
        {
            CImageDC dc(image, DeviceKind::WindowSurface);
            score.DrawPages(dc, CRect(-100000, -100000, 1000000, 1000000), mapping, false);
            dc.Flush();
        }
        return image;
    }

    ContainerEnvironmentGuard environment;
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
};

TEST_F(Version2ObjectKinds, EachObjectOpensAsItsKindWithItsValues)
{
    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, EveryKind().ToBytes()));
    EXPECT_TRUE(boxes.Requests().empty());
    const auto all = AllObjects(score);

    const auto& slur = Only<CSlurObject>(all, graphicSlur);
    EXPECT_EQ(slur.GetFlags(), 0xE002);
    EXPECT_EQ(slur.GetAnchorOffset(), 2);
    EXPECT_EQ(slur.GetPoint(1), CPoint(40, -130));
    EXPECT_EQ(slur.GetPoint(3), CPoint(0, -40));

    // a = 0 and x1 > x2: a decrescendo from (x2, y1) to (x1, y1), open by
    // twice the heights' difference.
    ASSERT_EQ(all.count(graphicHairpin), 2u);
    const auto hairpins = all.equal_range(graphicHairpin);
    const auto& hairpin = *dynamic_cast<const CHairpinObject*>(hairpins.first->second);
    EXPECT_TRUE(hairpin.IsDecrescendo());
    EXPECT_EQ(hairpin.GetStart(), CPoint(20, 200));
    EXPECT_EQ(hairpin.GetEnd(), CPoint(250, 200));
    EXPECT_EQ(hairpin.GetOpening(), 32);
    // An anchor offset makes it a crescendo whatever the order; an opening
    // of 160 keeps the widest the object holds rather than wrapping to 32.
    const auto& wide = *dynamic_cast<const CHairpinObject*>(std::next(hairpins.first)->second);
    EXPECT_FALSE(wide.IsDecrescendo());
    EXPECT_EQ(wide.GetEnd(), CPoint(64, 230));
    EXPECT_EQ(wide.GetOpening(), 127);

    const auto& bracket = Only<CTupletBracketObject>(all, graphicTupletBracket);
    EXPECT_EQ(bracket.GetPlacement(), CTupletBracketObject::placeAbove);
    EXPECT_EQ(bracket.GetNumber(), 3);
    EXPECT_EQ(bracket.GetEnd(), CPoint(32, -180));
    EXPECT_EQ(bracket.GetAnchorOffset(), 2);

    const auto& line = Only<CLineObject>(all, graphicLine);
    EXPECT_EQ(line.GetStart(), CPoint(0, 420));
    EXPECT_EQ(line.GetWidth(), 2);
    EXPECT_EQ(line.GetAnchorOffset(), 1);

    ASSERT_EQ(all.count(graphicRectangle), 2u);
    const auto rectangles = all.equal_range(graphicRectangle);
    const auto& black = *dynamic_cast<const CRectangleObject*>(rectangles.first->second);
    const auto& white = *dynamic_cast<const CRectangleObject*>(std::next(rectangles.first)->second);
    EXPECT_EQ(black.GetShape(), 0);
    EXPECT_TRUE(black.IsFilled());
    EXPECT_EQ(black.GetFillColor(), RGB(0, 0, 0));
    EXPECT_EQ(black.GetWidth(), 1);
    EXPECT_EQ(black.GetEnd(), CPoint(60, 490));
    EXPECT_EQ(white.GetFillColor(), RGB(255, 255, 255));

    const auto& lines = Only<CStaveLinesObject>(all, graphicStaveLines);
    EXPECT_EQ(lines.GetHeight(), -330);
    EXPECT_EQ(lines.GetRightOffset(), 32);
    EXPECT_EQ(lines.GetAnchorOffset(), 1);

    const auto& box = Only<CRepeatBoxObject>(all, graphicRepeatBox);
    EXPECT_EQ(box.GetHeight(), -260);
    EXPECT_EQ(box.GetRightOffset(), 64);
    EXPECT_TRUE(box.IsRightClosed());
    EXPECT_EQ(box.GetNumberText(), "1.");

    const auto& trill = Only<CTrillLineObject>(all, graphicTrillLine);
    EXPECT_TRUE(trill.HasTrillSign());
    EXPECT_EQ(trill.GetHeight(), -120);
    EXPECT_EQ(trill.GetAnchorOffset(), 2);

    // Texts: a font of its own made whole points, the music font at 18 pt;
    // the breath mark is a "," at (64, -80).
    ASSERT_EQ(all.count(graphicPlainText), 3u);
    std::map<std::string, const CPlainTextObject*> texts;
    for (auto [it, end] = all.equal_range(graphicPlainText); it != end; ++it) {
        const auto* text = dynamic_cast<const CPlainTextObject*>(it->second);
        texts[text->GetText()] = text;
    }
    ASSERT_EQ(texts.count("dolce"), 1u);
    const CFontRecord& dolce = *texts["dolce"]->GetFont().GetRecord();
    EXPECT_EQ(dolce.lfFaceName, "Arial");
    EXPECT_EQ(dolce.GetSize(), 12000);
    EXPECT_EQ(dolce.lfWeight, 700);
    EXPECT_EQ(dolce.lfItalic, 1);
    EXPECT_EQ(texts["dolce"]->GetOffset(), CPoint(0, 330));
    ASSERT_EQ(texts.count("mf"), 1u);
    const CFontRecord& music = *texts["mf"]->GetFont().GetRecord();
    EXPECT_EQ(music.lfFaceName, CFontRecord(CFontRecord::musicFont).lfFaceName);
    EXPECT_EQ(music.GetSize(), 18000);
    ASSERT_EQ(texts.count(","), 1u);
    EXPECT_EQ(texts[","]->GetOffset(), CPoint(64, -80));
    EXPECT_GT(texts["dolce"]->GetSize().cx, 0);  // measured

    // The picture on the first note, at the size of its frame.
    const auto& picture = Only<CMetafileObject>(all, graphicMetafile);
    ASSERT_TRUE(picture.GetPicture().IsValid());
    EXPECT_NEAR(picture.GetRect().Width(), 2000, 10);
    EXPECT_NEAR(picture.GetRect().Height(), 1000, 10);
    EXPECT_EQ(picture.GetRect().TopLeft(), picture.GetAnchorPoint(false));
    EXPECT_EQ(all.size(), 14u);  // the unknown kind is gone

    // Header and footer: three texts aligned left, centre, right at the
    // top margin's distance, the footer's right-aligned; all on every page.
    const auto page = PageTexts(score);
    ASSERT_EQ(page.size(), 4u);
    const char* const names[] = {"Left", "Centre", "Right", "Page #"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(page[i], nullptr);
        EXPECT_EQ(page[i]->GetText(), names[i]);
        EXPECT_EQ(page[i]->GetAlignment(), i < 3 ? i : 2);
    }
    EXPECT_EQ(page[0]->GetFont().GetRecord()->GetSize(), 14400);
    for (const CPlainTextObject* t : page)
        EXPECT_EQ(t->GetFlags(), CGraphicObject::PageMask);
    EXPECT_LT(page[0]->GetOffset().x, page[1]->GetOffset().x);
    EXPECT_LT(page[1]->GetOffset().x, page[2]->GetOffset().x);
    EXPECT_EQ(page[0]->GetOffset().y, page[1]->GetOffset().y);
    EXPECT_GT(page[3]->GetOffset().y, page[0]->GetOffset().y);
}

TEST_F(Version2ObjectKinds, EveryObjectDrawsAndThePageShowsThem)
{
    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, EveryKind().ToBytes()));
    const QImage image = DrawPage(score);
    if (const char* out = std::getenv("MELVORA_RENDER_OUT"))
        image.save(QString::fromStdString(std::string(out) + "/version2-objects.png"));

    // Each object of a note, drawn on its own, inks the page where it
    // stands, and the page drawn whole shows ink there too.
    CViewMapping mapping;
    mapping.SetZoom(nullptr, 10000);
    const CRect pageRect = PageLayout::GetPageRect(score, 0);
    mapping.SetOrigin(pageRect.left, pageRect.top);
    auto ink = [](const QImage& i, int x, int y) { return QColor(i.pixel(x, y)) != QColor(Qt::white); };
    int drawn = 0;
    for (const CVoiceItem* e : v2test::VoiceAt(score, 0, 0)->GetElements()) {
        const CGraphicObjectList* list = ObjectsOf(e);
        if (!list)
            continue;
        for (CGraphicObject* o : list->GetObjects()) {
            QImage alone = testsupport::WhiteImage(image.width(), image.height());
            {
                CImageDC dc(alone, DeviceKind::WindowSurface);
                CObjectMusicFont font(dc, mapping, *o);
                o->Draw(dc, mapping, nullptr);
                dc.Flush();
            }
            int own = 0;
            int shown = 0;
            for (int y = 0; y < alone.height(); ++y)
                for (int x = 0; x < alone.width(); ++x)
                    if (ink(alone, x, y)) {
                        ++own;
                        shown += ink(image, x, y);
                    }
            EXPECT_GT(own, 10) << o->GetTypeName();
            EXPECT_GT(shown, own / 2) << o->GetTypeName();
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, 14);
    // The header's three texts ink the top of the page at the left, in the
    // middle and at the right; the footer its bottom right.
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += ink(image, x, y);
        return n;
    };
    const int w = image.width();
    const int h = image.height();
    const int band = h / 12;
    EXPECT_GT(inkIn(0, 0, w / 3, band), 20);
    EXPECT_GT(inkIn(w / 3, 0, 2 * w / 3, band), 20);
    EXPECT_GT(inkIn(2 * w / 3, 0, w, band), 20);
    EXPECT_GT(inkIn(2 * w / 3, h - band, w, h), 20);
    // The picture's red on the page.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += QColor(image.pixel(x, y)) == QColor(255, 0, 0);
    EXPECT_GT(red, 100);
}

TEST_F(Version2ObjectKinds, AfterSaveACurrentScoreOpensWithTheSameObjects)
{
    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, EveryKind().ToBytes()));
    const auto before = TypesPerElement(score);
    const std::string saved = folder.File("saved.qnd");
    ASSERT_TRUE(score.OnSaveDocument(saved));
    const std::vector<uint8_t> bytes = ReadBytes(saved);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "qnd3-v:a");

    Score again;
    ASSERT_TRUE(again.OnOpenDocument(saved));
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_EQ(TypesPerElement(again), before);
    EXPECT_EQ(PageTexts(again).size(), 4u);
    const auto all = AllObjects(again);
    EXPECT_EQ(Only<CSlurObject>(all, graphicSlur).GetPoint(1), CPoint(40, -130));
    EXPECT_TRUE(Only<CMetafileObject>(all, graphicMetafile).GetPicture().IsValid());
    // Every object's record comes back as it went.
    EXPECT_EQ(ScoreBytes(again), bytes);
}

// An old score as the user meets it: staves with names, lyrics and the
// header texts show; the first Save asks, and after Yes the file is a
// current score that shows the same.
TEST_F(Version2ObjectKinds, TheUserOpensAnOldScoreAndSavesItInTheCurrentFormat)
{
    File f;
    f.staves.resize(2);
    f.staves[0].fullName = "Soprano\\S.";
    f.staves[1].fullName = "Bass";
    f.staves[1].clef = 74;
    f.header.text = "Psalm\\Hallelujah\\anon.";
    StaffRecord& top = f.AddSystem().Staff(0);
    top.lyrics = "1. Hal-le-lu-jah";
    top.Add(Note(2, {{0, 0}}).Signatures(88, 7, 2, 4)).Add(Note(2, {{1, 0}})).Add(Note(2, {{2, 0}}));
    top.Add(Note(2, {{3, 0}})).Add(End());
    f.systems[0].Staff(1).Add(Rest(0)).Add(End());
    const std::vector<uint8_t> old = f.ToBytes();

    auto sees = [](const Score& s) {
        ASSERT_EQ(s.GetSystemCount(), 1);
        EXPECT_EQ(s.GetSystems()[0]->GetStaffCount(), 2);
        EXPECT_EQ(s.GetTemplate().GetTemplate(0)->m_strFullName, "Soprano");
        EXPECT_EQ(s.GetTemplate().GetTemplate(1)->m_strFullName, "Bass");
        const auto chords = v2test::Chords(*v2test::VoiceAt(s, 0, 0));
        ASSERT_EQ(chords.size(), 4u);
        std::string verse;
        for (const CChord* c : chords) {
            CLyricSyllable syllable;
            if (c->GetSyllable(0, syllable))
                verse += syllable.m_strSyllable + (syllable.m_bHyphen ? "-" : " ");
        }
        EXPECT_EQ(verse, "Hal-le-lu-jah ");
        std::vector<std::string> header;
        for (const CPlainTextObject* t : PageTexts(s))
            header.push_back(t ? t->GetText() : "?");
        EXPECT_EQ(header, (std::vector<std::string>{"Psalm", "Hallelujah", "anon."}));
    };

    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, old));
    sees(score);
    EXPECT_FALSE(score.IsModified());

    boxes.QueueAnswer(IDYES);
    score.OnFileSave();
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Overwrite Melvora2 file with Melvora3 format?");
    const std::vector<uint8_t> saved = ReadBytes(score.GetPathName());
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 8), "qnd3-v:a");

    Score again;
    ASSERT_TRUE(again.OnOpenDocument(score.GetPathName()));
    sees(again);
}

}  // namespace
