// The search melody and its sheet: the text form kept in the settings,
// entry at the cursor up to 100 notes, accidentals shown once per staff
// position, the cursor found again from a click, the melody keys reaching
// the field wherever the focus is, and pictures of the pages for a person
// to look at.
#include "dialogs/ModalRunner.h"
#include "dialogs/bars/ToolBarEx.h"
#include "dialogs/search/MelodyPattern.h"
#include "dialogs/search/SearchPages.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/dc/DcProvider.h"
#include "platform/dc/GdiConstants.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

MelodyNote Note(int step, int accidental = 0, int value = 2, int dot = 0)
{
    MelodyNote n;
    n.valueCode = int8_t(value);
    n.accidental = int8_t(accidental);
    n.dot = int8_t(dot);
    n.step = int8_t(step);
    return n;
}

// Types notes through the pattern's own entry state.
void Enter(CMelodyPattern& p, const MelodyNote& n)
{
    p.m_nValueCode = n.valueCode;
    p.m_nAccidental = n.accidental;
    p.m_nDot = n.dot;
    p.InsertNote(n.step);
}

TEST(MelodyPattern, TextFormAsTheSettingsKeepIt)
{
    CMelodyPattern empty;
    EXPECT_EQ(empty.ToText(), "");

    CMelodyPattern p;
    Enter(p, Note(0, 1, 2, 1));  // a dotted quarter C sharp at middle C
    EXPECT_EQ(p.ToText(), std::string("\x72\x60"));
    EXPECT_EQ(p.GetNote(0).GetMidiPitch(), 61);
    EXPECT_EQ(Note(0).GetMidiPitch(), 60);
    EXPECT_EQ(Note(-1).GetMidiPitch(), 59);
    EXPECT_EQ(Note(7, -1).GetMidiPitch(), 71);

    // Rests, flats, the lowest and highest steps and every value survive.
    p.Clear();
    const MelodyNote notes[] = {Note(MelodyNote::RestStep, 0, 5), Note(-32, -1, 0), Note(31, 0, 4, 1), Note(3, 1, 1)};
    for (const MelodyNote& n : notes)
        Enter(p, n);
    CMelodyPattern back;
    back.FromText(p.ToText());
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetCursor(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.GetNote(i).valueCode, notes[i].valueCode) << i;
        EXPECT_EQ(back.GetNote(i).accidental, notes[i].accidental) << i;
        EXPECT_EQ(back.GetNote(i).dot, notes[i].dot) << i;
        EXPECT_EQ(back.GetNote(i).step, notes[i].step) << i;
    }
    // A damaged value: an odd last character is dropped, a value code past
    // the shortest is read as the shortest, and no more than 100 notes.
    back.FromText(std::string("\x4F\x60\x4A"));
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetNote(0).valueCode, 5);
    back.FromText(std::string(404, '\x52'));
    EXPECT_EQ(back.GetCount(), CMelodyPattern::MaxNotes);
}

TEST(MelodyPattern, EntryAtTheCursor)
{
    CMelodyPattern p;
    p.m_nOctave = 1;
    p.m_nAccidental = 1;
    p.m_nDot = 1;
    p.InsertNote(2);
    // The octave adds seven steps; accidental and dot last for one note.
    EXPECT_EQ(p.GetNote(0).step, 9);
    EXPECT_EQ(p.GetNote(0).accidental, 1);
    EXPECT_EQ(p.m_nAccidental, 0);
    EXPECT_EQ(p.m_nDot, 0);
    p.InsertRest();
    EXPECT_TRUE(p.GetNote(1).IsRest());
    // Inserting before the first note.
    p.CursorToStart();
    EXPECT_FALSE(p.CursorLeft());
    p.m_nOctave = 0;
    p.InsertNote(0);
    EXPECT_EQ(p.GetNote(0).step, 0);
    EXPECT_EQ(p.GetNote(1).step, 9);
    EXPECT_EQ(p.GetCursor(), 1);
    EXPECT_TRUE(p.DeleteBackward());
    EXPECT_EQ(p.GetNote(0).step, 9);
    EXPECT_FALSE(p.DeleteBackward());
    EXPECT_TRUE(p.DeleteForward());
    EXPECT_EQ(p.GetCount(), 1);
    p.CursorToEnd();
    EXPECT_FALSE(p.DeleteForward());
    EXPECT_FALSE(p.CursorRight());

    // The 101st note is not taken.
    for (int i = p.GetCount(); i < CMelodyPattern::MaxNotes; ++i)
        p.InsertNote(i % 7);
    const std::string full = p.ToText();
    p.InsertNote(3);
    p.InsertRest();
    EXPECT_EQ(p.GetCount(), CMelodyPattern::MaxNotes);
    EXPECT_EQ(p.ToText(), full);
}

