// The stave, voice and system format pages and the stave-template pages
// (names, dimensions, stave lines): mixed values shown empty or unchecked,
// the range checks with their messages, the marker text in blue, the
// stave-size menu, the stave-lines preview and its mouse, and pictures of
// the pages for a person to look at.
#include "dialogs/PreviewStatic.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/format/NamesPage.h"
#include "dialogs/format/StaveSpacePage.h"
#include "dialogs/format/SystemPages.h"
#include "dialogs/format/VoicePages.h"
#include "dialogs/graphics/LinesPage.h"
#include "model/font/MusicFont.h"
#include "platform/text/Cp1252.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <functional>

namespace {

void SaveShot(QWidget& window, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

void ExpectNoFaults(const CControlHost& host, const std::string& what)
{
    for (const std::string& fault : DialogLayoutFaults(host))
        ADD_FAILURE() << what << ": " << fault;
}

int CheckedRadio(CControlHost& host, int first, int last)
{
    for (int id = first; id <= last; ++id)
        if (host.GetDlgItemAs<QAbstractButton>(id)->isChecked())
            return id;
    return 0;
}

class FormatPages : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        m_app.m_decimalChar = ',';
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    }
    // A sheet of the given pages, open.
    void Open(std::initializer_list<CPropertyPageX*> pages)
    {
        for (CPropertyPageX* p : pages)
            sheet.AddPage(p);
        ASSERT_TRUE(sheet.Create());
        sheet.show();
        for (int i = int(pages.size()) - 1; i >= 0; --i)
            sheet.SetActivePage(i);
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& r : m_messages.Requests())
            out.push_back(r.text);
        return out;
    }
    CMainApp m_app;
    CMessageBoxRecorder m_messages;
    CPropertySheetX sheet{std::string("Format"), nullptr};
};

TEST_F(FormatPages, MixedValuesShowEmptyAndStayMixed)
{
    CDlgPageStaveGeneral space;
    space.m_nSpaceAbove = -1;
    space.m_nSpaceBelow = 4;
    CDlgPageVoiceStemDir stems;
    CDlgPageSysGeneral general;
    general.m_nMarginMode = -1;
    general.m_nLeftMargin = -1;
    general.m_nTempo = MixedSignedValue;
    general.m_justify.m_nValue = 2;
    Open({&space, &stems, &general});
    EXPECT_EQ(space.GetDlgItemText(1301), "");
    EXPECT_EQ(space.GetDlgItemText(1302), "4");
    EXPECT_EQ(CheckedRadio(stems, 1401, 1403), 0);
    EXPECT_EQ(CheckedRadio(general, 1404, 1405), 0);
    EXPECT_FALSE(general.GetDlgItem(1301)->isEnabled()) << "a mixed margin mode counts as automatic";
    EXPECT_EQ(general.GetDlgItemText(1302), "");
    // Picking "fixed" enables the edit; an empty value stays mixed.
    general.GetDlgItemAs<QAbstractButton>(1405)->click();
    EXPECT_TRUE(general.GetDlgItem(1301)->isEnabled());
    for (CPropertyPageX* p : std::initializer_list<CPropertyPageX*>{&space, &stems, &general})
        ASSERT_TRUE(p->OnKillActive());
    EXPECT_EQ(space.m_nSpaceAbove, -1);
    EXPECT_EQ(space.m_nSpaceBelow, 4);
    EXPECT_EQ(stems.m_nStemDirection, -1);
    EXPECT_EQ(general.m_nMarginMode, 1);
    EXPECT_EQ(general.m_nLeftMargin, -1);
    EXPECT_EQ(general.m_nTempo, MixedSignedValue);
    EXPECT_EQ(general.m_justify.m_nValue, 2);
    SaveShot(sheet, "format-system-general");
}

TEST_F(FormatPages, RangeChecksRefuseWithTheirBounds)
{
    CDlgPageSysGeneral general;
    general.m_nTempo = 120;
    CDlgPageVoiceLyrics lyrics;
    CDlgPageSysBarNum bars;
    CDlgPageStaveGeneral space;
    Open({&general, &lyrics, &bars, &space});
    struct Case {
        CPropertyPageX* page;
        int id;
        const char* text;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {&general, 1302, "5", "Give a whole number between 10 and 720 !"},
        {&general, 1302, "720", nullptr},
        {&lyrics, 1301, "-10", nullptr},
        {&lyrics, 1301, "101", "Give a whole number between -50 and 100 !"},
        {&lyrics, 1302, "60", "Give a whole number between -50 and 50 !"},
        {&bars, 1301, "-999", nullptr},
        {&bars, 1301, "1000", "Give a whole number between -999 and 999 !"},
        {&space, 1301, "101", "Give a whole number between 0 and 100 !"},
        {&space, 1301, "x", "No valid number"},
    };
    for (const Case& c : cases) {
        m_messages.Clear();
        c.page->SetDlgItemText(c.id, c.text);
        EXPECT_EQ(c.page->OnKillActive(), c.message == nullptr) << c.text;
        if (c.message) {
            ASSERT_EQ(Messages().size(), 1u) << c.text;
            EXPECT_EQ(Messages()[0], c.message);
        }
        c.page->SetDlgItemText(c.id, "");
    }
    lyrics.SetDlgItemText(1301, "-10");
    ASSERT_TRUE(lyrics.OnKillActive());
    EXPECT_EQ(lyrics.m_nFirstVerseDistance, -10);
    EXPECT_EQ(lyrics.m_nVerseDistance, MixedSignedValue);
}

