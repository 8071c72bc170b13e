// The graphic objects' pages as the user works them: their buttons,
// presets and range checks, the chord grid, the numbering combos, the keys
// of the reference note, the transform page's star check, the text pages'
// size and bold steps, the music symbol cards. Every page is also saved as
// a picture for a look.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/CommonGraphicPages.h"
#include "dialogs/graphics/DrawnFrame.h"
#include "dialogs/graphics/GalleryDialog.h"
#include "dialogs/graphics/GuitarPage.h"
#include "dialogs/graphics/MusicSymbolsDialog.h"
#include "dialogs/graphics/NewPolygonDialog.h"
#include "dialogs/graphics/RefnotePage.h"
#include "dialogs/graphics/ShapePages.h"
#include "dialogs/graphics/TextFormatBar.h"
#include "dialogs/graphics/TextPages.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/LineObject.h"
#include "model/app/AppState.h"
#include "model/font/MusicFont.h"
#include "model/fonts/FontTable.h"
#include "tests/dialogs/DialogLayoutCheck.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTextEdit>

#include <functional>
#include <string>
#include <vector>

// Qt's own entry for a key press that may be a shortcut, as the window
// system delivers it.
extern bool Q_GUI_EXPORT qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                      const QString& text, bool autorep, ushort count);

namespace {

class GraphicPages : public SettingsEnvironment {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        SettingsEnvironment::TearDown();
    }

    // Runs a sheet of the pages; script acts on the open sheet and answers.
    // The first page is saved as a picture under shot when given.
    int RunSheet(std::vector<CPropertyPageX*> pages, const std::function<int(CPropertySheetX&)>& script,
                 const std::string& shot = {})
    {
        CPropertySheetX sheet(std::string("Object"), nullptr);
        for (CPropertyPageX* page : pages)
            sheet.AddPage(page);
        SetModalRunner([&](QDialog& dialog) {
            // A dialog the page opens.
            if (&dialog != &sheet)
                return nested ? nested(dialog) : int(IDCANCEL);
            auto& open = dynamic_cast<CPropertySheetX&>(dialog);
            if (!shot.empty())
                Save(open, shot);
            return script(open);
        });
        return sheet.DoModal();
    }

    static void Save(QWidget& window, const std::string& name)
    {
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        window.adjustSize();
        window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
    }
    static void SetText(CPropertyPageX& page, int id, const char* text)
    {
        page.GetDlgItemAs<QLineEdit>(id)->setText(QString::fromLatin1(text));
    }
    static void Click(CPropertyPageX& page, int id) { page.GetDlgItemAs<QAbstractButton>(id)->click(); }
    static std::string Text(const CPropertyPageX& page, int id)
    {
        if (auto* edit = page.GetDlgItemAs<QLineEdit>(id))
            return edit->text().toStdString();
        if (auto* combo = page.GetDlgItemAs<QComboBox>(id))
            return combo->currentText().toStdString();
        return {};
    }
    static bool Enabled(const CPropertyPageX& page, int id) { return page.GetDlgItem(id)->isEnabled(); }
    // OK on a sheet whose check refuses a value: the message shown, the
    // sheet left open.
    std::string Refusal(CPropertySheetX& sheet)
    {
        m_messages.Clear();
        sheet.OnOK();
        return m_messages.Requests().empty() ? std::string() : m_messages.Requests().back().text;
    }

    std::function<int(QDialog&)> nested;
};

