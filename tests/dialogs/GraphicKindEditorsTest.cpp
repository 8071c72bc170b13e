// The property editors of the object kinds, through the registered editor
// of each type code: which pages the sheet holds, what the pages open with,
// what OK takes back and what Cancel leaves alone.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/CommonGraphicPages.h"
#include "dialogs/graphics/GraphicEditorRegistry.h"
#include "dialogs/graphics/RefnotePage.h"
#include "graphics/GraphicEditors.h"
#include "graphics/GraphicFactory.h"
#include "dialogs/graphics/ColorPage.h"
#include "dialogs/graphics/GuitarPage.h"
#include "graphics/GuitarDiagramObject.h"
#include "dialogs/graphics/TextPages.h"
#include "dialogs/graphics/TextFormatBar.h"
#include "dialogs/FontCombo.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/TextFieldObject.h"
#include "platform/ui/MessageBox.h"
#include "model/fonts/FontTable.h"
#include "graphics/TransposingObject.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Chord.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QTabWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <functional>
#include <string>
#include <vector>

namespace {

class KindEditors : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        RegisterGraphicEditors();
    }
    void TearDown() override
    {
        SetModalRunner({});
        for (int type = 0; type < GraphicTypeCount; ++type)
            SetGraphicEditor(type, {});
        SettingsEnvironment::TearDown();
    }

    // Runs the object's editor, recording the caption and tab titles, then
    // lets script act on the open sheet.
    bool Edit(CGraphicObject& object, std::function<int(CPropertySheetX&)> script)
    {
        m_ran = false;
        SetModalRunner([&, script](QDialog& dialog) {
            auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
            m_ran = true;
            m_caption = sheet.GetWindowText();
            m_titles.clear();
            for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
                m_titles.push_back(sheet.GetTabControl()->tabText(i).toStdString());
            return script(sheet);
        });
        return object.EditProperties();
    }

    template <class Page>
    static Page* PageOf(CPropertySheetX& sheet, int index)
    {
        auto* page = dynamic_cast<Page*>(sheet.GetPage(index));
        EXPECT_NE(page, nullptr) << "page " << index;
        return page;
    }

    bool m_ran = false;
    std::string m_caption;
    std::vector<std::string> m_titles;
};

TEST_F(KindEditors, GroupHasNoSheet)
{
    std::unique_ptr<CGraphicObject> group(CreateGraphicObject(graphicGroup));
    EXPECT_FALSE(Edit(*group, [](CPropertySheetX&) { return IDOK; }));
    EXPECT_FALSE(m_ran);
}

TEST_F(KindEditors, TransposingObjectChoosesTheReferenceNote)
{
    CChord chord;
    auto* object = new CTransposingObject;
    chord.AddGraphic(object);
    object->SetChromatic(true);
    object->SetStep(2);
    int opened = -1;
    uint8_t chromatic = 0;
    EXPECT_TRUE(Edit(*object, [&](CPropertySheetX& sheet) {
        CDlgPageRefnote* page = PageOf<CDlgPageRefnote>(sheet, 0);
        opened = page->m_nNote;
        chromatic = page->m_bChromatic;
        page->m_nNote = 7;
        page->UpdateDataIfCreated(false);
        return IDOK;
    }));
    EXPECT_EQ(m_caption, "Transposing object");
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Reference note", "Position", "Visibility"}));
    EXPECT_EQ(opened, 10);
    EXPECT_EQ(chromatic, 1);
    EXPECT_EQ(object->GetStep(), -1);

    EXPECT_FALSE(Edit(*object, [&](CPropertySheetX& sheet) {
        PageOf<CDlgPageRefnote>(sheet, 0)->m_nNote = 15;
        return IDCANCEL;
    }));
    EXPECT_EQ(object->GetStep(), -1);
}

TEST_F(KindEditors, PictureHasOnlyTheCommonPages)
{
    CChord chord;
    CMetafileObject onNote;
    chord.AddGraphic(&onNote);
    EXPECT_TRUE(Edit(onNote, [](CPropertySheetX& sheet) {
        CDlgPageOffset* offset = PageOf<CDlgPageOffset>(sheet, 0);
        offset->m_nBehindNotes = 1;
        offset->UpdateDataIfCreated(false);
        return IDOK;
    }));
    EXPECT_EQ(m_caption, "Vector graphic (metafile)");
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Position", "Visibility"}));
    EXPECT_TRUE(onNote.IsBehindNotes());
    chord.RemoveGraphic(&onNote);

    CPageAnchor anchor;
    CMetafileObject onPage;
    anchor.AddGraphic(&onPage);
    EXPECT_FALSE(Edit(onPage, [](CPropertySheetX&) { return IDCANCEL; }));
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Pages"}));
    anchor.RemoveGraphic(&onPage);
}