// The glyphs and their places, as the pattern draws them.
class GlyphRecorder : public CDcProvider {
public:
    DcDeviceFacts Facts() const override
    {
        DcDeviceFacts f;
        f.kind = DeviceKind::Memory;
        f.raster = false;
        f.width = f.height = 1000;
        return f;
    }
    void SetClip(const QRegion*) override {}
    void FillRect(const QRect&, const QColor&, DcMix) override {}
    void FillPath(const QPainterPath&, const QColor&, DcMix, bool) override {}
    void StrokePath(const QPainterPath&, const QPen&, DcMix, bool) override {}
    void DrawText(const QPointF& origin, const QString& text, const QFont&, const QColor&, double) override
    {
        texts.push_back({origin, text});
    }
    void DrawImage(const QPoint&, const QImage&, const QRect&, DcMix) override {}
    QImage* Raster() override { return nullptr; }
    void Suspend() override {}
    struct Text {
        QPointF origin;
        QString text;
    };
    std::vector<Text> texts;
};

QString Glyph(unsigned char code) { return CDC::DecodeText(std::string(1, char(code)), SYMBOL_CHARSET); }

TEST(MelodyPattern, AccidentalsShowOncePerStaffPositionAndClicksFindTheDrawnGaps)
{
    CMelodyPattern p;
    for (const MelodyNote& n : {Note(0, 1), Note(0, 1), Note(0, 0), Note(MelodyNote::RestStep), Note(12, 0, 0, 1)})
        Enter(p, n);
    auto recorder = std::make_unique<GlyphRecorder>();
    GlyphRecorder* r = recorder.get();
    CDC dc(std::move(recorder));
    const CRect field(0, 0, 600, 90);  // L = 3
    p.Draw(dc, field);
    std::vector<QString> glyphs;
    for (const auto& t : r->texts)
        glyphs.push_back(t.text);
    // Clef; sharp, C; C; natural, C; quarter rest; whole note above the
    // staff with its dot.
    const std::vector<QString> expected = {Glyph('A'), Glyph(83), Glyph(162), Glyph(162), Glyph(82),
                                           Glyph(162), Glyph('K'),  Glyph(227), Glyph('.')};
    EXPECT_EQ(glyphs, expected);
    // Middle C sits three lines' halves below the middle line: y + 6L.
    const int y = 45 + 90 / 60;
    ASSERT_GE(r->texts.size(), 3u);
    EXPECT_EQ(int(r->texts[2].origin.y()), y + 6 * 3);

    // Each cursor place drawn is found again from a click on it.
    for (int i = 0; i <= p.GetCount(); ++i) {
        p.SetCursorFromX(field.Height(), 0);
        EXPECT_EQ(p.GetCursor(), 0);
        while (p.GetCursor() < i)
            p.CursorRight();
        p.Draw(dc, field);
        const int x = p.GetCursorX();
        p.CursorToStart();
        p.SetCursorFromX(field.Height(), x + 1);
        EXPECT_EQ(p.GetCursor(), i) << "gap " << i << " at x " << x;
        EXPECT_EQ(p.GetAnchor(), i);
    }
}

// ---- the sheet

class SearchSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        melody.m_strPitchLetters = "CDEFGAH";
    }
    void TearDown() override
    {
        SetModalRunner({});
        CMelodyPattern::SetPlayer({});
        RemoveMusicFont();
    }
    // Runs the sheet with a script; the script's answer ends it.
    int Run(std::function<int(CSearchSheet&)> script)
    {
        SetModalRunner([script](QDialog& d) { return script(static_cast<CSearchSheet&>(d)); });
        CSearchSheet sheet(melody, find);
        return sheet.DoModal();
    }
    // A key as the keyboard sends it to whatever has the focus.
    static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(to, &release);
    }
    static void Type(QWidget* to, const std::string& text)
    {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            const int key = (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a') : upper ? Qt::Key_A + (c - 'A') : c;
            Key(to, key, upper ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
        }
    }
    CDlgPageMelody melody;
    CDlgPageFind find;
};