TEST_F(FormatPages, NamesThatDifferShowTheMarkerInBlue)
{
    CDlgPageNames names;
    names.m_strDescription = "Violin";
    names.m_strFullName = CDlgPageNames::DifferentlyText();
    names.m_nAlignment = 1;
    Open({&names});
    EXPECT_EQ(names.GetDlgItemText(1302), "\xBB" "differently\xAB");
    EXPECT_TRUE(names.ShowsMarker(1302));
    auto* full = names.GetDlgItemAs<QLineEdit>(1302);
    EXPECT_EQ(full->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_NE(names.GetDlgItemAs<QLineEdit>(1301)->palette().color(QPalette::Text), QColor(0, 0, 255));
    for (int id : {1304, 1305, 1801, 1802})
        EXPECT_FALSE(names.GetDlgItem(id)->isEnabled()) << id;
    // Typing over the marker takes the blue away.
    full->setText(QStringLiteral("Violins"));
    EXPECT_NE(full->palette().color(QPalette::Text), QColor(0, 0, 255));
    ASSERT_TRUE(names.OnKillActive());
    EXPECT_EQ(names.m_strFullName, "Violins");
    ExpectNoFaults(names, "names page");
    SaveShot(sheet, "template-names");
}

TEST_F(FormatPages, StaveSizeMenuFillsTheLineGapFromTheSettingsFile)
{
    CDlgPageDist dist;
    dist.m_nNormalLine = 200;
    dist.m_nSmallLine = 120;
    Open({&dist});
    EXPECT_EQ(dist.GetDlgItemText(1305), "2 mm");
    QStringList shown;
    int choose = 0;
    const auto previous = CDlgPageDist::SetMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        shown.clear();
        for (QAction* a : menu.actions())
            shown << a->text();
        return menu.actions().value(choose);
    });
    // Without a "Rastrals" section: one entry "?" of 1,00 mm.
    dist.OnStaveSizeMenu(1501);
    EXPECT_EQ(shown, QStringList{QStringLiteral("?")});
    EXPECT_EQ(dist.GetDlgItemText(1305), "1,00 mm");

    WriteFile(ProgramDat(), "[Rastrals]\nN=2\n1=180\\Rastral 2\n2=93\\Rastral 8\n");
    UseSettingsFile(0);
    choose = 0;
    dist.OnStaveSizeMenu(1502);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Rastral 2"), QStringLiteral("Rastral 8")}));
    EXPECT_EQ(dist.GetDlgItemText(1306), "1,80 mm");
    choose = 1;
    dist.OnStaveSizeMenu(1501);
    EXPECT_EQ(dist.GetDlgItemText(1305), "0,93 mm");
    EXPECT_FALSE(IsSettingsFileSelected());
    // The comma reads back whatever the locale's separator is.
    for (char separator : {',', '.'}) {
        m_app.m_decimalChar = separator;
        ASSERT_TRUE(dist.OnKillActive());
        EXPECT_EQ(dist.m_nSmallLine, 180) << separator;
        EXPECT_EQ(dist.m_nNormalLine, 93) << separator;
    }
    // Cleared, it is mixed and passes.
    dist.SetDlgItemText(1305, "");
    ASSERT_TRUE(dist.OnKillActive());
    EXPECT_EQ(dist.m_nNormalLine, -1);
    CDlgPageDist::SetMenuRunner(previous);
    SaveShot(sheet, "template-dimensions");
}

TEST_F(FormatPages, ImportModeHidesTheStaveOnlyControlsAndLeavesTheGroupSpacingAlone)
{
    CDlgPageDist dist;
    dist.m_bImportMode = true;
    dist.m_nGroupSpacing = 7;
    Open({&dist});
    for (int id : {1802, 1803, 1804, 1307, 1207, 1701})
        EXPECT_FALSE(dist.GetDlgItem(id)->isVisibleTo(&dist)) << id;
    for (int id : {1301, 1302, 1303, 1304, 1305, 1306})
        EXPECT_TRUE(dist.GetDlgItem(id)->isVisibleTo(&dist) && dist.GetDlgItem(id)->isEnabled()) << id;
    // Neither filled nor read.
    EXPECT_EQ(dist.GetDlgItemText(1307), "");
    dist.SetDlgItemText(1307, "55");
    EXPECT_TRUE(dist.UpdateData(true));
    EXPECT_EQ(dist.m_nGroupSpacing, 7);
    ExpectNoFaults(dist, "dimensions page");
}