TEST_F(KindEditors, GuitarDiagramRebuildsItsLayoutWordFromThePage)
{
    CChord chord;
    auto* guitar = new CGuitarDiagramObject;
    chord.AddGraphic(guitar);
    guitar->SetLayout(0x4644 | 0x0008);  // bit 3 has no page field and is kept
    guitar->SetFinger(2, 4);
    guitar->SetColor(RGB(0, 0, 128));
    CDlgPageGuitar opened;
    COLORREF openedColor = 0;
    int openedKind = -1;
    EXPECT_TRUE(Edit(*guitar, [&](CPropertySheetX& sheet) {
        CDlgPageGuitar* page = PageOf<CDlgPageGuitar>(sheet, 0);
        CDlgPageColor* color = PageOf<CDlgPageColor>(sheet, 1);
        opened.m_nStrings = page->m_nStrings;
        opened.m_nFrets = page->m_nFrets;
        opened.m_nFretSpacing = page->m_nFretSpacing;
        opened.m_nStringSpacing = page->m_nStringSpacing;
        opened.m_nVertical = page->m_nVertical;
        opened.m_fingers = page->m_fingers;
        openedColor = color->m_color;
        openedKind = color->m_nMode;
        page->m_nStrings = 1;      // 4 strings
        page->m_nFrets = 5;        // 8 frets
        page->m_nFretSpacing = 2;
        page->m_nStringSpacing = 0;
        page->m_nThickNut = 1;
        page->m_nOpenEnds = 1;
        page->m_nVertical = 0;
        page->m_fingers[0] = 1;
        page->UpdateDataIfCreated(false);
        color->m_color = RGB(200, 0, 0);
        return IDOK;
    }));
    EXPECT_EQ(m_caption, "Guitar diagram");
    EXPECT_EQ(m_titles, (std::vector<std::string>{"General", "Colour", "Position", "Visibility"}));
    EXPECT_EQ(opened.m_nStrings, 3);
    EXPECT_EQ(opened.m_nFrets, 1);
    EXPECT_EQ(opened.m_nFretSpacing, 0);
    EXPECT_EQ(opened.m_nStringSpacing, 1);
    EXPECT_EQ(opened.m_nVertical, 1);
    EXPECT_EQ(opened.m_fingers[2], 4);
    EXPECT_EQ(openedColor, RGB(0, 0, 128));
    EXPECT_EQ(openedKind, CDlgPageColor::modeColourOnly);
    EXPECT_EQ(guitar->GetLayout(), 0x8400 | 0x0020 | 0x0008 | 0x0003);
    EXPECT_EQ(guitar->GetFinger(0), 1);
    EXPECT_EQ(guitar->GetFinger(2), 4);
    EXPECT_EQ(guitar->GetColor(), RGB(200, 0, 0));

    EXPECT_FALSE(Edit(*guitar, [](CPropertySheetX& sheet) {
        PageOf<CDlgPageGuitar>(sheet, 0)->m_nStrings = 0;
        PageOf<CDlgPageColor>(sheet, 1)->m_color = RGB(1, 2, 3);
        return IDCANCEL;
    }));
    EXPECT_EQ(guitar->GetLayout(), 0x842B);
    EXPECT_EQ(guitar->GetColor(), RGB(200, 0, 0));
}

