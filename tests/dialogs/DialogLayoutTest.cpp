// Dialog layout: dialog units from the dialog font, every dialog template of
// the program built under several dialog fonts with its texts fitting and
// its controls neither outside the window nor over one another (the rules
// are in DialogLayoutCheck.h), the dialogs that show texts of their own
// with those texts, and pictures of the Go to and MIDI import dialogs for a
// person to look at.
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/DialogX.h"
#include "dialogs/PathStatic.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/midi/MidiExportDialog.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/midi/MidiImportPages.h"
#include "dialogs/notes/IrregularDivisionsDialog.h"
#include "dialogs/notes/TupletsPage.h"
#include "dialogs/score/ScoreGeneralPage.h"
#include "dialogs/score/GoToDialog.h"
#include "dialogs/score/ZoomDialog.h"
#include "platform/text/Cp1252.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

void ExpectNoFaults(const CControlHost& host, const std::string& what)
{
    for (const std::string& fault : DialogLayoutFaults(host))
        ADD_FAILURE() << what << ": " << fault;
}

// A dialog font for the time of a test: the application's font, and
// optionally a font of their own for some kinds of control, as a desktop
// theme may give them.
struct DialogFontCase {
    const char* name;
    const char* family;  // null: the application's font as it is
    int pointSize;
    int controlPointSize;  // 0: the controls have no font of their own
};