TEST_F(GraphicPages, SlurWedgeFormAndWavePresetsAndRanges)
{
    CDlgPageSlur slur;
    slur.m_nEndThickness = 3;
    slur.m_nMiddleThickness = 3;
    slur.m_nDashSpace = 16;
    slur.m_nLineLength = 25;
    std::string middleRefused;
    EXPECT_EQ(RunSheet({&slur}, [&](CPropertySheetX& sheet) {
        Click(slur, CDlgPageSlur::IDC_NORMAL);
        EXPECT_EQ(Text(slur, CDlgPageSlur::IDC_END) + Text(slur, CDlgPageSlur::IDC_MIDDLE) +
                      Text(slur, CDlgPageSlur::IDC_SPACE) + "/" + Text(slur, CDlgPageSlur::IDC_LENGTH),
                  "060/100");
        SetText(slur, CDlgPageSlur::IDC_MIDDLE, "0");
        middleRefused = Refusal(sheet);
        SetText(slur, CDlgPageSlur::IDC_MIDDLE, "6");
        return int(IDOK);
    }, "page-slur"), IDOK);
    EXPECT_EQ(middleRefused, "Please enter an integer between 1 and 255.");
    EXPECT_EQ(slur.m_nEndThickness, 0);
    EXPECT_EQ(slur.m_nMiddleThickness, 6);
    EXPECT_EQ(slur.m_nDashSpace, 0);
    EXPECT_EQ(slur.m_nLineLength, 100);

    DlgPageWedge wedge;
    wedge.m_nOpening = 32;
    wedge.m_nDirection = 0;
    std::string openingRefused, notANumber;
    RunSheet({&wedge}, [&](CPropertySheetX& sheet) {
        SetText(wedge, DlgPageWedge::IDC_OPENING, "100");
        openingRefused = Refusal(sheet);
        SetText(wedge, DlgPageWedge::IDC_OPENING, "wide");
        notANumber = Refusal(sheet);
        Click(wedge, DlgPageWedge::IDC_FIRST_PRESET + 2);
        return int(IDOK);
    }, "page-wedge");
    EXPECT_EQ(openingRefused, "Please enter an integer between 8 and 96.");
    EXPECT_EQ(notANumber, "Please enter an integer.");
    EXPECT_EQ(wedge.m_nOpening, 48);

    CDlgPageRectForm form;
    form.m_nShape = 1;
    form.m_nRadius = 32;
    bool radiusEnabled = true;
    std::string radius;
    RunSheet({&form}, [&](CPropertySheetX&) {
        radiusEnabled = Enabled(form, CDlgPageRectForm::IDC_RADIUS);
        radius = Text(form, CDlgPageRectForm::IDC_RADIUS);
        return int(IDCANCEL);
    }, "page-rectangle");
    EXPECT_FALSE(radiusEnabled);
    EXPECT_EQ(radius, "32");

    CDlgPageWavyLine wave;
    wave.m_nFit = 0;
    wave.m_nWavelength = 32;
    std::string waveRefused;
    RunSheet({&wave}, [&](CPropertySheetX& sheet) {
        SetText(wave, CDlgPageWavyLine::IDC_WAVELENGTH, "7");
        waveRefused = Refusal(sheet);
        return int(IDCANCEL);
    }, "page-wavy-line");
    EXPECT_EQ(waveRefused, "Please enter an integer between 8 and 240.");

    CDlgPageTrill trill;
    trill.m_nSign = 0;
    RunSheet({&trill}, [&](CPropertySheetX&) {
        Click(trill, CDlgPageTrill::IDC_WITH + 1);
        return int(IDOK);
    }, "page-trill");
    EXPECT_EQ(trill.m_nSign, 1);
}

