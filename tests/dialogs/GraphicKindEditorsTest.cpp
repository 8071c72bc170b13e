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
#include "graphics/MetafileObject.h"
#include "graphics/TransposingObject.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/Chord.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QTabWidget>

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
        PageOf<CDlgPageOffset>(sheet, 0)->m_nBehindNotes = 1;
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

}  // namespace
