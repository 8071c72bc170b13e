// The common pages of a graphic object's sheet: which pages a sheet shows,
// what OK writes back and Cancel leaves alone, and the page remembered per
// kind of object after OK and Cancel alike.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/CommonGraphicPages.h"
#include "dialogs/graphics/CurrentSheet.h"
#include "dialogs/graphics/GraphicObjectSheet.h"
#include "graphics/GraphicEditors.h"
#include "graphics/GraphicSheetValues.h"
#include "model/elements/PageAnchor.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "tests/graphics/GraphicTestSupport.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QTabWidget>

#include <string>
#include <vector>

using namespace graphictest;

namespace {

class GraphicSheet : public SettingsEnvironment {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }

    // Runs the object's sheet, recording the tab titles and the active page
    // as the run starts, then lets script act on the open sheet.
    bool Run(CGraphicObject& object, std::function<int(CPropertySheetX&)> script)
    {
        SetModalRunner([&, script](QDialog& dialog) {
            auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
            m_titles.clear();
            for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
                m_titles.push_back(sheet.GetTabControl()->tabText(i).toStdString());
            m_caption = sheet.GetWindowText();
            m_startPage = sheet.GetActiveIndex();
            m_registered = g_CurrentSheet == &sheet;
            return script(sheet);
        });
        return RunGraphicObjectSheet(object);
    }

    template <class Page>
    static Page* PageOf(CPropertySheetX& sheet, int index)
    {
        auto* page = dynamic_cast<Page*>(sheet.GetPage(index));
        EXPECT_NE(page, nullptr) << "page " << index;
        return page;
    }

    std::vector<std::string> m_titles;
    std::string m_caption;
    int m_startPage = -1;
    bool m_registered = false;
};

TEST_F(GraphicSheet, PageAnchorSheetShowsOnlyPagesOthersPositionThenVisibility)
{
    CPageAnchor anchor;
    CPlainObject pageObject(6, &anchor);
    Run(pageObject, [](CPropertySheetX&) { return IDCANCEL; });
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Pages"}));
    EXPECT_EQ(m_caption, "plain");
    EXPECT_TRUE(m_registered);

    CChord chord;
    CPlainObject noteObject(6, &chord);
    Run(noteObject, [](CPropertySheetX&) { return IDCANCEL; });
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Position", "Visibility"}));
    EXPECT_EQ(g_CurrentSheet, nullptr);
}

TEST_F(GraphicSheet, OkWithNoVisibilityAndTheAnchorFlagGivesFlags01)
{
    CChord chord;
    CPlainObject object(6, &chord);
    object.SetFlags(0xE000);
    const bool ok = Run(object, [](CPropertySheetX& sheet) {
        CDlgPageOffset* offset = PageOf<CDlgPageOffset>(sheet, 0);
        CDlgPageVisibility* visibility = PageOf<CDlgPageVisibility>(sheet, 1);
        offset->m_nHorzRef = 1;
        offset->m_nVertRef = 3;
        offset->m_nMinDistance = 8;
        offset->m_nBehindNotes = 1;
        offset->m_nAnchorToLine = 1;
        for (int* v : {&visibility->m_nStemUp, &visibility->m_nStemDown, &visibility->m_nUpperVoice,
                       &visibility->m_nMainVoice, &visibility->m_nLowerVoice})
            *v = 0;
        offset->UpdateDataIfCreated(false);
        return IDOK;
    });
    EXPECT_TRUE(ok);
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    EXPECT_EQ(attributes, CGraphicAttributes(1, 3, 8, 0x01));
    EXPECT_TRUE(object.IsBehindNotes());
    EXPECT_EQ(object.GetFlags() & CGraphicObject::PageMask, 0xE000);
}