TEST_F(GraphicPages, GuitarGridClicksSetAndClearMarksAndKeepThoseBeyondTheStrings)
{
    CDlgPageGuitar guitar;
    guitar.m_nStrings = 3;  // six strings
    guitar.m_nFrets = 1;    // four frets
    guitar.m_nStringSpacing = 1;
    guitar.m_fingers[7] = 3;  // beyond six strings
    int distance = 0;
    RunSheet({&guitar}, [&](CPropertySheetX&) {
        CDrawnFrame* frame = guitar.GridFrame();
        frame->grab();  // draws the grid and lays it out
        distance = guitar.StringDistance();
        const CPoint o = guitar.GridOrigin();
        const int s = guitar.StringDistance(), f = guitar.FretDistance();
        // String 2, the second fret space: a dot (value 3); again: none.
        const CPoint dot(o.x + 2 * s, o.y + f + f / 2);
        guitar.HitGrid(dot);
        EXPECT_EQ(guitar.m_fingers[2], 3);
        guitar.HitGrid(dot);
        EXPECT_EQ(guitar.m_fingers[2], 0);
        // Above the nut: the open string.
        guitar.HitGrid(CPoint(o.x + 4 * s, o.y - f / 2));
        EXPECT_EQ(guitar.m_fingers[4], 1);
        // Fewer strings and back: the mark of string 7 is still there.
        guitar.GetDlgItemAs<QComboBox>(CDlgPageGuitar::IDC_STRINGS)->setCurrentIndex(5);
        frame->grab();
        EXPECT_EQ(guitar.m_fingers[7], 3);
        // The horizontal view: a click on the lowest line drawn marks string 0.
        guitar.GetDlgItemAs<QAbstractButton>(CDlgPageGuitar::IDC_VERTICAL)->setChecked(false);
        const QImage picture = frame->grab().toImage();
        picture.save(QString(MELVORA_TEST_OUTPUT_DIR) + "/page-guitar-horizontal-grid.png");
        int lowest = -1, left = picture.width(), right = -1;
        for (int y = 4; y < picture.height() - 4; ++y)
            for (int x = 4; x < picture.width() - 4; ++x)
                if (qGray(picture.pixel(x, y)) < 64) {
                    lowest = y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(lowest, 0);
        const std::array<uint8_t, 8> before = guitar.m_fingers;
        guitar.HitGrid(CPoint((left + right) / 2, lowest));
        EXPECT_NE(guitar.m_fingers[0], before[0]);
        for (size_t i = 1; i < 8; ++i)
            EXPECT_EQ(guitar.m_fingers[i], before[i]) << i;
        guitar.HitGrid(CPoint((left + right) / 2, lowest));
        EXPECT_EQ(guitar.m_fingers[0], before[0]);
        guitar.GetDlgItemAs<QAbstractButton>(CDlgPageGuitar::IDC_VERTICAL)->setChecked(true);
        return int(IDOK);
    }, "page-guitar");
    EXPECT_GT(distance, 0);
    EXPECT_LE(distance, CDlgPageGuitar::StartDistance);
    EXPECT_EQ(guitar.m_nStrings, 5);
    EXPECT_EQ(guitar.m_fingers[4], 1);
    EXPECT_EQ(guitar.m_fingers[7], 3);
}

TEST_F(GraphicPages, VoltaNumberingCombosFollowEachOther)
{
    CDlgPageVolta volta;
    volta.m_nNumbering = 1;
    // As the opener maps a box numbered 2 to 2.
    volta.m_nSingleNumber = 1;  // "2."
    volta.m_nFirstNumber = 0;
    volta.m_nLastNumber = 1;
    std::string single, from, to, movedTo;
    RunSheet({&volta}, [&](CPropertySheetX&) {
        single = Text(volta, CDlgPageVolta::IDC_SINGLE);
        Click(volta, CDlgPageVolta::IDC_NONE + 2);
        from = Text(volta, CDlgPageVolta::IDC_FIRST);
        to = Text(volta, CDlgPageVolta::IDC_LAST);
        auto* last = volta.GetDlgItemAs<QComboBox>(CDlgPageVolta::IDC_LAST);
        last->setCurrentIndex(2);  // "3."
        volta.GetDlgItemAs<QComboBox>(CDlgPageVolta::IDC_FIRST)->setCurrentIndex(4);  // "5."
        movedTo = Text(volta, CDlgPageVolta::IDC_LAST);
        return int(IDOK);
    }, "page-volta");
    EXPECT_EQ(single, "2.");
    EXPECT_EQ(from, "1.");
    EXPECT_EQ(to, "2.");
    EXPECT_EQ(movedTo, "5.");
    EXPECT_EQ(volta.m_nNumbering, 2);
    EXPECT_EQ(volta.m_nFirstNumber, 4);
    EXPECT_EQ(volta.m_nLastNumber, 4);

    CDlgPageBracket bracket;
    bracket.m_nPlacement = 0;
    bracket.m_nNumber = 0;  // "none"
    std::string number;
    RunSheet({&bracket}, [&](CPropertySheetX&) {
        Click(bracket, CDlgPageBracket::IDC_NO_BRACKET);
        number = Text(bracket, CDlgPageBracket::IDC_NUMBER);
        return int(IDOK);
    }, "page-bracket");
    EXPECT_EQ(number, "3");
    EXPECT_EQ(bracket.m_nPlacement, 2);
    EXPECT_EQ(bracket.m_nNumber, 2);
}

TEST_F(GraphicPages, AChromaticReferenceNoteOffersOnlyTheTwelveNames)
{
    CDlgPageRefnote note;
    note.m_bChromatic = 1;
    note.m_nNote = 8;  // C
    std::vector<int> disabled;
    RunSheet({&note}, [&](CPropertySheetX&) {
        for (int value = 0; value < CDlgPageRefnote::NoteCount; ++value)
            if (!Enabled(note, CDlgPageRefnote::IDC_FIRST_NOTE + value))
                disabled.push_back(value);
        // The black key between F and G.
        const QWidget* key = note.GetDlgItem(1811);
        note.HitKeys(key->geometry().center());
        return int(IDOK);
    }, "page-refnote");
    // F flat, C flat, G flat, D flat and E sharp, B sharp and the sharps
    // outside A flat ... C sharp.
    EXPECT_EQ(disabled, (std::vector<int>{0, 1, 2, 3, 16, 17, 18, 19, 20}));
    EXPECT_EQ(note.m_nNote, 14);  // F sharp
}

TEST_F(GraphicPages, TheTransformPageChecksTheStarAndItsRanges)
{
    CDlgPageScale scale;
    scale.m_nCorners = 5;
    scale.m_nForm = 1;
    scale.m_nNotch = 30;
    scale.m_nMirror = 0;
    scale.m_nWidthNum = scale.m_nWidthDen = scale.m_nHeightNum = scale.m_nHeightDen = 100;
    std::string star, rotation, height;
    bool cornersFocused = false;
    std::string proportional;
    RunSheet({&scale}, [&](CPropertySheetX& sheet) {
        Click(scale, CDlgPageScale::IDC_STAR);
        SetText(scale, CDlgPageScale::IDC_CORNERS, "7");
        star = Refusal(sheet);
        cornersFocused = sheet.focusWidget() == scale.GetDlgItem(CDlgPageScale::IDC_CORNERS);
        SetText(scale, CDlgPageScale::IDC_CORNERS, "8");
        SetText(scale, CDlgPageScale::IDC_ROTATION, "360");
        rotation = Refusal(sheet);
        SetText(scale, CDlgPageScale::IDC_ROTATION, "-359");
        SetText(scale, CDlgPageScale::IDC_WIDTH_NUM, "150");
        proportional = Text(scale, CDlgPageScale::IDC_HEIGHT_NUM);
        // Unticked, the two scales differ.
        Click(scale, CDlgPageScale::IDC_PROPORTIONAL);
        SetText(scale, CDlgPageScale::IDC_WIDTH_DEN, "2000000");
        SetText(scale, CDlgPageScale::IDC_HEIGHT_DEN, "2000000");
        height = Refusal(sheet);
        SetText(scale, CDlgPageScale::IDC_HEIGHT_DEN, "100");
        return int(IDOK);
    }, "page-transform");
    EXPECT_EQ(star, "Specify number of angles for the star!");
    EXPECT_TRUE(cornersFocused);
    EXPECT_EQ(rotation.substr(0, 30), "Please enter an integer betwee");
    EXPECT_EQ(proportional, "150");
    EXPECT_FALSE(height.empty());
    EXPECT_EQ(scale.m_nForm, 2);
    EXPECT_EQ(scale.m_nCorners, 8);
    EXPECT_EQ(scale.m_nRotation, -359);
    EXPECT_EQ(scale.m_nWidthDen, 2000000);
    EXPECT_EQ(scale.m_nHeightNum, 150);

    CNewPolygonDialog polygon;
    polygon.m_nCorners = 3;
    SetModalRunner([&](QDialog& dialog) {
        Save(dialog, "new-polygon");
        return int(IDOK);
    });
    EXPECT_EQ(polygon.DoModal(), IDOK);
    EXPECT_EQ(polygon.m_nCorners, 3);
}

TEST_F(GraphicPages, PlainTextSizesStepWithinTheirBoundsAndBoldToggles)
{
    struct Case {
        int from, larger, smaller;
    };
    const Case cases[] = {{12000, 13000, 11000}, {3000, 4000, 3000}, {127000, 128000, 115000}, {128000, 128000, 116000}};
    for (const Case& c : cases) {
        EXPECT_EQ(CDlgPageC2Text::StepSize(c.from, true), c.larger) << c.from;
        EXPECT_EQ(CDlgPageC2Text::StepSize(c.from, false), c.smaller) << c.from;
    }

    CFontTable fonts;
    CDlgPageC2Text text;
    text.m_pFonts = &fonts;
    text.m_strText = "rit.";
    text.m_nAlignment = 0;
    text.m_font.SetFaceName("Times New Roman");
    text.m_font.lfWeight = 600;
    std::vector<int> weights;
    std::string centred;
    int caret = -1;
    RunSheet({&text}, [&](CPropertySheetX&) {
        text.FormatBar()->Press(ID_TEXT_BOLD);
        weights.push_back(text.m_font.lfWeight);
        text.FormatBar()->Press(ID_TEXT_BOLD);
        weights.push_back(text.m_font.lfWeight);
        QPlainTextEdit* left = text.VisibleEdit();
        QTextCursor cursor = left->textCursor();
        cursor.setPosition(2);
        left->setTextCursor(cursor);
        text.FormatBar()->Press(ID_TEXT_CENTRE);
        centred = text.VisibleEdit()->toPlainText().toStdString();
        caret = text.VisibleEdit()->textCursor().position();
        return int(IDOK);
    }, "page-plain-text");
    EXPECT_EQ(weights, (std::vector<int>{700, 400}));
    EXPECT_EQ(centred, "rit.");
    EXPECT_EQ(caret, 2);
    EXPECT_EQ(text.m_nAlignment, 1);
    EXPECT_EQ(text.m_strText, "rit.");
}

TEST_F(GraphicPages, RichTextSelectionFormatsAreMixedAndStepTogether)
{
    const std::string path = (m_root / "field.rtf").string();
    std::ofstream(path, std::ios::binary)
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs48 ab{\\b cd}ef\\par}";
    CDlgPageEditText page;
    page.m_strPath = path;
    std::vector<int> bold;
    std::vector<int> sizes;
    std::vector<std::string> offsets;
    RunSheet({&page}, [&](CPropertySheetX&) {
        page.SetSelection(0, 6);
        page.Refresh();
        bold.push_back(page.FormatBar()->GetCheck(ID_TEXT_BOLD));
        page.FormatBar()->Press(ID_TEXT_BOLD);
        bold.push_back(page.FormatBar()->GetCheck(ID_TEXT_BOLD));
        page.FormatBar()->Press(ID_TEXT_BOLD);
        bold.push_back(page.FormatBar()->GetCheck(ID_TEXT_BOLD));
        page.FormatBar()->Press(ID_TEXT_LARGER);
        sizes.push_back(page.RichEdit().GetSelectionCharFormat().sizeTwips.value_or(-1));
        page.FormatBar()->Press(ID_TEXT_SMALLER);
        page.FormatBar()->Press(ID_TEXT_SMALLER);
        sizes.push_back(page.RichEdit().GetSelectionCharFormat().sizeTwips.value_or(-1));
        page.FormatBar()->Press(ID_TEXT_RAISE);
        page.FormatBar()->Press(ID_TEXT_RAISE);
        offsets.push_back(page.GetDlgItem(CDlgPageEditText::IDC_OFFSET)->property("text").toString().toStdString());
        page.FormatBar()->Press(ID_TEXT_BASELINE);
        offsets.push_back(page.GetDlgItem(CDlgPageEditText::IDC_OFFSET)->property("text").toString().toStdString());
        return int(IDOK);
    }, "page-rich-text");
    EXPECT_EQ(bold, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(sizes, (std::vector<int>{530, 440}));
    EXPECT_EQ(offsets, (std::vector<std::string>{"2", "0"}));
}

// At a caret the bar's effects and sizes apply to what is typed next.
TEST_F(GraphicPages, RichTextEffectsAtTheCaretShapeWhatIsTypedNext)
{
    const std::string path = (m_root / "caret.rtf").string();
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ab\\par}";
    CDlgPageEditText page;
    page.m_strPath = path;
    std::optional<bool> bold;
    std::optional<int> size;
    std::optional<bool> before;
    RunSheet({&page}, [&](CPropertySheetX&) {
        page.SetSelection(2, 2);
        page.Refresh();
        page.FormatBar()->Press(ID_TEXT_BOLD);
        page.FormatBar()->Press(ID_TEXT_LARGER);
        QTextEdit* editor = page.findChild<QTextEdit*>();
        for (char c : std::string("cd")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C + (c - 'c'), Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(editor, &press);
        }
        page.SetSelection(2, 4);
        page.Refresh();
        bold = page.RichEdit().GetSelectionCharFormat().bold;
        size = page.RichEdit().GetSelectionCharFormat().sizeTwips;
        page.SetSelection(0, 2);
        page.Refresh();
        before = page.RichEdit().GetSelectionCharFormat().bold;
        return int(IDOK);
    });
    EXPECT_EQ(bold, std::optional<bool>(true));
    EXPECT_GT(size.value_or(0), 240);
    EXPECT_EQ(before, std::optional<bool>(false)) << "the text before the caret stays as it was";
}