class DialogFontScope {
public:
    explicit DialogFontScope(const DialogFontCase& c) : m_saved(QApplication::font())
    {
        if (c.family)
            QApplication::setFont(QFont(c.family, c.pointSize));
        if (c.controlPointSize)
            for (const char* kind : {"QLabel", "QPushButton", "QCheckBox", "QRadioButton", "QGroupBox", "QComboBox"})
                QApplication::setFont(QFont(QApplication::font().family(), c.controlPointSize), kind);
    }
    // Setting the application's font again drops the kinds' own fonts.
    ~DialogFontScope() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

const DialogFontCase FontCases[] = {
    {"Desktop", nullptr, 0, 0},
    {"Large", "DejaVu Sans", 15, 0},
    {"Small", "DejaVu Sans", 7, 0},
    {"NarrowFace", "Nimbus Sans Narrow", 10, 0},
    {"SerifFace", "DejaVu Serif", 10, 0},
    {"ControlsWithLargerFontsOfTheirOwn", nullptr, 0, 14},
};

class EveryDialogTemplate : public ::testing::TestWithParam<DialogFontCase> {
protected:
    CMainApp m_app;
};

TEST_P(EveryDialogTemplate, TextsFitAndControlsStayInsideWithoutOverlapping)
{
    const DialogFontScope font(GetParam());
    int built = 0;
    for (int id : DialogTemplateIds()) {
        if (id >= FirstTestTemplateId && id <= LastTestTemplateId)
            continue;
        CDialogX dialog(id, nullptr);
        ASSERT_TRUE(dialog.Create()) << id;
        EXPECT_EQ(dialog.font(), DialogFont()) << id;
        ExpectNoFaults(dialog, "template " + std::to_string(id) + " \"" + FindDialogTemplate(id)->caption + "\"");
        ++built;
    }
    // The templates of the library are all linked into this test.
    EXPECT_TRUE(FindDialogTemplate(IDD_GOTO) && FindDialogTemplate(IDD_MIDI_IMPORT)
                && FindDialogTemplate(IDD_MIDI_IMPORT_OPTIONS) && FindDialogTemplate(IDD_MIDI_EXPORT));
    EXPECT_GT(built, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, EveryDialogTemplate, ::testing::ValuesIn(FontCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogUnits, ComeFromTheDialogFontsAverageCharacterWidthAndHeight)
{
    for (const DialogFontCase& c : FontCases) {
        const DialogFontScope scope(c);
        const QFont font = DialogFont();
        const QFontMetrics fm(font);
        const CSize base = DialogBaseUnits(font);
        const double average = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
        EXPECT_NEAR(base.cx, average, 0.51) << c.name;
        EXPECT_EQ(base.cy, fm.height()) << c.name;
        // Four units across an average character, eight down a line; a
        // template's dialog takes its size from them.
        EXPECT_EQ(MapDialogUnits(font, CRect(4, 8, 44, 88)), CRect(base.cx, base.cy, 11 * base.cx, 11 * base.cy))
            << c.name;
        CGoToDialog dialog(nullptr);
        ASSERT_TRUE(dialog.Create());
        const CRect size = MapDialogUnits(font, CRect(CPoint(0, 0), FindDialogTemplate(IDD_GOTO)->size));
        EXPECT_EQ(dialog.size(), QSize(size.Width(), size.Height())) << c.name;
    }
}

TEST(DialogUnits, ComboFieldIsAsHighAsTheFontMakesItAndTheRestOfTheRectIsTheList)
{
    const int id = FirstTestTemplateId + 901;
    RegisterDialogTemplate({id, "Combos", {120, 100}, [](CControlHost& h) {
                                h.AddControl(CControlKind::ComboList, 1601, "", {7, 7, 100, 90});
                                h.AddControl(CControlKind::ComboEdit, 1602, "", {7, 30, 100, 40});
                            }});
    CDialogX dialog(id, nullptr);
    ASSERT_TRUE(dialog.Create());
    auto* dropping = dialog.GetDlgItemAs<QComboBox>(1601);
    auto* noList = dialog.GetDlgItemAs<QComboBox>(1602);
    EXPECT_EQ(dropping->height(), dropping->sizeHint().height());
    EXPECT_EQ(noList->height(), noList->sizeHint().height());
    const CRect rect = dialog.MapDialogRect(CRect(7, 7, 100, 90));
    EXPECT_EQ(dropping->geometry(), QRect(rect.left, rect.top, rect.Width(), dropping->height()));
    EXPECT_EQ(dropping->maxVisibleItems(), (rect.Height() - dropping->height()) / dropping->fontMetrics().height());
}

// The path static: whole where its lines hold it, broken inside a word when
// it must be, and with its middle elided only when even that cannot hold it.
struct PathCase {
    const char* name;
    const char* path;
    int lines;        // lines of the box
    int widthChars;   // box width in average characters
    bool whole;       // shown without elision
};

class PathStaticLayout : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathStaticLayout, ShowsThePathWholeOrKeepsItsStartAndFileName)
{
    const PathCase& c = GetParam();
    const QFont font = DialogFont();
    const QFontMetrics fm(font);
    const QSize box(c.widthChars * fm.averageCharWidth(), c.lines * fm.height());
    const QString path = QString::fromUtf8(c.path);
    const QStringList lines = CPathStatic::LayOut(path, font, box);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), c.lines);
    for (const QString& line : lines)
        EXPECT_LE(fm.horizontalAdvance(line.trimmed()), box.width()) << line.toStdString();
    const QString shown = lines.join(QString());
    if (c.whole) {
        EXPECT_EQ(shown, path);
    } else {
        const QString name = path.mid(path.lastIndexOf('/'));
        EXPECT_TRUE(shown.contains(QStringLiteral("..."))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(name) || shown.startsWith(QStringLiteral("..."))) << shown.toStdString();
        EXPECT_LT(shown.size(), path.size() + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathStaticLayout,
    ::testing::Values(PathCase{"ShortOnOneLine", "/home/a/song.mid", 1, 40, true},
                      PathCase{"LongWordBrokenOverTwoLines", "/home/musician/midi/collections/bach/inventions/invention01.mid", 2, 40, true},
                      PathCase{"SpacesBreakFirst", "/home/musician/My Music/Some Collection/Prelude in C major.mid", 2, 40, true},
                      PathCase{"TooLongKeepsStartAndName",
                               "/home/musician/archive/midi/collections/baroque/bach/well-tempered clavier/book one/"
                               "prelude and fugue in c major.mid",
                               2, 40, false},
                      PathCase{"NameAloneTooLongKeepsItsEnd",
                               "/x/a-file-name-that-is-much-much-longer-than-the-two-lines-of-its-box-could-ever-hold.mid", 1,
                               20, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialogs that put texts of their own into their controls, filled as
// their openers fill them.
struct FilledDialog {
    const char* name;
    std::function<void(const std::string& outputName)> check;
};

void SaveShot(QWidget& window, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// A path as a user's folders give it: longer than one line of the static.
const char* const TypicalPath = "/home/musician/Music/MIDI files/Bach/Inventions/Invention No. 1 in C major.mid";

class FilledDialogs : public ::testing::TestWithParam<FilledDialog> {
protected:
    CMainApp m_app;
};

TEST_P(FilledDialogs, TextsFitAndControlsStayInsideWithoutOverlapping)
{
    GetParam().check(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FilledDialogs,
    ::testing::Values(
        FilledDialog{"goto-dialog",
                     [](const std::string& shot) {
                         CGoToDialog dialog(nullptr);
                         dialog.m_nPageCount = 12;
                         dialog.m_nSystemCount = 40;
                         for (int i = 0; i < 40; ++i) {
                             dialog.m_firstBars.push_back(1 + 4 * i);
                             dialog.m_systemPages.push_back(i / 4);
                         }
                         for (int p = 0; p < 12; ++p)
                             dialog.m_pageFirstSystems.push_back(4 * p);
                         dialog.m_nMode = 1;
                         dialog.m_nPage = 2;
                         dialog.m_nSystem = 9;
                         dialog.m_bShowsBarNumbers = true;
                         ASSERT_TRUE(dialog.Create());
                         dialog.show();
                         ExpectNoFaults(dialog, "Go to");
                         SaveShot(dialog, shot);
                     }},
        FilledDialog{"zoom-dialog",
                     [](const std::string& shot) {
                         const int presets[CZoomDialog::PresetCount] = {25, 50, 75, 100, 150, 200, 400, 1000};
                         CZoomDialog dialog(presets, true, nullptr);
                         ASSERT_TRUE(dialog.Create());
                         dialog.show();
                         ExpectNoFaults(dialog, "Zoom");
                         SaveShot(dialog, shot);
                     }},
        FilledDialog{"midi-export-dialog",
                     [](const std::string& shot) {
                         CMidiExportDialog dialog(nullptr);
                         dialog.m_strFileName = TypicalPath;
                         dialog.holdNotes = 90;
                         ASSERT_TRUE(dialog.Create());
                         dialog.show();
                         ExpectNoFaults(dialog, "MIDI-Export");
                         SaveShot(dialog, shot);
                     }},
        // The longest names of an "other" division fit their field.
        FilledDialog{"value-page-other-division",
                     [](const std::string& shot) {
                         const CTuplet saved = g_OtherTuplet;
                         for (int count : {4, 6, 7, 9, 15}) {
                             CTuplet other(count, true);
                             other.SetLengthen();
                             CPropertySheetX sheet(std::string("Notes/Rests"), nullptr);
                             CDlgPageTuplets value;
                             value.m_tuplet = other;
                             sheet.AddPage(&value);
                             ASSERT_TRUE(sheet.Create());
                             sheet.show();
                             ExpectNoFaults(value, "Value, " + other.GetName());
                             if (count == 7)
                                 SaveShot(sheet, shot);
                         }
                         g_OtherTuplet = saved;
                     }},
        // The sheet as the import command builds it: four pages whose tabs
        // all show.
        FilledDialog{"midi-import-dialog", [](const std::string& shot) {
                         CPropertySheetX sheet(std::string("MIDI Import"), nullptr);
                         CDlgMidiImport basic;
                         basic.m_strSource = TypicalPath;
                         basic.m_nShortestNote = CDlgMidiImport::AutomaticShortestNote;
                         basic.m_nBarsPerSystem = 3;
                         CDlgPageDist dimensions;
                         dimensions.m_bImportMode = true;
                         CDlgScore scoreFormat(IDS_SCORE_FORMAT);
                         CDlgPageMidiImportOptions further;
                         further.m_nBeamMode = 0;
                         sheet.AddPage(&basic);
                         sheet.AddPage(&dimensions);
                         sheet.AddPage(&scoreFormat);
                         sheet.AddPage(&further);
                         ASSERT_TRUE(sheet.Create());
                         sheet.show();
                         for (const std::string& fault : SheetLayoutFaults(sheet))
                             ADD_FAILURE() << "MIDI import: " << fault;
                         ExpectNoFaults(basic, "MIDI import, basic adjustments");
                         SaveShot(sheet, shot);
                         // The path static shows the whole path.
                         auto* source = dynamic_cast<CPathStatic*>(basic.GetDlgItem(1801));
                         ASSERT_NE(source, nullptr);
                         EXPECT_EQ(ToCp1252(source->ShownLines().join(QString())), TypicalPath);
                         sheet.SetActivePage(1);
                         ExpectNoFaults(dimensions, "MIDI import, dimensions");
                         SaveShot(sheet, shot + "-dimensions");
                         sheet.SetActivePage(3);
                         ExpectNoFaults(further, "MIDI import, further options");
                         SaveShot(sheet, shot + "-options");
                     }}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

}  // namespace
