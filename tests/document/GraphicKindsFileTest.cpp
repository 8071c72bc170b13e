// A score carrying one object of every kind on its notes (a group of a line
// and a text, a chromatic chord name, a picture, a plain text, a text
// field, a line whose end anchor is three notes on, a hairpin, an ellipse,
// a polygon, stave lines, a slur and a tuplet bracket fitted to a triplet,
// a wavy line, a guitar diagram, a trill line and a repeat box) and the
// page text "Page #" on the page anchor. The file is what the writer makes
// of that score (it is also a seed of the score-file fuzz target, and
// Midlane's tests convert it; MELVORA_UPDATE_REFERENCES=1 writes it
// afresh). It opens, draws on screen at 100 % and 400 % and on paper as its
// reference images show, prints into a PDF file that looks as the paper
// does, and saves back byte for byte. The two older object fixtures of
// Midlane's export corpus open, draw and save back unchanged too.
#include "ScoreTestSupport.h"
#include "tests/support/ContainerEnvironmentGuard.h"
#include "tests/support/RenderCompare.h"

#include "document/PageLayout.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GroupObject.h"
#include "graphics/GuitarDiagramObject.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TextFieldObject.h"
#include "graphics/TransposingObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "graphics/WavyLineObject.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "model/font/MusicFont.h"
#include "platform/MulDiv.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#ifdef MELVORA_HAVE_QT_PDF
#include <QPdfDocument>
#endif

#include <set>