// Both text pages: every control stands below the format bar, and a page's
// own keys run its commands as the bar's buttons do.
TEST_F(GraphicPages, TextPagesKeepTheirControlsBelowTheBarAndRunTheirKeys)
{
    const auto belowBar = [](const CPropertyPageX& page, const CTextFormatBar& bar) {
        for (QWidget* control : page.Controls())
            if (control->y() < bar.Height() + 4)
                return false;
        return true;
    };
    const auto press = [](QWidget& page, const char* key) {
        for (QShortcut* shortcut : page.findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(QString::fromLatin1(key))) {
                emit shortcut->activated();
                return true;
            }
        return false;
    };

    CFontTable fonts;
    CDlgPageC2Text plain;
    plain.m_pFonts = &fonts;
    plain.m_strText = "rit.";
    plain.m_font.SetFaceName("Times New Roman");
    plain.m_font.lfWeight = 400;
    bool plainBelow = false;
    std::vector<int> weights;
    RunSheet({&plain}, [&](CPropertySheetX&) {
        plainBelow = belowBar(plain, *plain.FormatBar());
        EXPECT_TRUE(press(plain, "Alt+F"));
        weights.push_back(plain.m_font.lfWeight);
        EXPECT_TRUE(press(plain, "Alt+Z"));
        EXPECT_FALSE(press(plain, "Alt+H"));  // no raising in a plain text
        return int(IDOK);
    });
    EXPECT_TRUE(plainBelow);
    EXPECT_EQ(weights, (std::vector<int>{700}));
    EXPECT_EQ(plain.m_nAlignment, 1);

    const std::string path = (m_root / "keys.rtf").string();
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs48 abcd\\par}";
    CDlgPageEditText rich;
    rich.m_strPath = path;
    bool richBelow = false;
    std::vector<int> bold;
    std::vector<std::string> offsets;
    RunSheet({&rich}, [&](CPropertySheetX&) {
        richBelow = belowBar(rich, *rich.FormatBar());
        rich.SetSelection(0, 4);
        rich.Refresh();
        EXPECT_TRUE(press(rich, "Alt+F"));
        bold.push_back(rich.FormatBar()->GetCheck(ID_TEXT_BOLD));
        EXPECT_TRUE(press(rich, "Alt+H"));
        offsets.push_back(rich.GetDlgItem(CDlgPageEditText::IDC_OFFSET)->property("text").toString().toStdString());
        EXPECT_TRUE(press(rich, "Alt+N"));
        offsets.push_back(rich.GetDlgItem(CDlgPageEditText::IDC_OFFSET)->property("text").toString().toStdString());
        return int(IDOK);
    });
    EXPECT_TRUE(richBelow);
    EXPECT_EQ(bold, (std::vector<int>{1}));
    EXPECT_EQ(offsets, (std::vector<std::string>{"1", "0"}));
}