TEST_F(KindEditors, PlainTextTakesTextFontAndAlignmentBack)
{
    CChord chord;
    auto* text = new CPlainTextObject(&chord, "rit.");
    chord.AddGraphic(text);
    const int oneLine = text->GetSize().cy;
    const std::string face = text->GetFont().GetRecord()->lfFaceName;
    std::string openedText;
    std::string openedFace;
    const CFontTable* openedFonts = nullptr;
    int openedAlignment = -1;
    EXPECT_TRUE(Edit(*text, [&](CPropertySheetX& sheet) {
        CDlgPageC2Text* page = PageOf<CDlgPageC2Text>(sheet, 0);
        openedText = page->m_strText;
        openedFace = page->m_font.lfFaceName;
        openedFonts = page->m_pFonts;
        openedAlignment = page->m_nAlignment;
        // As the user does: type, choose another font, centre.
        page->VisibleEdit()->setPlainText("a tempo\nsubito");
        page->m_font.SetFaceName("Arial");
        AddToCombo(*page->m_pFonts, page->FontCombo(), page->m_font);
        page->OnCommand(ID_TEXT_CENTRE);
        return IDOK;
    }));
    EXPECT_EQ(m_caption, "Plain Text");
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Text", "Position", "Visibility"}));
    EXPECT_EQ(openedText, "rit.");
    EXPECT_EQ(openedFace, face);
    EXPECT_EQ(openedFonts, &GetFontTable());
    EXPECT_EQ(openedAlignment, 0);
    EXPECT_EQ(text->GetText(), "a tempo\r\nsubito");
    EXPECT_EQ(text->GetFont().GetRecord()->lfFaceName, "Arial");
    EXPECT_EQ(text->GetAlignment(), 1);
    EXPECT_EQ(text->GetSize().cy, 2 * text->GetLineHeight());  // measured again
    EXPECT_NE(text->GetSize().cy, oneLine);

    EXPECT_FALSE(Edit(*text, [](CPropertySheetX& sheet) {
        PageOf<CDlgPageC2Text>(sheet, 0)->m_strText = "x";
        return IDCANCEL;
    }));
    EXPECT_EQ(text->GetText(), "a tempo\r\nsubito");

    // Without owner (in the gallery) the page still gets the fonts in use.
    CPlainTextObject loose(nullptr, "ff");
    const CFontTable* fonts = nullptr;
    Edit(loose, [&](CPropertySheetX& sheet) {
        fonts = PageOf<CDlgPageC2Text>(sheet, 0)->m_pFonts;
        return IDCANCEL;
    });
    EXPECT_EQ(fonts, &GetFontTable());
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TextFieldEditor : public KindEditors {
protected:
    void SetUp() override
    {
        KindEditors::SetUp();
        m_field = new CTextFieldObject(&m_chord);
        m_chord.AddGraphic(m_field);
        m_field->SetRtf(kShort);
        m_field->SetGeometry(CPoint(8, -4), 800, 40);
    }

    static constexpr const char* kShort = "{\\rtf1\\ansi dolce\\par}";
    static constexpr const char* kLong =
        "{\\rtf1\\ansi dolce e cantabile, sempre legato\\par con moto\\par ma non troppo\\par}";
    CChord m_chord;
    CTextFieldObject* m_field = nullptr;
    std::string m_path;
};

TEST_F(TextFieldEditor, OkReadsTheEditedFileBackAndMeasuresTheHeight)
{
    std::string opened;
    EXPECT_TRUE(Edit(*m_field, [&](CPropertySheetX& sheet) {
        CDlgPageEditText* page = PageOf<CDlgPageEditText>(sheet, 0);
        m_path = page->m_strPath;
        opened = FileText(m_path);
        // The page writes what its editor holds back into the file.
        page->RichEdit().StreamInRtf(kLong);
        return IDOK;
    }));
    EXPECT_EQ(m_caption, "Text field");
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Text", "Position", "Visibility"}));
    EXPECT_EQ(opened, kShort);
    EXPECT_EQ(std::filesystem::path(m_path).filename().string().substr(0, 3), "qnd");
    EXPECT_FALSE(std::filesystem::exists(m_path));
    EXPECT_NE(m_field->GetRtf().find("con moto"), std::string::npos);
    EXPECT_EQ(m_field->GetPosition(), CPoint(8, -4));
    EXPECT_EQ(m_field->GetWidth(), 800);
    int height = m_field->MeasureHeight(m_field->GetRect().Width());
    m_field->DocToUnits(height);
    EXPECT_EQ(m_field->GetHeight(), height);
    EXPECT_GT(m_field->GetHeight(), 40);
}

TEST_F(TextFieldEditor, CancelLeavesTheTextAndRemovesTheFile)
{
    EXPECT_FALSE(Edit(*m_field, [&](CPropertySheetX& sheet) {
        m_path = PageOf<CDlgPageEditText>(sheet, 0)->m_strPath;
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << kLong;
        return IDCANCEL;
    }));
    EXPECT_FALSE(std::filesystem::exists(m_path));
    EXPECT_EQ(m_field->GetRtf(), kShort);
    EXPECT_EQ(m_field->GetHeight(), 40);

    // A field without text hands over an empty file.
    CTextFieldObject empty;
    std::string opened = "?";
    Edit(empty, [&](CPropertySheetX& sheet) {
        opened = FileText(PageOf<CDlgPageEditText>(sheet, 0)->m_strPath);
        return IDCANCEL;
    });
    EXPECT_EQ(opened, "");
}

TEST_F(TextFieldEditor, AFileThatCannotBeWrittenBackIsReportedAndChangesNothing)
{
    CMessageBoxRecorder boxes;
    EXPECT_FALSE(Edit(*m_field, [&](CPropertySheetX& sheet) {
        m_path = PageOf<CDlgPageEditText>(sheet, 0)->m_strPath;
        PageOf<CDlgPageOffset>(sheet, 1)->m_nBehindNotes = 1;
        // A folder in the file's place: the page cannot write it back.
        std::filesystem::remove(m_path);
        std::filesystem::create_directory(m_path);
        return IDOK;
    }));
    std::filesystem::remove(m_path);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(m_field->GetRtf(), kShort);
    EXPECT_FALSE(m_field->IsBehindNotes());
    EXPECT_EQ(m_field->GetHeight(), 40);
}

}  // namespace