namespace {

fs::path FixturePath()
{
    return fs::path(MELVORA_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "scorefile" / "graphic-kinds.qnd";
}

CPlainTextObject* Text(const char* text, CPoint offset, int alignment = 0)
{
    auto* object = new CPlainTextObject(nullptr, text);
    object->GetFont().SetRecord(CFontRecord(CFontRecord::textDefault));
    object->SetAlignment(alignment);
    object->SetOffset(offset);
    return object;
}

CEnhMetaFile Picture()
{
    CMetafileDC dc(QRect(0, 0, 60, 30));
    dc.SelectObject(CPen(PS_SOLID, 2, RGB(0, 90, 0)));
    dc.SelectObject(CBrush(RGB(180, 230, 180)));
    dc.RoundRect(1, 1, 59, 29, 12, 12);
    return CEnhMetaFile::FromBits(WriteEmf(dc.Recording(), CRect(0, 0, 1200, 600), "fixture", CScreenReference{}));
}

// Hangs the object on the note with the anchor offset.
template <class T>
T* Hang(CChord* note, T* object, int offset = 0)
{
    note->AddGraphic(object);
    object->SetAnchorOffset(offset);
    return object;
}

// The score of the fixture: one system of four bars of quarter notes and
// the objects, laid out on pages in page view.
void MakeFixture(Score& score)
{
    score.OnNewDocument();
    CSystem& system = *score.GetSystems()[0];
    CVoice& voice = *system.GetStaff(0)->GetVoice(0);
    static const int steps[16] = {0, 2, 4, 1, 3, 5, 2, -1, 1, 2, 3, 4, 6, 5, 3, 1};
    CChord* n[16];
    for (int i = 0; i < 16; ++i) {
        n[i] = new CChord(CDurationItem::Quarter, 0, steps[i], 0);
        voice.InsertElement(n[i]);
    }
    // The objects that fit themselves need the notes laid out.
    system.Format();

    // Bar 1: an underlined "sfz" (a group of a text and a line), a chord
    // name on D with its twelve variants, a picture, a plain text.
    auto* group = Hang(n[0], new CGroupObject);
    group->AddMember(Text("sfz", CPoint(-8, 120)));
    auto* underline = new CLineObject;
    underline->SetStart(CPoint(-8, 136));
    underline->SetEnd(CPoint(40, 136));
    group->AddMember(underline);
    static const char* const names[12] = {"Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
    auto* chordName = Hang(n[1], new CTransposingObject);
    chordName->SetChromatic(true);
    for (int i = 0; i < 12; ++i)
        chordName->SetVariant(4 + i, Text(names[i], CPoint(16, -88), 1));
    chordName->SetStep(2);
    auto* picture = Hang(n[2], new CMetafileObject(n[2], Picture()));
    picture->Offset(-200, -1500);
    Hang(n[3], Text("dolce", CPoint(0, 120)));

    // Bar 2: a line from its note to the note three on, a crescendo under
    // the first three, an ellipse round a note, a filled triangle under one,
    // two lines of an ossia staff.
    auto* line = Hang(n[4], new CLineObject, 3);
    line->SetStart(CPoint(-16, -176));
    line->SetEnd(CPoint(16, -144));
    line->SetColor(RGB(0, 0, 160));
    auto* hairpin = Hang(n[4], new CHairpinObject(nullptr, false), 2);
    hairpin->SetStart(CPoint(0, 112));
    hairpin->SetEnd(CPoint(16, 112));
    auto* ellipse = Hang(n[5], new CRectangleObject(nullptr, -1));
    ellipse->SetStart(CPoint(-20, -32));
    ellipse->SetEnd(CPoint(52, 32));
    ellipse->SetFilled(false);
    ellipse->SetColor(RGB(192, 0, 0));
    auto* triangle = Hang(n[6], new CPolygonObject(n[6], 3));
    triangle->SetFilled(true);
    triangle->SetFillColor(RGB(160, 200, 255));
    triangle->Offset(0, 1200);
    auto* ossia = Hang(n[7], new CStaveLinesObject);
    ossia->SetLeftOffset(-32);
    ossia->SetRightOffset(48);
    ossia->SetHeight(192);
    ossia->GetLineSet().SetLine(-2, CStaffLineSet::dotted);

    // Bar 3: a triplet with its slur and bracket, both fitted to the
    // notes; a wavy line on to the next bar; a guitar diagram.
    Hang(n[8], new CSlurObject, 2)->AdaptToNotes();
    Hang(n[8], new CTupletBracketObject, 2)->AdaptToNotes();
    auto* wavy = Hang(n[11], new CWavyLineObject, 1);
    wavy->SetStart(CPoint(40, 16));
    wavy->SetEnd(CPoint(-16, -48));
    auto* guitar = Hang(n[10], new CGuitarDiagramObject);
    guitar->SetFinger(0, 1);
    guitar->SetFinger(3, 3);

    // Bar 4: a first and second ending over the bar, a trill line with its
    // sign under it, and a text field under the bar's first notes.
    Hang(n[13], new CTrillLineObject, 2)->SetTrillSign(true);
    auto* ending = Hang(n[12], new CRepeatBoxObject, 3);
    ending->SetNumbers(1, 2);
    ending->SetHeight(-256);
    auto* field = Hang(n[12], new CTextFieldObject(n[12]));
    field->SetRtf(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs20 \b Andante\b0  \i con moto\i0\par})");
    field->SetGeometry(CPoint(0, 120), 300, 0);
    int height = field->MeasureHeight(field->GetRect().Width());
    field->DocToUnits(height);
    field->SetGeometry(CPoint(0, 120), 300, height);

    // The page text, centred at the top of every page.
    score.GetPageAnchor()->AddGraphic(Text("Page #", CPoint(1360, -40), 1));
    system.Format();
    PageLayout::LayoutPages(score, true);
}

// How many pixels of the image are not white.
int InkPixels(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return ink;
}

// The types of the objects of a list, and of those on the notes of a voice.
std::set<int> TypesIn(const CGraphicObjectList& list)
{
    std::set<int> types;
    for (const CGraphicObject* object : list.GetObjects())
        types.insert(object->GetType());
    return types;
}

std::set<int> TypesOnNotes(const CVoice& voice)
{
    std::set<int> types;
    for (const CVoiceItem* element : voice.GetElements())
        if (element->IsNoteOrRest())
            if (const CGraphicObjectList* list = static_cast<const CDurationItem*>(element)->GetGraphics())
                types.merge(TypesIn(*list));
    return types;
}

class GraphicKindsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    void TearDown() override { RemoveMusicFont(); }

    bool Open(Score& score)
    {
        CMessageBoxRecorder boxes;
        const bool opened = score.OnOpenDocument(FixturePath().string());
        EXPECT_TRUE(boxes.Requests().empty());
        if (!opened)
            return false;
        const PageLayout::ArrangeView view{true, 30000};
        PageLayout::ArrangePages(score, &view);
        return true;
    }

    // The top of page 1 (the page text and the first system), at a zoom:
    // as the page view shows it, or as the print loop prints the page.
    QImage DrawTop(Score& score, int zoom, DeviceKind kind, bool printing)
    {
        CViewMapping mapping;
        mapping.SetZoom(nullptr, zoom);
        const CPoint corner = printing ? PrintedPage(score) : PageLayout::GetPageRect(score, 0).TopLeft();
        mapping.SetOrigin(corner.x, corner.y);
        const CRect page = PageLayout::GetPageRect(score, 0);
        QImage image = testsupport::WhiteImage(mapping.ScaleX(page.Width()), mapping.ScaleY(7000));
        {
            CImageDC dc(image, kind);
            score.DrawPages(dc, Everything(), mapping, printing);
            dc.Flush();
        }
        Score::SetPrintedPage(-1);
        return image;
    }
    // Page 1 as the print loop sets it up; the corner of its printable
    // area (here the whole sheet: no printer offsets).
    static CPoint PrintedPage(Score& score)
    {
        Score::SetPrintedPage(0);
        const CPoint position = score.GetPagePosition(0);
        return CPoint(position.x - score.GetPrinterLeftMargin(), position.y - score.GetPrinterTopMargin());
    }
    static CRect Everything() { return CRect(-100000, -100000, 1000000, 1000000); }

    // Page 1 printed into a PDF file; its bytes.
    QByteArray PrintPdf(Score& score, const std::string& name)
    {
        const std::string path = m_folder.File(name);
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(path));
            // As the print command sets a printer up: it paints the whole
            // printable area, which on a PDF file is the whole sheet.
            QPageLayout layout = printer.pageLayout();
            layout.setMargins(layout.minimumMargins());
            printer.setPageLayout(layout);
            CPrinterDC dc(printer);
            EXPECT_TRUE(dc.StartDoc(name));
            EXPECT_TRUE(dc.StartPage());
            CViewMapping mapping;
            mapping.SetZoom(&dc, 10000);
            const CPoint corner = PrintedPage(score);
            mapping.SetOrigin(corner.x, corner.y);
            score.DrawPages(dc, Everything(), mapping, true);
            Score::SetPrintedPage(-1);
            EXPECT_TRUE(dc.EndPage());
            EXPECT_TRUE(dc.EndDoc());
        }
        QFile pdf(QString::fromStdString(path));
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        return pdf.readAll();
    }

    ContainerEnvironmentGuard m_environment;
    ScopedScoreFolder m_folder;
};