TEST_F(GraphicPages, MusicSymbolCardsComeFromTheSettingsFile)
{
    // No "Symbols" section: one card with the character A only.
    WriteFile(ProgramDat(), "[Other]\nx=1\n");
    std::string title;
    std::vector<bool> enabled;
    SetModalRunner([&](QDialog& dialog) {
        auto& symbols = dynamic_cast<CMusicSymbolsDialog&>(dialog);
        Save(dialog, "music-symbols-empty");
        title = symbols.GetCard(0)->Title();
        for (int i = 0; i < CDlgPagePalette::Positions; ++i)
            enabled.push_back(symbols.GetCard(0)->GetDlgItem(CDlgPagePalette::IDC_FIRST_SYMBOL + i)->isEnabled());
        return int(IDCANCEL);
    });
    EXPECT_EQ(RunMusicSymbolsDialog(), 0);
    EXPECT_EQ(title, "\"Melvora.dat\" not found or corrupt");
    ASSERT_EQ(enabled.size(), 20u);
    EXPECT_TRUE(enabled[0]);
    EXPECT_EQ(std::count(enabled.begin(), enabled.end(), true), 1);

    // Two cards; the second shown and cancelled is where the next run opens;
    // the letter B chooses the second symbol. The symbols in the music font,
    // as the program shows them.
    ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    WriteFile(ProgramDat(), "[Symbols]\nN=2\nSeparator=|\n1=Clefs|ACEGHI\n2=Dynamics, soft|pfm\n");
    int cards = 0;
    SetModalRunner([&](QDialog& dialog) {
        auto& symbols = dynamic_cast<CMusicSymbolsDialog&>(dialog);
        cards = symbols.GetCardCount();
        symbols.GetSheet()->SetActivePage(1);
        return int(IDCANCEL);
    });
    EXPECT_EQ(RunMusicSymbolsDialog(), 0);
    EXPECT_EQ(cards, 2);
    int opened = -1;
    SetModalRunner([&](QDialog& dialog) {
        auto& symbols = dynamic_cast<CMusicSymbolsDialog&>(dialog);
        opened = symbols.GetSheet()->GetActiveIndex();
        Save(dialog, "music-symbols");
        CDlgPagePalette* card = symbols.GetCard(1);
        card->GetDlgItem(CDlgPagePalette::IDC_FIRST_SYMBOL)->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QApplication::sendEvent(card->GetDlgItem(CDlgPagePalette::IDC_FIRST_SYMBOL), &press);
        return int(IDCANCEL);
    });
    EXPECT_EQ(RunMusicSymbolsDialog(), uint8_t('f'));
    EXPECT_EQ(opened, 1);
    RemoveMusicFont();
}

