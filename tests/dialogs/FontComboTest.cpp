// The font combo boxes over a font table and the font dialog behind them:
// filling with usage counts and the selection of the current font, the
// extra item of a font just chosen (replaced, never stacked), reading the
// choice back, and the dialog's start from and answer into a record.
#include "dialogs/FontChooser.h"
#include "dialogs/FontCombo.h"
#include "dialogs/ModalRunner.h"
#include "model/fonts/FontTable.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFontDialog>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

CFontRecord Record(const char* face, int size, int weight = 400, COLORREF color = 0)
{
    CFontRecord r;
    r.SetFaceName(face);
    r.SetSize(size);
    r.lfWeight = weight;
    r.m_color = color;
    return r;
}

std::vector<std::string> Items(const QComboBox& combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo.count(); ++i)
        out.push_back(ToCp1252(combo.itemText(i)));
    return out;
}

class FontCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Times twice, Arial bold once, Times again as a separate entry in red.
        m_table.Add(Record("Times New Roman", 12000));
        m_table.Add(Record("Times New Roman", 12000));
        m_table.Add(Record("Arial", 10000, 700));
        m_table.Add(Record("Times New Roman", 12000, 400, RGB(255, 0, 0)));
    }
    void TearDown() override { SetModalRunner({}); }

    // Scripts the font dialog: script sets it, answer ends it.
    void ScriptDialog(std::function<void(CFontChooseDialog&)> script, int answer)
    {
        SetModalRunner([this, script, answer](QDialog& d) {
            auto& chooser = dynamic_cast<CFontChooseDialog&>(d);
            m_startFont = chooser.CurrentFont();
            m_startColor = chooser.CurrentColor();
            if (script)
                script(chooser);
            return answer;
        });
    }

    CMainApp m_app;
    CFontTable m_table;
    QComboBox m_combo;
    QFont m_startFont;
    COLORREF m_startColor = 0xFFFFFFFF;
};

TEST_F(FontCombo, FillListsEveryEntryWithItsUsesAndSelectsTheCurrent)
{
    FillCombo(m_table, &m_combo, Record("Arial", 10000, 700));
    EXPECT_EQ(Items(m_combo), (std::vector<std::string>{"Times New Roman, 12 pt (2 times)", "Arial, bold, 10 pt (1 times)",
                                                        "Times New Roman, 12 pt, red (1 times)"}));
    EXPECT_EQ(m_combo.currentIndex(), 1);
    // Filling again empties first; a font the table lacks selects nothing.
    FillCombo(m_table, &m_combo, Record("Courier New", 9000));
    EXPECT_EQ(m_combo.count(), 3);
    EXPECT_EQ(m_combo.currentIndex(), -1);
    // Equality ignores the colour's top byte: the unset marker on a Times
    // record finds the black Times entry.
    CFontRecord unset = Record("Times New Roman", 12000);
    unset.ClearColor();
    FillCombo(m_table, &m_combo, unset);
    EXPECT_EQ(m_combo.currentIndex(), 0);
}

TEST_F(FontCombo, ChosenFontBecomesTheOneExtraItem)
{
    FillCombo(m_table, &m_combo, Record("Arial", 10000, 700));
    CFontRecord record = Record("Arial", 10000, 700);
    ScriptDialog(
        [](CFontChooseDialog& d) {
            QFont font(QStringLiteral("Liberation Serif"));
            font.setPointSize(14);
            font.setItalic(true);
            d.SetCurrentFont(font);
            d.SetCurrentColor(RGB(0, 0, 128));
        },
        IDOK);
    ASSERT_TRUE(ChooseIntoCombo(m_table, &m_combo, record));
    EXPECT_EQ(std::string(record.lfFaceName), "Liberation Serif");
    EXPECT_EQ(record.GetSize(), 14000);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_EQ(record.m_color, RGB(0, 0, 128));
    ASSERT_EQ(m_combo.count(), 4);
    EXPECT_EQ(ToCp1252(m_combo.itemText(3)), "Liberation Serif, italic, 14 pt, dark blue");
    EXPECT_EQ(m_combo.currentIndex(), 3);

    // A second choice replaces the extra item.
    ScriptDialog(
        [](CFontChooseDialog& d) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSize(9);
            d.SetCurrentFont(font);
        },
        IDOK);
    ASSERT_TRUE(ChooseIntoCombo(m_table, &m_combo, record));
    ASSERT_EQ(m_combo.count(), 4);
    EXPECT_EQ(ToCp1252(m_combo.itemText(3)), "Liberation Sans, 9 pt, dark blue");

    // Cancel changes neither the record nor the combo.
    const CFontRecord before = record;
    m_combo.setCurrentIndex(0);
    ScriptDialog([](CFontChooseDialog& d) { d.SetCurrentColor(RGB(255, 0, 0)); }, IDCANCEL);
    EXPECT_FALSE(ChooseIntoCombo(m_table, &m_combo, record));
    EXPECT_TRUE(record == before);
    EXPECT_EQ(m_combo.count(), 4);
    EXPECT_EQ(m_combo.currentIndex(), 0);

    // Without the dialog, the same replacement.
    AddToCombo(m_table, &m_combo, Record("Arial", 8000));
    EXPECT_EQ(m_combo.count(), 4);
    EXPECT_EQ(ToCp1252(m_combo.itemText(3)), "Arial, 8 pt");
    EXPECT_EQ(m_combo.currentIndex(), 3);
}