TEST_F(GraphicKindsFile, FixtureIsWhatTheWriterMakesOfTheScore)
{
    Score score;
    MakeFixture(score);
    const std::vector<uint8_t> bytes = ScoreBytes(score);
    const char* update = std::getenv("MELVORA_UPDATE_REFERENCES");
    if (update && std::string(update) == "1")
        WriteBytes(FixturePath().string(), bytes);
    EXPECT_EQ(ReadBytes(FixturePath().string()), bytes);
}

TEST_F(GraphicKindsFile, OpensAndSavesBackByteForByte)
{
    Score score;
    ASSERT_TRUE(Open(score));
    std::set<int> every;
    for (int type = 0; type < GraphicTypeCount; ++type)
        every.insert(type);
    EXPECT_EQ(TypesOnNotes(*score.GetSystems()[0]->GetStaff(0)->GetVoice(0)), every);
    ASSERT_NE(score.GetPageAnchor()->GetGraphics(), nullptr);

    const std::string saved = m_folder.File("saved.qnd");
    ASSERT_TRUE(score.OnSaveDocument(saved));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(FixturePath().string()));
}

// Older fixtures of Midlane's export corpus with lines, texts, slurs,
// brackets and repeat boxes, written before the kinds were read here.
TEST_F(GraphicKindsFile, MidlaneObjectFixturesOpenDrawAndSaveBackUnchanged)
{
    for (const char* name : {"graphics.qnd", "repeats.qnd"}) {
        SCOPED_TRACE(name);
        const fs::path path = fs::path(MELVORA_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "midlane_export" / name;
        Score score;
        CMessageBoxRecorder boxes;
        ASSERT_TRUE(score.OnOpenDocument(path.string()));
        EXPECT_TRUE(boxes.Requests().empty());
        std::set<int> types = TypesIn(score.GetGallery());
        if (const CGraphicObjectList* page = score.GetPageAnchor()->GetGraphics())
            types.merge(TypesIn(*page));
        for (const CSystem* system : score.GetSystems())
            for (int s = 0; s < system->GetStaffCount(); ++s)
                for (int v = 0; v < system->GetStaff(s)->GetVoiceCount(); ++v)
                    types.merge(TypesOnNotes(*system->GetStaff(s)->GetVoice(v)));
        EXPECT_FALSE(types.empty());

        const PageLayout::ArrangeView view{true, 30000};
        PageLayout::ArrangePages(score, &view);
        const QImage page = DrawTop(score, 10000, DeviceKind::WindowSurface, false);
        EXPECT_GT(InkPixels(page), 2000);
        EXPECT_IMAGE_MATCHES(page, std::string("midlane_") + fs::path(name).stem().string() + "_page");

        const std::string saved = m_folder.File(name);
        ASSERT_TRUE(score.OnSaveDocument(saved));
        EXPECT_EQ(ReadBytes(saved), ReadBytes(path.string()));
    }
}

TEST_F(GraphicKindsFile, DrawsOnScreenAndOnPaperAsItsReferences)
{
    Score score;
    ASSERT_TRUE(Open(score));
    EXPECT_IMAGE_MATCHES(DrawTop(score, 10000, DeviceKind::WindowSurface, false), "graphic_kinds_page_100");
    EXPECT_IMAGE_MATCHES(DrawTop(score, 40000, DeviceKind::WindowSurface, false), "graphic_kinds_page_400");
    // Paper: a 150 dpi printer page, without the screen's page aids.
    EXPECT_IMAGE_MATCHES(DrawTop(score, 15625, DeviceKind::Printer, true), "graphic_kinds_page_printed");
}

TEST_F(GraphicKindsFile, PrintsIntoAPdfFileThatLooksAsThePaper)
{
    Score score;
    ASSERT_TRUE(Open(score));
    const QByteArray printed = PrintPdf(score, "printed.pdf");
    ASSERT_TRUE(printed.startsWith("%PDF"));
    // The texts (with their fonts), the picture and the diagrams make the
    // page far more than the empty page of a new score.
    Score blank;
    ASSERT_TRUE(blank.OnNewDocument());
    EXPECT_GT(printed.size(), 3 * PrintPdf(blank, "blank.pdf").size());
#ifdef MELVORA_HAVE_QT_PDF
    // The top of the printed page at 150 dpi, as the PDF renderer shows it.
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(QString::fromStdString(m_folder.File("printed.pdf"))), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    const QSizeF points = pdf.pagePointSize(0);
    const QSize pixels(qRound(points.width() * 150 / 72), qRound(points.height() * 150 / 72));
    const QImage page = pdf.render(0, pixels);
    ASSERT_FALSE(page.isNull());
    // The renderer leaves the paper transparent: lay the page on white.
    QImage top = testsupport::WhiteImage(page.width(), MulDiv(7000, 150, 2540));
    {
        QPainter painter(&top);
        painter.drawImage(0, 0, page);
    }
    EXPECT_IMAGE_MATCHES(top, "graphic_kinds_page_pdf");
#else
    GTEST_SKIP() << "built without Qt's PDF renderer (qt6-pdf-dev)";
#endif
}

}  // namespace