// The dialog opens with the focus on a symbol, so that a plain letter
// chooses at once; Alt+B reaches the second symbol through the button that
// stands out of sight for it.
TEST_F(GraphicPages, MusicSymbolsTakeTheirLettersFromTheStartAndAltB)
{
    ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    WriteFile(ProgramDat(), "[Symbols]\nN=1\nSeparator=|\n1=Dynamics|pfm\n");
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        uint8_t chosen;
    } cases[] = {
        {Qt::Key_C, Qt::NoModifier, "c", 'm'},
        {Qt::Key_B, Qt::AltModifier, "b", 'f'},
    };
    for (const Case& c : cases) {
        QString focused;
        bool carrierOutOfSight = false;
        SetModalRunner([&](QDialog& dialog) {
            auto& symbols = dynamic_cast<CMusicSymbolsDialog&>(dialog);
            dialog.show();
            dialog.activateWindow();
            QApplication::processEvents();
            CDlgPagePalette* card = symbols.GetCard(0);
            QWidget* focus = dialog.focusWidget();
            const int id = focus ? GetControlId(focus) : 0;
            focused = QString::number(id);
            QWidget* carrier = card->GetDlgItem(CDlgPagePalette::IDC_SECOND_POSITION);
            carrierOutOfSight = carrier && carrier->isVisible() && !card->rect().intersects(carrier->geometry());
            if (id < CDlgPagePalette::IDC_FIRST_SYMBOL || id >= CDlgPagePalette::IDC_FIRST_SYMBOL + 20)
                return int(IDCANCEL);
            if (c.modifiers == Qt::AltModifier) {
                qt_sendShortcutOverrideEvent(focus, 0, c.key, c.modifiers, QString::fromLatin1(c.text), false, 1);
            } else {
                QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
                QApplication::sendEvent(focus, &press);
            }
            // A button's shortcut clicks it a moment later; no deadline, a
            // busy machine may take long (CTest's timeout ends a hang).
            while (dialog.isVisible())
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            return int(IDCANCEL);
        });
        EXPECT_EQ(RunMusicSymbolsDialog(), c.chosen) << c.text << ", focus on " << focused.toStdString();
        EXPECT_TRUE(carrierOutOfSight);
    }
    RemoveMusicFont();
}

