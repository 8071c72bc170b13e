// A score carrying an object of each kind built so far on its notes (a
// group of a text and a guitar diagram, a chromatic chord name, a picture,
// a text field, a guitar diagram) and the page text "Page #" on the page
// anchor: the file is what the writer makes of that score (it is also a
// seed of the score-file fuzz target; MELVORA_UPDATE_REFERENCES=1 writes it
// afresh), it opens, draws on screen and on paper as its reference images
// show, prints into a PDF file and saves back byte for byte.
#include "ScoreTestSupport.h"
#include "tests/support/ContainerEnvironmentGuard.h"
#include "tests/support/RenderCompare.h"

#include "document/PageLayout.h"
#include "graphics/GroupObject.h"
#include "graphics/GuitarDiagramObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/TextFieldObject.h"
#include "graphics/TransposingObject.h"
#include "model/containers/Voice.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <QFile>
#include <QImage>
#include <QPrinter>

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

// The score of the fixture: one system of six quarter notes and the
// objects, laid out on pages in page view.
void MakeFixture(Score& score)
{
    score.OnNewDocument();
    CVoice& voice = *score.GetSystems()[0]->GetStaff(0)->GetVoice(0);
    CChord* notes[6];
    for (int i = 0; i < 6; ++i) {
        notes[i] = new CChord(CDurationItem::Quarter, 0, (i * 3) % 7, 0);
        voice.InsertElement(notes[i]);
    }
    // A group of a text and a guitar diagram.
    auto* group = new CGroupObject;
    group->AddMember(Text("sfz", CPoint(-8, 120)));
    group->AddMember(new CGuitarDiagramObject);
    notes[0]->AddGraphic(group);
    // A chord name on D with its twelve variants.
    static const char* const names[12] = {"Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
    auto* chordName = new CTransposingObject;
    chordName->SetChromatic(true);
    for (int i = 0; i < 12; ++i)
        chordName->SetVariant(4 + i, Text(names[i], CPoint(16, -88), 1));
    chordName->SetStep(2);
    notes[1]->AddGraphic(chordName);
    // A picture, a text field, a guitar diagram.
    auto* picture = new CMetafileObject(notes[2], Picture());
    notes[2]->AddGraphic(picture);
    picture->Offset(-200, -1500);
    auto* field = new CTextFieldObject(notes[3]);
    field->SetRtf(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs20 \b Andante\b0  \i con moto\i0\par})");
    field->SetGeometry(CPoint(0, 120), 300, 0);
    int height = field->MeasureHeight(field->GetRect().Width());
    field->DocToUnits(height);
    field->SetGeometry(CPoint(0, 120), 300, height);
    notes[3]->AddGraphic(field);
    auto* guitar = new CGuitarDiagramObject;
    guitar->SetFinger(0, 1);
    guitar->SetFinger(3, 3);
    notes[5]->AddGraphic(guitar);
    // The page text, centred at the top of every page.
    score.GetPageAnchor()->AddGraphic(Text("Page #", CPoint(1360, -40), 1));
    score.GetSystems()[0]->Format();
    PageLayout::LayoutPages(score, true);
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
    const CVoice& voice = *score.GetSystems()[0]->GetStaff(0)->GetVoice(0);
    int kinds = 0;
    for (const CVoiceItem* element : voice.GetElements())
        if (element->IsNoteOrRest())
            if (const CGraphicObjectList* list = static_cast<const CDurationItem*>(element)->GetGraphics())
                kinds += list->GetCount();
    EXPECT_EQ(kinds, 5);
    ASSERT_NE(score.GetPageAnchor()->GetGraphics(), nullptr);

    const std::string saved = m_folder.File("saved.qnd");
    ASSERT_TRUE(score.OnSaveDocument(saved));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(FixturePath().string()));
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

TEST_F(GraphicKindsFile, PrintsIntoAPdfFile)
{
    Score score;
    ASSERT_TRUE(Open(score));
    const QByteArray printed = PrintPdf(score, "printed.pdf");
    EXPECT_TRUE(printed.startsWith("%PDF"));
    // The texts (with their fonts), the picture and the diagrams make the
    // page far more than the empty page of a new score.
    Score blank;
    ASSERT_TRUE(blank.OnNewDocument());
    EXPECT_GT(printed.size(), 3 * PrintPdf(blank, "blank.pdf").size());
}

}  // namespace