TEST_F(SearchSheet, MelodyKeysReachTheFieldWhereverTheFocusIs)
{
    // German letters: h is the seventh step, H the same an octave higher.
    const int result = Run([this](CSearchSheet& sheet) {
        EXPECT_EQ(sheet.GetActivePage(), &melody);
        QWidget* field = melody.InputField();
        EXPECT_TRUE(field);
        if (!field)
            return IDCANCEL;
        Type(field, "hH");
        EXPECT_EQ(melody.m_pattern.GetNote(0).step, 6);
        EXPECT_EQ(melody.m_pattern.GetNote(1).step, 13);
        // "+" then "c": c sharp, and the next note is natural again.
        Type(field, "+cd");
        EXPECT_EQ(melody.m_pattern.GetNote(2).accidental, 1);
        EXPECT_EQ(melody.m_pattern.GetNote(3).accidental, 0);
        // From the tab bar and from a toolbar button as well: "8" chooses
        // the eighth, F4 the octave above, space a rest.
        QWidget* tabs = sheet.GetTabControl()->tabBar();
        Key(tabs, Qt::Key_8, Qt::NoModifier, "8");
        QWidget* button = melody.ToolBar()->Button(0);
        Key(button, Qt::Key_F4);
        Type(button, "e ");
        EXPECT_EQ(melody.m_pattern.GetCount(), 6);
        EXPECT_EQ(melody.m_pattern.GetNote(4).step, 9);
        EXPECT_EQ(melody.m_pattern.GetNote(4).valueCode, 3);
        EXPECT_TRUE(melody.m_pattern.GetNote(5).IsRest());
        // The toolbar shows the entry state.
        EXPECT_TRUE(melody.ToolBar()->Button(melody.ToolBar()->CommandToIndex(ID_MELODY_OCTAVE_HIGHER))->isChecked());
        EXPECT_TRUE(melody.ToolBar()->Button(melody.ToolBar()->CommandToIndex(ID_MELODY_WHOLE + 3))->isChecked());
        // Delete removes the note at the cursor, Backspace the one before
        // it; Ctrl+Delete empties the melody.
        Key(tabs, Qt::Key_Home);
        Key(tabs, Qt::Key_Delete);
        EXPECT_EQ(melody.m_pattern.GetCount(), 5);
        EXPECT_EQ(melody.m_pattern.GetNote(0).step, 13);
        Key(field, Qt::Key_Right);
        Key(field, Qt::Key_Backspace);
        EXPECT_EQ(melody.m_pattern.GetNote(0).accidental, 1);
        Key(field, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(melody.m_pattern.GetCount(), 0);
        // Letters that are no melody key stay the sheet's.
        Type(field, "xcz");
        EXPECT_EQ(melody.m_pattern.GetCount(), 1);
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(SearchSheet, ToolbarSetsTheEntryStateAndPlays)
{
    int played = -1;
    CMelodyPattern::SetPlayer([&](std::span<const MelodyNote> notes) { played = int(notes.size()); });
    melody.m_pattern.FromText(std::string("\x52\x60\x52\x62"));
    Run([&](CSearchSheet&) {
        CToolBarEx* bar = melody.ToolBar();
        auto press = [bar](unsigned id) { bar->Button(bar->CommandToIndex(id))->click(); };
        press(ID_MELODY_OCTAVE_LOWER);
        press(ID_MELODY_FLAT);
        press(ID_MELODY_DOT);
        press(ID_MELODY_WHOLE + 1);
        EXPECT_EQ(melody.m_pattern.m_nOctave, -1);
        EXPECT_EQ(melody.m_pattern.m_nAccidental, -1);
        EXPECT_EQ(melody.m_pattern.m_nDot, 1);
        EXPECT_EQ(melody.m_pattern.m_nValueCode, 1);
        // The focus goes back to the field.
        EXPECT_EQ(melody.window()->focusWidget(), melody.InputField());
        press(ID_MELODY_PLAY);
        EXPECT_EQ(played, 2);
        Key(melody.InputField(), Qt::Key_F9);
        press(ID_MELODY_DELETE);
        EXPECT_EQ(melody.m_pattern.GetCount(), 0);
        // The tooltips name the keys of the key map in use.
        EXPECT_EQ(bar->ButtonToolTip(bar->CommandToIndex(ID_MELODY_WHOLE + 2)), "Crotchet (4)");
        EXPECT_EQ(bar->ButtonToolTip(bar->CommandToIndex(ID_MELODY_OCTAVE_LOWER)), "One octave lower(F2)");
        // Only one value and one octave are shown chosen.
        int checked = 0;
        for (int i = 0; i < 6; ++i)
            checked += bar->Button(bar->CommandToIndex(ID_MELODY_WHOLE + i))->isChecked();
        EXPECT_EQ(checked, 1);
        return IDCANCEL;
    });
}

TEST_F(SearchSheet, OptionsAndPagesFitAndAreDrawnForAPerson)
{
    for (int i = 0; i < 5; ++i)
        Enter(melody.m_pattern, Note(i * 2 - 2, i == 1 ? 1 : 0, i % 4 + 1, i == 3));
    find.m_nPitch = 2;
    find.m_nRhythm = 1;
    find.m_bIgnoreRests = 1;
    CSearchSheet sheet(melody, find);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    QApplication::processEvents();
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    for (const std::string& fault : DialogLayoutFaults(melody))
        ADD_FAILURE() << "melody: " << fault;
    sheet.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/search-melody-page.png");
    sheet.SetActivePage(1);
    QApplication::processEvents();
    for (const std::string& fault : DialogLayoutFaults(find))
        ADD_FAILURE() << "options: " << fault;
    sheet.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/search-options-page.png");
    // The options page hands its choices back.
    find.m_nRhythm = 0;
    ASSERT_TRUE(find.UpdateData(true));
    EXPECT_EQ(find.m_nRhythm, 1);
    EXPECT_EQ(find.m_nPitch, 2);
    EXPECT_EQ(find.m_bIgnoreRests, 1);
    EXPECT_EQ(find.m_bCursorVoiceOnly, 0);
    sheet.EndDialog(IDCANCEL);
}

TEST(MelodyInputCharacters, FollowTheEntryLettersAndDurationKeys)
{
    EXPECT_EQ(MelodyInputCharacters("CDEFGAH", "512486397"), "cdefgahCDEFGAH1248630 +-.");
    EXPECT_EQ(MelodyInputCharacters("CDEFGAB", "912345678"), "cdefgabCDEFGAB1234560 +-.");
}

}  // namespace