// The cards' tabs show their titles whole, as many as the program's
// settings file has.
TEST_F(GraphicPages, MusicSymbolCardsShowEveryTitleWhole)
{
    WriteFile(ProgramDat(), "[Symbols]\nN=6\nSeparator=|\n1=Dynamics|pf\n2=Ornaments|tw\n3=Fermatas and breaths|uv\n"
                            "4=Repeats and pedal|%o\n5=Bowing and playing|V[\n6=Clefs and rests|AC\n");
    std::vector<std::string> faults;
    SetModalRunner([&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        Save(dialog, "music-symbols-six-cards");
        faults = SheetLayoutFaults(*dynamic_cast<CMusicSymbolsDialog&>(dialog).GetSheet());
        return int(IDCANCEL);
    });
    RunMusicSymbolsDialog();
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A symbol fills a good part of its button, whatever size the font's own
// rule gives at this button size.
TEST_F(GraphicPages, MusicSymbolsAreDrawnLargeEnoughToRead)
{
    ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    WriteFile(ProgramDat(), "[Symbols]\nN=1\nSeparator=|\n1=Clefs and dynamics|AGfp%\n");
    std::vector<std::pair<int, int>> inked;  // ink width and height per symbol
    int inner = 0;
    SetModalRunner([&](QDialog& dialog) {
        auto& symbols = dynamic_cast<CMusicSymbolsDialog&>(dialog);
        dialog.show();
        QApplication::processEvents();
        Save(dialog, "music-symbols-sizes");
        CDlgPagePalette* card = symbols.GetCard(0);
        for (int i = 0; i < 5; ++i) {
            QWidget* button = card->GetDlgItem(CDlgPagePalette::IDC_FIRST_SYMBOL + i);
            const QImage image = button->grab().toImage();
            // The white field inside the frames, and the ink on it.
            int left = image.width(), top = image.height(), right = -1, bottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128 && x > 3 && y > 3 && x < image.width() - 4
                        && y < image.height() - 4) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            inked.push_back({right - left + 1, bottom - top + 1});
            inner = std::min(image.width(), image.height()) - 14;
        }
        return int(IDCANCEL);
    });
    RunMusicSymbolsDialog();
    ASSERT_EQ(inked.size(), 5u);
    ASSERT_GT(inner, 10);
    for (std::size_t i = 0; i < inked.size(); ++i) {
        const auto [w, h] = inked[i];
        EXPECT_GE(std::max(w, h), inner / 2) << "symbol " << i << ": ink " << w << " x " << h << " in " << inner;
        EXPECT_LE(std::max(w, h), inner + 2) << "symbol " << i;
    }
    RemoveMusicFont();
}

TEST_F(GraphicPages, FromSideTwoAndTheCommonPagesPictures)
{
    CDlgPagePagerange pages;
    pages.m_nFirstPage = 1;
    RunSheet({&pages}, [&](CPropertySheetX&) {
        Click(pages, CDlgPagePagerange::IDC_FIRST_PRESET + 4);
        return int(IDOK);
    }, "page-pages");
    EXPECT_EQ(pages.m_nFirstPage, 0);
    EXPECT_EQ(pages.m_nOddPages, 1);
    EXPECT_EQ(pages.m_nEvenPages, 1);

    CDlgPageOffset offset;
    offset.m_nHorzRef = 0;
    offset.m_nVertRef = 1;
    offset.m_nMinDistance = 3;
    CDlgPageVisibility visibility;
    RunSheet({&offset, &visibility}, [&](CPropertySheetX& sheet) {
        sheet.SetActivePage(1);
        Save(sheet, "page-visibility");
        return int(IDOK);
    }, "page-position");
    EXPECT_EQ(offset.m_nMinDistance, 3);

    CGraphicObjectList objects;
    objects.Add(new CLineObject(nullptr));
    std::vector<std::string> names = {"line"};
    CGalleryDialog gallery(objects, names);
    SetModalRunner([&](QDialog& dialog) {
        Save(dialog, "gallery");
        return int(IDCANCEL);
    });
    gallery.DoModal();
    objects.DeleteAll();
}