TEST_F(GraphicSheet, PagesOpenWithTheObjectsValuesAndOkWritesThemBack)
{
    CPageAnchor anchor;
    CPlainObject object(6, &anchor);
    object.SetFlags(0xA000);  // page 1 and even pages
    object.SetAttributes(CGraphicAttributes(1, 2, 3, 0x15));
    int opened[4] = {-1, -1, -1, -1};
    const bool ok = Run(object, [&](CPropertySheetX& sheet) {
        CDlgPagePagerange* pages = PageOf<CDlgPagePagerange>(sheet, 0);
        opened[0] = pages->m_nFirstPage;
        opened[1] = pages->m_nOddPages;
        opened[2] = pages->m_nEvenPages;
        opened[3] = pages->m_nBehindNotes;
        pages->m_nFirstPage = 0;
        pages->m_nOddPages = 1;
        pages->m_nBehindNotes = 1;
        pages->UpdateDataIfCreated(false);
        return IDOK;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(opened[0], 1);
    EXPECT_EQ(opened[1], 0);
    EXPECT_EQ(opened[2], 1);
    EXPECT_EQ(opened[3], 0);
    EXPECT_EQ(object.GetFlags() & CGraphicObject::PageMask, 0xC000);
    EXPECT_TRUE(object.IsBehindNotes());
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    EXPECT_EQ(attributes, CGraphicAttributes(1, 2, 3, 0x15));  // no Position page: untouched
}

TEST_F(GraphicSheet, CancelChangesNothing)
{
    CChord chord;
    CPlainObject object(6, &chord);
    object.SetAttributes(CGraphicAttributes(0, 2, 5, 0x2B));
    object.SetFlags(0x6000);
    const bool ok = Run(object, [](CPropertySheetX& sheet) {
        PageOf<CDlgPageOffset>(sheet, 0)->m_nAnchorToLine = 0;
        PageOf<CDlgPageOffset>(sheet, 0)->m_nBehindNotes = 1;
        PageOf<CDlgPageVisibility>(sheet, 1)->m_nStemUp = 0;
        return IDCANCEL;
    });
    EXPECT_FALSE(ok);
    CGraphicAttributes attributes;
    object.GetAttributes(attributes);
    EXPECT_EQ(attributes, CGraphicAttributes(0, 2, 5, 0x2B));
    EXPECT_EQ(object.GetFlags(), 0x6000);
}

TEST_F(GraphicSheet, PageShownIsStoredPerKindAfterCancelAndOk)
{
    CChord chord;
    CPlainObject object(6, &chord);
    Run(object, [](CPropertySheetX& sheet) {
        sheet.SetActivePage(1);
        return IDCANCEL;
    });
    EXPECT_EQ(ReadSettingInt("Cards", "Graphics6", -1), 1);
    EXPECT_EQ(g_CurrentSheetPage, 1);

    // The next sheet of the kind opens there; OK on the first page stores 0.
    Run(object, [](CPropertySheetX& sheet) {
        sheet.SetActivePage(0);
        return IDOK;
    });
    EXPECT_EQ(m_startPage, 1);
    EXPECT_EQ(ReadSettingInt("Cards", "Graphics6", -1), 0);

    // Another kind keeps its own key; a stored index beyond a one-page
    // sheet opens its only page.
    CPageAnchor anchor;
    CPlainObject pageObject(13, &anchor);
    WriteSettingInt("Cards", "Graphics13", 1);
    Run(pageObject, [](CPropertySheetX&) { return IDCANCEL; });
    EXPECT_EQ(m_startPage, 0);
    EXPECT_EQ(ReadSettingInt("Cards", "Graphics13", -1), 0);
    EXPECT_EQ(ReadSettingInt("Cards", "Graphics6", -1), 0);
}

TEST_F(GraphicSheet, EditPropertiesOpensTheSheetOfTheRegisteredEditor)
{
    // A kind's editor as the dialogs register it: its pages, then the
    // common ones.
    SetGraphicEditor(6, [](CGraphicObject& object) { return RunGraphicObjectSheet(object); });
    CChord chord;
    CPlainObject object(6, &chord);
    SetModalRunner([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
        m_caption = sheet.GetWindowText();
        CDlgPageOffset* offset = PageOf<CDlgPageOffset>(sheet, 0);
        offset->m_nBehindNotes = 1;
        offset->UpdateDataIfCreated(false);
        return IDOK;
    });
    EXPECT_TRUE(object.EditProperties());
    EXPECT_EQ(m_caption, "plain");
    EXPECT_TRUE(object.IsBehindNotes());
    SetModalRunner([](QDialog&) { return IDCANCEL; });
    EXPECT_FALSE(object.EditProperties());
    SetGraphicEditor(6, {});
}

}  // namespace