class LinesPageTest : public FormatPages {
protected:
    void SetUp() override
    {
        FormatPages::SetUp();
        page.m_bMixed = true;
        for (int i = 3; i <= 7; ++i)
            page.m_lines[size_t(i)] = 1;
        page.m_nBarlineFrom = 3;
        page.m_nBarlineTo = 7;
        Open({&page});
    }
    CPreviewStatic* Preview() { return page.GetDlgItemAs<CPreviewStatic>(1801); }
    // The y of a position in the preview's client pixels.
    int YOf(int position)
    {
        CRect r = Preview()->GetClientRect();
        r.DeflateRect(2, 2);
        return (r.top + r.bottom) / 2 + (5 - position) * (r.Height() / 12);
    }
    void Mouse(QEvent::Type type, int y)
    {
        CPreviewStatic* p = Preview();
        const QPoint at = p->contentsRect().topLeft() + QPoint(p->GetClientRect().Width() / 2, y);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, p->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(p, &e);
    }
    CDlgPageLines page;
};

TEST_F(LinesPageTest, MixedStavesShowElevenStubsUntilTheFirstClick)
{
    const QImage image = Preview()->Render();
    const QPoint o = Preview()->contentsRect().topLeft();
    CRect r = Preview()->GetClientRect();
    r.DeflateRect(2, 2);
    const int e = r.Height() / 12;
    int stubs = 0;
    for (int p = 0; p <= 10; ++p) {
        const QRgb left = image.pixel(o.x() + r.left + e + 1, o.y() + YOf(p));
        const QRgb right = image.pixel(o.x() + r.right - e - 2, o.y() + YOf(p));
        stubs += left == qRgb(0, 192, 0) && right == qRgb(255, 255, 255);
    }
    EXPECT_EQ(stubs, 11);
    SaveShot(*Preview(), "stave-lines-mixed");
    // The first click clears the mixed state and keeps the opener's lines.
    Mouse(QEvent::MouseButtonPress, YOf(9));
    Mouse(QEvent::MouseButtonRelease, YOf(9));
    EXPECT_FALSE(page.m_bMixed);
    EXPECT_EQ(page.m_lines[9], 1);
    EXPECT_EQ(page.m_lines[5], 1);
    page.GetDlgItemAs<QAbstractButton>(1402)->click();
    Mouse(QEvent::MouseButtonPress, YOf(2));
    EXPECT_EQ(page.m_lines[2], 2);
    page.GetDlgItemAs<QAbstractButton>(1403)->click();
    Mouse(QEvent::MouseButtonPress, YOf(5));
    EXPECT_EQ(page.m_lines[5], 0);
    SaveShot(sheet, "stave-lines-page");
}

TEST_F(LinesPageTest, ABarlineDraggedDownwardsIsStoredAscending)
{
    page.GetDlgItemAs<QAbstractButton>(1404)->click();
    Mouse(QEvent::MouseButtonPress, YOf(8));
    EXPECT_TRUE(page.IsBarlineDragging());
    Mouse(QEvent::MouseMove, YOf(6));
    Mouse(QEvent::MouseMove, YOf(2));
    Mouse(QEvent::MouseButtonRelease, YOf(2));
    EXPECT_FALSE(page.IsBarlineDragging());
    EXPECT_EQ(page.m_nBarlineFrom, 2);
    EXPECT_EQ(page.m_nBarlineTo, 8);
    // A click without moving: no barline.
    Mouse(QEvent::MouseButtonPress, YOf(4));
    Mouse(QEvent::MouseButtonRelease, YOf(4));
    EXPECT_EQ(page.m_nBarlineFrom, page.m_nBarlineTo);
    // The quick selections.
    page.GetDlgItemAs<QAbstractButton>(1502)->click();
    EXPECT_EQ(page.m_lines, (std::array<uint8_t, 11>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(page.m_nBarlineFrom, 3);
    EXPECT_EQ(page.m_nBarlineTo, 7);
}

TEST_F(FormatPages, TheObjectSheetKeepsTheBarlineSpan)
{
    CDlgPageLines page;
    page.m_bBarlineDisabled = true;
    page.m_nBarlineFrom = page.m_nBarlineTo = 5;
    Open({&page});
    EXPECT_FALSE(page.GetDlgItem(1404)->isEnabled());
    page.GetDlgItemAs<QAbstractButton>(1501)->click();
    EXPECT_EQ(page.m_nBarlineFrom, 5);
    EXPECT_EQ(page.m_lines[3], 1);
    EXPECT_EQ(page.m_lines[2], 0);
}

}  // namespace