TEST_F(GraphicPages, ANewRichTextStartsInTimesAndASymbolChangesOnlyItsOwnCharacter)
{
    const std::string path = (m_root / "new.rtf").string();
    std::ofstream(path, std::ios::binary).flush();
    CDlgPageEditText page;
    page.m_strPath = path;
    std::string face, symbolFace, neighbourFace;
    int size = 0, symbolSize = 0;
    RunSheet({&page}, [&](CPropertySheetX&) {
        QTextEdit* editor = page.Editor();
        editor->insertPlainText(QStringLiteral("abc"));
        page.SetSelection(0, 3);
        const CRichCharFormat typed = [&] {
            page.Refresh();
            return page.RichEdit().GetSelectionCharFormat();
        }();
        face = typed.faceName.value_or("");
        size = typed.sizeTwips.value_or(0);
        // The symbol goes in between "a" and "bc".
        page.SetSelection(1, 1);
        nested = [](QDialog& dialog) {
            dynamic_cast<CMusicSymbolsDialog&>(dialog).GetCard(0)->Choose(0);
            return int(IDOK);
        };
        page.FormatBar()->Press(ID_TEXT_SYMBOL);
        page.SetSelection(1, 2);
        page.Refresh();
        const CRichCharFormat symbol = page.RichEdit().GetSelectionCharFormat();
        symbolFace = symbol.faceName.value_or("");
        symbolSize = symbol.sizeTwips.value_or(0);
        page.SetSelection(2, 4);
        page.Refresh();
        neighbourFace = page.RichEdit().GetSelectionCharFormat().faceName.value_or("mixed");
        return int(IDCANCEL);
    });
    EXPECT_EQ(face, "Times New Roman");
    EXPECT_EQ(size, 240);
    EXPECT_EQ(symbolFace, "Melvora3");
    EXPECT_EQ(symbolSize, 480);
    EXPECT_EQ(neighbourFace, "Times New Roman");
}


TEST_F(GraphicPages, AMusicSymbolMakesTheWholePlainTextMusicFont)
{
    CFontTable fonts;
    CDlgPageC2Text text;
    text.m_pFonts = &fonts;
    text.m_strText = "ff";
    text.m_nAlignment = 0;
    text.m_font.SetFaceName("Times New Roman");
    text.m_font.SetSize(12000);
    RunSheet({&text}, [&](CPropertySheetX&) {
        QTextCursor cursor = text.VisibleEdit()->textCursor();
        cursor.setPosition(2);
        text.VisibleEdit()->setTextCursor(cursor);
        nested = [](QDialog& dialog) {
            dynamic_cast<CMusicSymbolsDialog&>(dialog).GetCard(0)->Choose(0);
            return int(IDOK);
        };
        text.FormatBar()->Press(ID_TEXT_SYMBOL);
        return int(IDOK);
    });
    EXPECT_EQ(text.m_strText, "ffA");
    EXPECT_EQ(std::string(text.m_font.lfFaceName), "Melvora3");
    EXPECT_EQ(text.m_font.GetSize(), 18000);
}


TEST_F(GraphicPages, TheHiddenDistanceComboUsesTheLocaleSeparatorAndPassesItsValueThrough)
{
    CAppState state;
    state.m_decimalChar = ',';
    for (int distance : {3, 20}) {
        CDlgPageOffset offset;
        offset.m_nHorzRef = 0;
        offset.m_nVertRef = 0;
        offset.m_nMinDistance = distance;
        std::vector<std::string> entries;
        RunSheet({&offset}, [&](CPropertySheetX&) {
            auto* combo = offset.GetDlgItemAs<QComboBox>(CDlgPageOffset::IDC_MIN_DISTANCE);
            for (int i = 0; i < 4; ++i)
                entries.push_back(combo->itemText(i).toStdString());
            EXPECT_FALSE(combo->isVisible());
            return int(IDOK);
        });
        EXPECT_EQ(entries, (std::vector<std::string>{"0", "0,5", "1", "1,5"}));
        EXPECT_EQ(offset.m_nMinDistance, distance);
    }
}

}  // namespace