TEST_F(FontCombo, SelectionReadBack)
{
    FillCombo(m_table, &m_combo, CFontRecord());
    CFontRecord record = Record("Courier New", 9000);

    m_combo.setCurrentIndex(-1);
    GetComboSelection(m_table, &m_combo, record);
    EXPECT_TRUE(record.HasNoColor());
    EXPECT_EQ(std::string(record.lfFaceName), "Courier New");

    m_combo.setCurrentIndex(2);
    GetComboSelection(m_table, &m_combo, record);
    EXPECT_TRUE(record == m_table.GetRecordAt(2));

    // The extra item: the record already holds the chosen font.
    const CFontRecord chosen = Record("Liberation Mono", 11000);
    AddToCombo(m_table, &m_combo, chosen);
    record = chosen;
    GetComboSelection(m_table, &m_combo, record);
    EXPECT_TRUE(record == chosen);
}

TEST_F(FontCombo, DialogStartsFromTheRecordAndKeepsOtherFields)
{
    CFontRecord record = Record("Liberation Sans", 11000, 700, RGB(128, 0, 0));
    record.lfUnderline = 1;
    record.lfPitchAndFamily = 0x12;
    ScriptDialog([](CFontChooseDialog&) {}, IDOK);
    ASSERT_TRUE(ChooseFont(record));
    EXPECT_EQ(m_startFont.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(m_startFont.pointSize(), 11);
    EXPECT_TRUE(m_startFont.bold());
    EXPECT_TRUE(m_startFont.underline());
    EXPECT_EQ(m_startColor, RGB(128, 0, 0));
    // OK without a change answers what it started from.
    EXPECT_EQ(std::string(record.lfFaceName), "Liberation Sans");
    EXPECT_EQ(record.GetSize(), 11000);
    EXPECT_EQ(record.lfWeight, 700);
    EXPECT_EQ(record.lfUnderline, 1);
    EXPECT_EQ(record.lfStrikeOut, 0);
    EXPECT_EQ(record.m_color, RGB(128, 0, 0));
    EXPECT_EQ(record.lfPitchAndFamily, 0x12);

    // A colour outside the sixteen survives OK; the unset marker starts at black.
    record.m_color = RGB(1, 2, 3);
    ASSERT_TRUE(ChooseFont(record));
    EXPECT_EQ(record.m_color, RGB(1, 2, 3));
    record.ClearColor();
    ASSERT_TRUE(ChooseFont(record));
    EXPECT_EQ(m_startColor, RGB(0, 0, 0));
    EXPECT_EQ(record.m_color, RGB(0, 0, 0));
}

TEST_F(FontCombo, AnswerSizesInTenthsOfAPoint)
{
    // The chooser offers whole points; the record keeps tenths.
    CFontRecord record = Record("Liberation Serif", 12000);
    QFont font(QStringLiteral("Liberation Sans"));
    for (auto [points, size] : {std::pair{10.5, 10500}, {7.25, 7300}, {12.0, 12000}}) {
        font.setPointSizeF(points);
        ApplyFontToRecord(font, RGB(0, 128, 0), record);
        EXPECT_EQ(record.GetSize(), size) << points;
    }
    font.setWeight(QFont::DemiBold);
    font.setStrikeOut(true);
    ApplyFontToRecord(font, RGB(0, 128, 0), record);
    EXPECT_EQ(record.lfWeight, 600);
    EXPECT_EQ(record.lfStrikeOut, 1);
    EXPECT_EQ(record.m_color, RGB(0, 128, 0));
}

TEST_F(FontCombo, MusicFontGetsTheSymbolCharacterSet)
{
    CFontRecord record = Record("Liberation Serif", 12000);
    record.lfCharSet = SYMBOL_CHARSET;
    m_app.m_strMusicFont = "Liberation Mono";
    ScriptDialog([](CFontChooseDialog&) {}, IDOK);
    ASSERT_TRUE(ChooseFont(record));
    EXPECT_EQ(record.lfCharSet, ANSI_CHARSET);
    ScriptDialog([](CFontChooseDialog& d) { d.SetCurrentFont(QFont(QStringLiteral("Liberation Mono"), 12)); }, IDOK);
    ASSERT_TRUE(ChooseFont(record));
    EXPECT_EQ(record.lfCharSet, SYMBOL_CHARSET);
}

TEST_F(FontCombo, EscapeInTheChooserEndsTheWholeDialog)
{
    CFontChooseDialog dialog;
    dialog.setResult(-1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.FontChooser(), &escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The chooser stays a part of the dialog, ready for the next run.
    EXPECT_TRUE(dialog.FontChooser()->isVisibleTo(&dialog));
}

}  // namespace
