// The Graphics commands of the score view: inserting each kind at the
// cursor as one undo step, the slur's span, the repeat box's numbering, the
// music symbol's place, grouping, the stacking order, editing, the
// transposable symbols, the gallery commands and pasting a picture.
#include "tests/views/GraphicObjectsFixture.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/graphics/GalleryDialog.h"
#include "dialogs/graphics/GraphicEditorRegistry.h"
#include "dialogs/graphics/MusicSymbolsDialog.h"
#include "dialogs/graphics/NewPolygonDialog.h"
#include "dialogs/graphics/TextPages.h"
#include "graphics/GraphicEditors.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/GroupObject.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/TransposingObject.h"
#include "model/signs/Barline.h"
#include "platform/dc/metafile/EnhMetaFile.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "tests/document/PageInkCensus.h"
#include "views/score/ClipboardPicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

// Sends the graphics commands to the view by their ids and checks what each leaves behind: the
// graphics on a chord, the names of the undo steps and, where it matters, the score's gallery. A
// test first places the cursor, selection or marks, then scripts the dialogs through Answer, then
// sends the command, because both the target and the replies must be in place when it runs. SetUp
// points the program folder at a temporary directory and registers the graphic editors. These and
// the modal runner are process-wide, so TearDown puts them back before the base fixture takes down
// the view and the score.
class GraphicsCommandsTest : public GraphicObjectsTest {
protected:
    void SetUp() override
    {
        GraphicObjectsTest::SetUp();
        RegisterGraphicEditors();
        // A settings file of the test's own.
        std::string pattern = (std::filesystem::temp_directory_path() / "melvora-graphics-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the pattern has to be a
        // writable string, and only afterwards does it hold the real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_program = pattern;
        // The override comes before the settings file is selected, so that the selection is made
        // with the temporary folder already in force.
        SetProgramFolderOverride(m_program.string());
        UseSettingsFile(0);
    }
    void TearDown() override
    {
        UseSettingsFile(0);
        SetProgramFolderOverride(std::string());
        std::error_code ec;
        // The error_code overload reports a failed deletion through ec instead of throwing, so the
        // rest of the teardown still runs.
        std::filesystem::remove_all(m_program, ec);
        // The runner installed by Answer captures this fixture, so it must be gone before the
        // fixture is destroyed.
        SetModalRunner({});
        // Empties the editor slot of each graphic type, from 0 to GraphicTypeCount - 1, so that no
        // registration carries over into a later test.
        for (int type = 0; type < GraphicTypeCount; ++type)
            SetGraphicEditor(type, {});
        GraphicObjectsTest::TearDown();
    }

    // The return value of GetGraphicsCommandState is checked apart from the enabled flag: a
    // command the view does not answer for fails here instead of passing as merely disabled.
    bool Enabled(unsigned id)
    {
        bool enabled = false;
        int check = 0;
        EXPECT_TRUE(view->GetGraphicsCommandState(id, enabled, check)) << id;
        return enabled;
    }
    // Both outputs start at zero, so a command whose state is not filled in reads as unchecked.
    int Checked(unsigned id)
    {
        bool enabled = false;
        int check = 0;
        view->GetGraphicsCommandState(id, enabled, check);
        return check;
    }
    const CGraphicObjectList* GraphicsAt(int element) const { return ChordAt(element)->GetGraphics(); }
    // A chord without graphics may have no list at all; a null list counts as 0.
    int CountAt(int element) const { return GraphicsAt(element) ? GraphicsAt(element)->GetCount() : 0; }
    CGraphicObject* GraphicAt(int element, int n) const { return ChordAt(element)->GetGraphicAt(n); }

    // Dialogs answered in order; a dialog beyond the list is cancelled.
    void Answer(std::vector<std::function<int(QDialog&)>> answers)
    {
        // Replaces what is left of an earlier script and forgets the earlier titles, so m_opened
        // counts only the dialogs opened since the last call. An empty script cancels each dialog
        // but still records it.
        m_answers = std::move(answers);
        m_opened.clear();
        SetModalRunner([this](QDialog& dialog) {
            // Recorded before the script is consulted, so that a dialog beyond the end of the list
            // shows up in m_opened too.
            m_opened.push_back(dialog.windowTitle().toStdString());
            if (m_answers.empty())
                return int(IDCANCEL);
            // The answer is copied out and removed before it runs: the copy stays valid during the
            // call, and a dialog opened from within it would get the next answer, not the same one
            // again.
            auto answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer(dialog);
        });
    }

    void WriteSettingsFile(const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a command can read it. Truncation drops the previous case's text.
        std::ofstream(m_program / "Melvora.dat", std::ios::binary | std::ios::trunc) << text;
    }

    // The temporary program folder, created in SetUp and deleted with its contents in TearDown.
    std::filesystem::path m_program;
    // Replies still to be given, the next one at the front.
    std::vector<std::function<int(QDialog&)>> m_answers;
    // Window titles of the dialogs opened since the last Answer, in order.
    std::vector<std::string> m_opened;
};

TEST_F(GraphicsCommandsTest, EachDirectKindIsInsertedOnTheCursorNoteAsOneStepAndUndone)
{
    FourNotes();
    struct Case {
        unsigned id;
        int type;
        const char* step;
    };
    // The type alone does not tell all of these apart: the ellipse shares the rectangle's type and
    // both hairpins share one, so the step name and IsDecrescendo settle the rest.
    const Case cases[] = {
        {ID_LINE, graphicLine, "Line Insert"},
        {ID_RECTANGLE, graphicRectangle, "Rectangle Insert"},
        {ID_ELLIPSE, graphicRectangle, "ellipse Insert"},
        {ID_STAVES, graphicStaveLines, "Stave lines Insert"},
        {ID_SLUR, graphicSlur, "Slur Insert"},
        {ID_CRESCENDO, graphicHairpin, "(De)Crescendo Insert"},
        {ID_DECRESCENDO, graphicHairpin, "(De)Crescendo Insert"},
        {ID_REPEAT_BOX, graphicRepeatBox, "Repeat box Insert"},
        {ID_TUPLET_BRACKET, graphicTupletBracket, "Bracket for triplets etc. Insert"},
    };
    for (const Case& c : cases) {
        // Elements 0 and 1 are the clef and the time signature, so the notes start at 2 and
        // element 3 is the second note.
        CursorAt(3);
        ASSERT_TRUE(Enabled(c.id)) << c.id;
        ASSERT_TRUE(view->OnCommand(c.id));
        ASSERT_EQ(CountAt(3), 1) << c.id;
        EXPECT_EQ(GraphicAt(3, 0)->GetType(), c.type) << c.id;
        // With only a cursor and no selected range the object spans nothing beyond its own note,
        // hence offset 0.
        EXPECT_EQ(GraphicAt(3, 0)->GetAnchorOffset(), 0) << c.id;
        // Fatal on purpose, since back() on an empty vector is undefined.
        ASSERT_FALSE(StepNames().empty());
        EXPECT_EQ(StepNames().back(), c.step);
        if (c.id == ID_DECRESCENDO)
            EXPECT_TRUE(dynamic_cast<CHairpinObject*>(GraphicAt(3, 0))->IsDecrescendo());
        if (c.id == ID_CRESCENDO)
            EXPECT_FALSE(dynamic_cast<CHairpinObject*>(GraphicAt(3, 0))->IsDecrescendo());
        // Empties the note again, without which the next case would find two objects where it
        // expects one.
        view->OnEditUndo();
        EXPECT_EQ(CountAt(3), 0) << c.id;
    }
    // On the clef (element 0) nothing can be inserted.
    CursorAt(0);
    EXPECT_FALSE(Enabled(ID_LINE));
}

TEST_F(GraphicsCommandsTest, ASlurSpanCountsOnlyTheRestsAndChordsBetweenItsEnds)
{
    AddNotes({0, 99, 4, 6});
    // AddNotes put the chord, rest, chord, chord at 2 to 5. The barline at index 4 pushes the last
    // two chords to 5 and 6.
    Voice()->InsertElement(new CBarline(), 4);
    // The barline goes straight into the voice, past AddNotes and the formatting it does, so the
    // system is formatted here before the command uses it.
    score->GetSystem(0)->Format();
    // From the first note (2) to the last (6): the rest at 3 and the chord
    // at 5 are between, the barline at 4 is not counted.
    Select(view, 2, 6);
    view->OnCommand(ID_SLUR);
    ASSERT_EQ(CountAt(2), 1);
    // The raw distance would be 6 - 2 = 4; the offset is 2, one for the rest and one for the
    // chord.
    EXPECT_EQ(GraphicAt(2, 0)->GetAnchorOffset(), 2);
    EXPECT_EQ(StepNames().back(), "Slur Insert");
}

TEST_F(GraphicsCommandsTest, PolygonAsksForItsCornersAndCancelInsertsNothing)
{
    FourNotes();
    CursorAt(2);
    // Starts at a value no dialog offers, so a dialog that never opened cannot pass the check
    // below.
    int offered = -1;
    Answer({[&](QDialog& dialog) {
        // A cast to a reference throws if some other dialog was opened, which fails the test at
        // this point.
        offered = dynamic_cast<CNewPolygonDialog&>(dialog).m_nCorners;
        return int(IDCANCEL);
    }});
    view->OnCommand(ID_POLYGON);
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(CountAt(2), 0);
    EXPECT_TRUE(StepNames().empty());

    // OK without touching anything accepts the corner count the dialog came up with.
    Answer({[&](QDialog&) { return int(IDOK); }});
    view->OnCommand(ID_POLYGON);
    ASSERT_EQ(CountAt(2), 1);
    EXPECT_EQ(GraphicAt(2, 0)->GetType(), graphicPolygon);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Polygon Insert"}));
}

TEST_F(GraphicsCommandsTest, ARepeatBoxBehindAFirstEndingIsTheSecondOpenUnlessAtTheEnd)
{
    FourNotes();
    // The box numbering depends on what stands directly before the new box, so the order of these
    // insertions matters: boxes go on 2, then 3, then 5, leaving a gap at 4.
    CursorAt(2);
    view->OnCommand(ID_REPEAT_BOX);
    auto* first = dynamic_cast<CRepeatBoxObject*>(GraphicAt(2, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFirstNumber(), 1);
    EXPECT_EQ(first->GetLastNumber(), 1);
    EXPECT_TRUE(first->IsRightClosed());

    // Directly behind the 1-to-1 box (its end at 2): the second ending.
    CursorAt(3);
    view->OnCommand(ID_REPEAT_BOX);
    auto* second = dynamic_cast<CRepeatBoxObject*>(GraphicAt(3, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFirstNumber(), 2);
    EXPECT_EQ(second->GetLastNumber(), 2);
    EXPECT_FALSE(second->IsRightClosed());

    // Not directly behind: a new first ending.
    CursorAt(5);
    view->OnCommand(ID_REPEAT_BOX);
    auto* later = dynamic_cast<CRepeatBoxObject*>(GraphicAt(5, 0));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetFirstNumber(), 1);

    // A second ending reaching the very end of the music is closed.
    view->OnEditUndo();
    Select(view, 4, 6);
    ChordAt(4)->RemoveGraphic(GraphicAt(4, 0));
    CursorAt(4);
    // The box at 3 is already a second ending, so the one behind it opens a new pair at 1, which
    // the next box can then follow as 2.
    view->OnCommand(ID_REPEAT_BOX);  // 1-to-1 at 4
    // The selection's end is the element count, one past the last index, so the box reaches the
    // end of the music.
    Select(view, 5, Voice()->GetCount());
    view->OnCommand(ID_REPEAT_BOX);
    auto* last = dynamic_cast<CRepeatBoxObject*>(GraphicAt(5, 0));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetFirstNumber(), 2);
    // The second ending at 3 stayed open because music followed it; here nothing does.
    EXPECT_TRUE(last->IsRightClosed());
}

TEST_F(GraphicsCommandsTest, AMusicSymbolSitsAtItsOffsetFromTheSettingsFile)
{
    FourNotes();
    struct Case {
        const char* section;
        int dx, dy;  // in 1/32 line distance
    };
    // One unit in the settings is 16 here: the entry 2,1 for code 66 gives 32 and 16, and
    // overrides the Default, which would give 16 and 16. The second case has no entry for 66 and
    // falls back to Default. The third has no offsets and supplies the position the other two are
    // measured from.
    const Case cases[] = {
        {"[Offset]\n66=2,1\nDefault=1,1\n", 32, 16},
        {"[Offset]\nDefault=-1,0\n", -16, 0},
        {"", 0, 0},
    };
    // The unshifted position comes from the last case, so the shifted ones are collected and
    // compared only after the loop.
    CPoint plain;
    std::vector<CPoint> offsets;
    for (const Case& c : cases) {
        WriteSettingsFile(std::string("[Symbols]\nN=1\n1=Card,AB\n") + c.section);
        CursorAt(3);
        // The second symbol of the card, "B" (code 66).
        Answer({[](QDialog& dialog) {
            // Positions on a card count from 0, so 1 picks the B of "AB".
            dynamic_cast<CMusicSymbolsDialog&>(dialog).GetCard(0)->Choose(1);
            return int(IDOK);
        }});
        view->OnCommand(ID_MUSIC_SYMBOL);
        ASSERT_EQ(CountAt(3), 1) << c.section;
        auto* text = dynamic_cast<CPlainTextObject*>(GraphicAt(3, 0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), "B");
        EXPECT_EQ(text->GetFont().GetRecord()->GetSize(), 18000);
        if (c.dx == 0 && c.dy == 0)
            plain = text->GetOffset();
        else
            offsets.push_back(text->GetOffset());
        // Leaves the note empty for the next case, which again expects exactly one object.
        view->OnEditUndo();
    }
    ASSERT_EQ(offsets.size(), 2u);
    // A positive y in the settings moves the symbol up, while document y grows downward: 1 unit up
    // becomes plain.y - 16.
    EXPECT_EQ(offsets[0], CPoint(plain.x + 32, plain.y - 16));
    EXPECT_EQ(offsets[1], CPoint(plain.x - 16, plain.y));
}

namespace {

// Where a musician looks for a symbol of the shipped cards, by its glyph.
enum class Place { Below, Above, RightAbove, LeftOfHead, RightOfHead, BeforeNote };

// Characters are compared by case, so v belongs below and V above. Whatever neither list nor the
// three single checks name falls through to BeforeNote, so a symbol added to the cards is held to
// the rule for clefs and rests until it is listed here.
Place PlaceOf(char symbol)
{
    const std::string below = "pfmszrnvd*";
    const std::string above = "twy~jueg%oV[+c";
    if (below.find(symbol) != std::string::npos)
        return Place::Below;
    if (above.find(symbol) != std::string::npos)
        return Place::Above;
    if (symbol == ',' || symbol == '/')
        return Place::RightAbove;
    if (symbol == '(')
        return Place::LeftOfHead;
    if (symbol == ')')
        return Place::RightOfHead;
    return Place::BeforeNote;  // the clefs and rests
}

// A box of the census device (ten document units to the pixel) in
// document units.
QRectF InDocument(const QRectF& box)
{
    // Undoes the census scale: a box 3 pixels wide at pixel 12 becomes 30 units wide at 120.
    return QRectF(box.left() * 10, box.top() * 10, box.width() * 10, box.height() * 10);
}

// The ink of one graphic object, in document units.
QRectF InkOf(CGraphicObject& object)
{
    auto provider = std::make_unique<InkRecorder>(1e9);
    // The device context takes ownership of the recorder, so this plain pointer is good only while
    // dc lives; the marks are read before the function returns.
    InkRecorder* recorder = provider.get();
    QRectF box;
    CDC dc(std::move(provider));
    object.Draw(dc, CensusMapping(), nullptr);
    // Drawing still held back by the context has to reach the recorder before its marks are read.
    dc.Flush();
    for (const InkMark& m : recorder->Marks())
        box |= m.box;
    return InDocument(box);
}

}  // namespace

// Every symbol of the shipped cards, put on notes from the ledger line
// below the staff to the one above it, stands where a musician looks for
// it: dynamics, pedal marks and the fermata below under the staff, the
// ornaments, fermatas, segno, coda and bowing marks over it, clear of the
// note's head and stem; the breath mark and the caesura right of the note
// at the top line; brackets beside a head on the middle line; clefs and
// rests on the staff before the note. And none is lost far from its note.
TEST_F(GraphicsCommandsTest, TheShippedSymbolsSitWhereAMusicianLooksForThem)
{
    // Brings the shipped cards and offsets into the temporary folder, so that the commands below
    // place symbols by the real settings.
    std::filesystem::copy_file(std::filesystem::path(MELVORA_PROGRAM_DIR) / "Melvora.dat", m_program / "Melvora.dat",
                               std::filesystem::copy_options::overwrite_existing);
    // Quarters: C4 (a ledger line below), E4 (stem up from the bottom
    // line), A4 (the highest up stem), B4 (the middle line, the lowest down
    // stem), F5 (the top line) and G5 (over it).
    const int steps[] = {-7, -5, -2, -1, 3, 4};
    for (int step : steps)
        Voice()->InsertElement(new CChord(CDurationItem::Quarter, 0, step));
    Reformat();
    // The first note comes after the clef and the time signature, at 2; the note on the middle
    // line is the fourth step, so element 2 + 3 = 5.
    constexpr int First = 2;
    const int middleLine = First + 3;

    UseSettingsFile(1);
    const int cards = ReadSettingInt("Symbols", "N", 0);
    const char separator = ReadSettingString("Symbols", "Separator", ",")[0];
    std::vector<std::string> symbols;
    for (int card = 1; card <= cards; ++card) {
        const std::string value = ReadSettingString("Symbols", std::to_string(card), "");
        // Keeps what follows the card's name: for "Card,AB" the separator is at 4 and the symbols
        // start at 5. Without a separator find returns npos, npos + 1 wraps to 0, and the whole
        // value is taken.
        symbols.push_back(value.substr(value.find(separator) + 1));
    }
    UseSettingsFile(0);
    // Also guards the loops below, which would pass without checking anything if no card had been
    // read.
    ASSERT_EQ(cards, 6);

    for (size_t card = 0; card < symbols.size(); ++card)
        for (size_t position = 0; position < symbols[card].size(); ++position) {
            const char symbol = symbols[card][position];
            const Place place = PlaceOf(symbol);
            for (int n = 0; n < int(std::size(steps)); ++n) {
                const int element = First + n;
                // A bracket is judged against the head alone and only on the middle line, so the
                // other five notes are passed over for it.
                const bool aside = place == Place::LeftOfHead || place == Place::RightOfHead;
                if (aside && element != middleLine)
                    continue;
                SCOPED_TRACE(std::string("symbol ") + symbol + " on step " + std::to_string(steps[n]));
                CChord* chord = ChordAt(element);
                // The note's own ink: the page's marks in its column, but
                // the staff lines.
                const int s = chord->GetStaffSpace();
                const CPoint at = chord->GetPosition();
                const int reference = chord->GetStaffOrigin().y;
                QRectF note, head;
                // Measured before the symbol is inserted, so that its ink cannot count as the
                // note's own.
                for (const InkMark& m : PrintedPageInk(*score, 0)) {
                    const QRectF box = InDocument(m.box);
                    // Drops marks wider than two spaces, which removes the staff lines, and marks
                    // ending more than half a space left of the note's position or starting more
                    // than two spaces right of it, which belong to its neighbours.
                    if (box.width() > 2 * s || box.right() < at.x - s / 2 || box.left() > at.x + 2 * s)
                        continue;
                    note |= box;
                    if (m.kind == InkMark::Head)
                        head |= box;
                }
                // Without a head the comparisons below would run against an empty rectangle and
                // mean nothing.
                ASSERT_FALSE(head.isEmpty());

                CursorAt(element);
                Answer({[&](QDialog& dialog) {
                    // Plain char may be signed; the cast keeps codes above 127 from turning
                    // negative.
                    dynamic_cast<CMusicSymbolsDialog&>(dialog).ChooseCharacter(uint8_t(symbol));
                    return int(IDOK);
                }});
                view->OnCommand(ID_MUSIC_SYMBOL);
                ASSERT_EQ(CountAt(element), 1);
                CGraphicObject* object = GraphicAt(element, 0);
                // The symbol is drawn on its own here, so its box holds no ink of the page. This
                // must happen before the undo takes the object away.
                const QRectF ink = InkOf(*object);
                view->OnEditUndo();
                ASSERT_FALSE(ink.isEmpty());
                // Uses only values copied before the undo. The streamed text is built only when an
                // expectation fails, so passing checks do not pay for it.
                const auto where = [&] {
                    return "ink " + std::to_string(int(ink.left() - at.x)) + ".." + std::to_string(int(ink.right() - at.x))
                           + " x, " + std::to_string(int(ink.top() - reference)) + ".."
                           + std::to_string(int(ink.bottom() - reference)) + " y from the note and the middle line; "
                           + "space " + std::to_string(s);
                };
                // The reference is the middle line and y grows downward, so the outer staff lines
                // lie two spaces either way. With a space of 80 and the reference at 0, top is
                // -160 and bottom is 160.
                const double top = reference - 2 * s, bottom = reference + 2 * s;
                // Near its note, whatever the place.
                EXPECT_LT(ink.left(), head.right() + 3 * s) << where();
                EXPECT_GT(ink.right(), head.left() - 4 * s) << where();
                switch (place) {
                case Place::Below:
                case Place::Above:
                    // Tested against the whole note, stem included, while the next two checks ask
                    // for overlap with the head's column.
                    EXPECT_FALSE(ink.intersects(note)) << where();
                    EXPECT_LT(ink.left(), head.right()) << where();
                    EXPECT_GT(ink.right(), head.left()) << where();
                    if (place == Place::Below) {
                        // With the space of 80, the ink has to start between 160 + 40 = 200 and
                        // 160 + 240 = 400.
                        EXPECT_GT(ink.top(), bottom + s / 2) << where();
                        EXPECT_LT(ink.top(), bottom + 3 * s) << where();
                    } else {
                        // The mirror image of the window below the staff: the lower edge of the
                        // ink lies between -400 and -200 in the same example.
                        EXPECT_LT(ink.bottom(), top - s / 2) << where();
                        EXPECT_GT(ink.bottom(), top - 3 * s) << where();
                    }
                    break;
                case Place::RightAbove:
                    EXPECT_FALSE(ink.intersects(note)) << where();
                    EXPECT_GT(ink.left(), head.right()) << where();
                    // The ink has to rise above the top line yet reach down to within two spaces
                    // of it, so it may also hang into the staff.
                    EXPECT_LT(ink.top(), top) << where();
                    EXPECT_GT(ink.bottom(), top - 2 * s) << where();
                    break;
                case Place::LeftOfHead:
                case Place::RightOfHead:
                    // Only the head is tested, not the stem, and the ink has to straddle the
                    // height of the head's centre.
                    EXPECT_FALSE(ink.intersects(head)) << where();
                    EXPECT_LT(ink.top(), head.center().y()) << where();
                    EXPECT_GT(ink.bottom(), head.center().y()) << where();
                    if (place == Place::LeftOfHead)
                        EXPECT_LT(ink.right(), head.left()) << where();
                    else
                        EXPECT_GT(ink.left(), head.right()) << where();
                    break;
                case Place::BeforeNote:
                    // Wholly left of the head, and overlapping the staff's height at least in
                    // part.
                    EXPECT_LT(ink.right(), head.left()) << where();
                    EXPECT_LT(ink.top(), bottom) << where();
                    EXPECT_GT(ink.bottom(), top) << where();
                    break;
                }
            }
        }
}

TEST_F(GraphicsCommandsTest, GroupingTakesTheFirstMarkedObjectsNoteOnlyAndUngroupGivesThemBack)
{
    FourNotes();
    // Objects added directly to a chord record no undo step, so StepNames holds only what the
    // commands did.
    auto* a = new CLineObject(ChordAt(3));
    auto* b = new CLineObject(ChordAt(3));
    auto* other = new CLineObject(ChordAt(4));
    ChordAt(3)->AddGraphic(a);
    ChordAt(3)->AddGraphic(b);
    ChordAt(4)->AddGraphic(other);
    EXPECT_FALSE(Enabled(ID_GROUP));
    // The order of marking matters: the first object fixes note 3 as the group's note. The object
    // on note 4 is marked between the other two, so it is left out for its note and not for its
    // position.
    ASSERT_TRUE(view->MarkObject(a));
    ASSERT_TRUE(view->MarkObject(other));
    ASSERT_TRUE(view->MarkObject(b));
    ASSERT_TRUE(Enabled(ID_GROUP));
    view->OnCommand(ID_GROUP);
    ASSERT_EQ(CountAt(3), 1);
    CGraphicObject* group = GraphicAt(3, 0);
    EXPECT_TRUE(group->IsGroup());
    EXPECT_EQ(CountAt(4), 1) << "the other note's object stays";
    EXPECT_EQ(GraphicAt(4, 0), other);
    EXPECT_EQ(StepNames().back(), "Group graphic objects");

    // Ungroup on the marked group.
    ASSERT_EQ(view->GetMarkedCount(), 1);
    ASSERT_TRUE(Enabled(ID_UNGROUP));
    view->OnCommand(ID_UNGROUP);
    ASSERT_EQ(CountAt(3), 2);
    // Compared by type and not with a and b, so the check holds whether ungrouping hands back the
    // same objects or others.
    EXPECT_EQ(GraphicAt(3, 0)->GetType(), graphicLine);
    EXPECT_EQ(GraphicAt(3, 1)->GetType(), graphicLine);

    // Undo twice: back to the loose objects, through the group.
    view->OnEditUndo();
    ASSERT_EQ(CountAt(3), 1);
    EXPECT_TRUE(GraphicAt(3, 0)->IsGroup());
    view->OnEditUndo();
    EXPECT_EQ(CountAt(3), 2);
    EXPECT_EQ(CountAt(4), 1);
}

TEST_F(GraphicsCommandsTest, StackingOrderSkipsTheOtherLayerAndRecordsNothingWhenInPlace)
{
    FourNotes();
    auto* a = new CLineObject(ChordAt(3));
    auto* b = new CLineObject(ChordAt(3));
    auto* c = new CLineObject(ChordAt(3));
    for (CLineObject* line : {a, b, c})
        ChordAt(3)->AddGraphic(line);
    // The list is now a, b, c with only b behind the notes, so a and c form one layer with b in
    // between.
    b->SetBehindNotes(true);
    EXPECT_FALSE(Enabled(ID_ONE_FORWARD)) << "nothing marked, no pointer";
    ASSERT_TRUE(view->MarkObject(a));
    EXPECT_TRUE(Enabled(ID_ONE_FORWARD));
    // Swapping a with its direct neighbour b would change nothing visible, as they are in
    // different layers. Instead a trades places with c, the next of its own layer, and b keeps
    // index 1.
    view->OnCommand(ID_ONE_FORWARD);
    EXPECT_EQ(GraphicAt(3, 0), c);
    EXPECT_EQ(GraphicAt(3, 1), b);
    EXPECT_EQ(GraphicAt(3, 2), a);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Line One level forward"}));
    EXPECT_FALSE(Enabled(ID_ONE_FORWARD)) << "now in front of its layer";

    // Behind the notes: checked and disabled once there; the command on an
    // object already behind records no step.
    EXPECT_TRUE(Enabled(ID_TO_BEHIND_NOTES));
    view->OnCommand(ID_TO_BEHIND_NOTES);
    EXPECT_TRUE(a->IsBehindNotes());
    EXPECT_EQ(StepNames().size(), 2u);
    EXPECT_EQ(Checked(ID_TO_BEHIND_NOTES), 1);
    EXPECT_FALSE(Enabled(ID_TO_BEHIND_NOTES));
    // Sent although it is disabled, to show that the command itself also refuses an object already
    // in place.
    view->OnCommand(ID_TO_BEHIND_NOTES);
    EXPECT_EQ(StepNames().size(), 2u);
    view->OnEditUndo();
    // Moving behind the notes changed the flag and not the index, so the object is still found at
    // 2.
    EXPECT_FALSE(GraphicAt(3, 2)->IsBehindNotes());
}

TEST_F(GraphicsCommandsTest, MirrorAndAdaptChangeTheMarkedObjectAsOneStepAndUndo)
{
    FourNotes();
    CursorAt(3);
    ASSERT_TRUE(view->OnCommand(ID_SLUR));
    auto* slur = dynamic_cast<CSlurObject*>(GraphicAt(3, 0));
    ASSERT_NE(slur, nullptr);
    const CRect inserted = slur->GetRect();
    auto* line = new CLineObject(ChordAt(2));
    ChordAt(2)->AddGraphic(line);

    // Only a slur mirrors, and a slur or bracket adapts.
    ASSERT_TRUE(view->MarkObject(line));
    // Sent with only the line marked: both commands pass it over and the step list does not grow.
    view->OnCommand(ID_MIRROR_SLUR);
    view->OnCommand(ID_ADAPT_TO_NOTES);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Slur Insert"}));

    // Without this the line would still be marked along with the slur.
    view->ClearMarkedObjects();
    ASSERT_TRUE(view->MarkObject(slur));
    view->OnCommand(ID_MIRROR_SLUR);
    // Fetched from the note again instead of reusing the old pointer, since the command may have
    // put another object in its place.
    slur = dynamic_cast<CSlurObject*>(GraphicAt(3, 0));
    ASSERT_NE(slur, nullptr);
    const CRect mirrored = slur->GetRect();
    EXPECT_NE(mirrored, inserted);
    view->OnCommand(ID_ADAPT_TO_NOTES);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Slur Insert", "Slur Mirror", "Slur Adapt"}));

    // The steps come off in reverse: the first undo takes back the adapting and shows the mirrored
    // shape, the second the mirroring. The redo then replays only the mirroring.
    view->OnEditUndo();
    EXPECT_EQ(GraphicAt(3, 0)->GetRect(), mirrored);
    view->OnEditUndo();
    EXPECT_EQ(GraphicAt(3, 0)->GetRect(), inserted);
    view->OnEditRedo();
    EXPECT_EQ(GraphicAt(3, 0)->GetRect(), mirrored);
}

TEST_F(GraphicsCommandsTest, EditRecordsAStepOnlyOnOk)
{
    FourNotes();
    CursorAt(3);
    view->OnCommand(ID_LINE);
    CGraphicObject* line = GraphicAt(3, 0);
    // Stands in for a right click on the line, which is how an object becomes the target without
    // being marked.
    GetScoreViewShared().contextObject = line;
    ASSERT_TRUE(Enabled(ID_EDIT_OBJECTS));
    Answer({});
    view->OnCommand(ID_EDIT_OBJECTS);
    // The dialog did open, so the missing step below comes from the cancel and not from a command
    // that did nothing.
    EXPECT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Line Insert"}));
    Answer({[](QDialog&) { return int(IDOK); }});
    view->OnCommand(ID_EDIT_OBJECTS);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Line Insert", "Line Edit"}));
    // This state is shared beyond the view and points into the test's score, so it is cleared
    // before the score goes away.
    GetScoreViewShared().contextObject = nullptr;
}

TEST_F(GraphicsCommandsTest, PlainTextIsInsertedOnlyWithText)
{
    FourNotes();
    CursorAt(2);
    // An empty script: the dialog is cancelled and nothing may be inserted.
    Answer({});
    view->OnCommand(ID_PLAIN_TEXT);
    EXPECT_EQ(CountAt(2), 0);
    Answer({[](QDialog& dialog) {
        auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
        // The text is typed into the sheet's first page, the way a user would before pressing OK.
        dynamic_cast<CDlgPageC2Text*>(sheet.GetPage(0))->VisibleEdit()->setPlainText("dolce");
        return int(IDOK);
    }});
    view->OnCommand(ID_PLAIN_TEXT);
    ASSERT_EQ(CountAt(2), 1);
    EXPECT_EQ(dynamic_cast<CPlainTextObject*>(GraphicAt(2, 0))->GetText(), "dolce");
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Plain Text Insert"}));
}

TEST_F(GraphicsCommandsTest, CopyToGalleryIsItsOwnStepBeforeTheDialogs)
{
    FourNotes();
    auto* line = new CLineObject(ChordAt(3));
    ChordAt(3)->AddGraphic(line);
    ASSERT_TRUE(view->MarkObject(line));
    // The name dialog cancelled, then the gallery closed.
    Answer({[](QDialog&) { return int(IDCANCEL); }, [](QDialog&) { return int(IDCANCEL); }});
    ASSERT_TRUE(Enabled(ID_COPY_TO_GALLERY));
    view->OnCommand(ID_COPY_TO_GALLERY);
    ASSERT_EQ(score->GetGallery().GetCount(), 1);
    // Cancelling the name dialog does not take the entry back; it stays under the default name.
    EXPECT_EQ(score->m_galleryNames, (std::vector<std::string>{"Unnamed"}));
    // The gallery closed as it opened records no step of its own.
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Add object to Gallery"}));
    // One undo has to remove both the object and its name, as the two lists run in parallel.
    view->OnEditUndo();
    EXPECT_EQ(score->GetGallery().GetCount(), 0);
    EXPECT_TRUE(score->m_galleryNames.empty());
    view->OnEditRedo();
    EXPECT_EQ(score->GetGallery().GetCount(), 1);
}

TEST_F(GraphicsCommandsTest, GalleryKeysInsertTheirEntryAndAnEmptyKeyDoesNothing)
{
    FourNotes();
    // The 11th entry is the only slur.
    for (int i = 0; i < 12; ++i) {
        // Gallery entries belong to no note, hence the null owner. The cast gives both branches of
        // the conditional one common pointer type.
        score->GetGallery().Add(i == 10 ? static_cast<CGraphicObject*>(new CSlurObject(nullptr))
                                        : new CLineObject(nullptr));
        // One name for each entry, at the same index.
        score->m_galleryNames.push_back("entry " + std::to_string(i + 1));
    }
    CursorAt(4);
    // Alt+1: the 11th entry.
    view->OnCommand(ID_GALLERY_KEY_1 + 10);
    ASSERT_EQ(CountAt(4), 1);
    EXPECT_EQ(GraphicAt(4, 0)->GetType(), graphicSlur);
    // The entry had no owner; the copy that goes in is tied to the cursor's note.
    EXPECT_EQ(GraphicAt(4, 0)->GetOwner(), ChordAt(4));
    EXPECT_EQ(score->GetGallery().GetCount(), 12) << "a copy goes in";
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Slur Insert from Gallery"}));
    // Ctrl+Alt+3, the 23rd: nothing there.
    view->OnCommand(ID_GALLERY_KEY_1 + 22);
    EXPECT_EQ(CountAt(4), 1);
    EXPECT_EQ(StepNames().size(), 1u);
}

TEST_F(GraphicsCommandsTest, TheGalleryDialogsChosenEntryIsInsertedAndItsEditsAreOneStep)
{
    FourNotes();
    score->GetGallery().Add(new CLineObject(nullptr));
    score->GetGallery().Add(new CSlurObject(nullptr));
    score->m_galleryNames = {"first", "second"};
    CursorAt(5);
    Answer({[](QDialog& dialog) {
        auto& gallery = dynamic_cast<CGalleryDialog&>(dialog);
        // Deleting row 0 moves "second" up into its place, so the same row selected again is now
        // the slur.
        gallery.SelectRow(0);
        gallery.OnDelete();
        gallery.SelectRow(0);
        return int(IDOK);
    }});
    view->OnCommand(ID_GALLERY);
    EXPECT_EQ(score->GetGallery().GetCount(), 1);
    EXPECT_EQ(score->m_galleryNames, (std::vector<std::string>{"second"}));
    ASSERT_EQ(CountAt(5), 1);
    EXPECT_EQ(GraphicAt(5, 0)->GetType(), graphicSlur);
    // The deletion in the dialog and the insertion share one step, so the single undo below
    // restores both the note and the gallery.
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Slur Insert from Gallery"}));
    view->OnEditUndo();
    EXPECT_EQ(CountAt(5), 0);
    EXPECT_EQ(score->GetGallery().GetCount(), 2);
    EXPECT_EQ(score->m_galleryNames, (std::vector<std::string>{"first", "second"}));
}

TEST_F(GraphicsCommandsTest, TransposableSymbolsAreCreatedFromTwelveNotesAndArranged)
{
    // Twenty-five notes at elements 2 to 26: twelve to create from (2 to 13), one to carry the
    // result (14) and twelve to fill (15 to 26).
    AddNotes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    for (int i = 0; i < 12; ++i)
        ChordAt(2 + i)->AddGraphic(new CPlainTextObject(ChordAt(2 + i), std::string(1, char('a' + i))));
    CMessageBoxRecorder boxes;
    // Message box replies are queued before the command that asks for them.
    boxes.QueueAnswer(IDCANCEL);
    Select(view, 2, 14);
    view->OnCommand(ID_CREATE_TRANSPOSING);
    EXPECT_EQ(score->GetGallery().GetCount(), 0) << "Cancel ends the command";

    boxes.QueueAnswer(IDOK);
    Answer({});
    view->OnCommand(ID_CREATE_TRANSPOSING);
    ASSERT_EQ(score->GetGallery().GetCount(), 1);
    auto* transposing = dynamic_cast<CTransposingObject*>(score->GetGallery().GetAt(0));
    ASSERT_NE(transposing, nullptr);
    EXPECT_EQ(transposing->GetTransposeMode(), 1);
    for (int j = 0; j < 12; ++j) {
        // The twelve variants start at slot 4, so the letter from element 2 + j is found in slot 4
        // + j.
        auto* variant = dynamic_cast<const CPlainTextObject*>(transposing->GetVariant(4 + j));
        ASSERT_NE(variant, nullptr) << j;
        EXPECT_EQ(variant->GetText(), std::string(1, char('a' + j)));
    }
    EXPECT_EQ(score->m_galleryNames, (std::vector<std::string>{"Transpose"}));
    EXPECT_EQ(m_opened.size(), 1u) << "the gallery opens";
    ASSERT_GE(StepNames().size(), 1u);
    // Checked at the front because the gallery opens afterwards within the same command.
    EXPECT_EQ(StepNames().front(), "Create transposable object");

    // Arranging from a note carrying it fills the next twelve notes.
    ChordAt(14)->AddGraphic(transposing->Clone());
    CursorAt(14);
    boxes.QueueAnswer(IDOK);
    view->OnCommand(ID_ARRANGE_TRANSPOSING);
    for (int j = 0; j < 12; ++j) {
        ASSERT_EQ(CountAt(15 + j), 1) << j;
        EXPECT_EQ(dynamic_cast<CPlainTextObject*>(GraphicAt(15 + j, 0))->GetText(), std::string(1, char('a' + j)));
    }
    EXPECT_EQ(StepNames().back(), "Arrange transposable objects");

    // Eleven elements after it are too few: nothing happens.
    const size_t steps = StepNames().size();
    // The last note is at 26, so from 16 only the ten notes 17 to 26 are left, fewer than the
    // twelve needed.
    ChordAt(16)->AddGraphic(transposing->Clone());
    CursorAt(16);
    boxes.QueueAnswer(IDOK);
    view->OnCommand(ID_ARRANGE_TRANSPOSING);
    EXPECT_EQ(StepNames().size(), steps);
}

TEST_F(GraphicsCommandsTest, PasteFromClipboardFollowsTheClipboardAndInsertsThePicture)
{
    FourNotes();
    CursorAt(3);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Text alone must leave the command disabled: the clipboard's content decides and not just
    // whether it holds something.
    clipboard->setText(QStringLiteral("no picture"));
    EXPECT_FALSE(Enabled(ID_PASTE_PICTURE));

    CMetafileDC dc(QRect(0, 0, 400, 200));
    dc.Rectangle(CRect(0, 0, 400, 200));
    const std::vector<uint8_t> bits = WriteEmf(dc.Recording(), CRect(0, 0, 10583, 5291), "test", ScreenReference());
    // Confirms that the bytes read back as a metafile, so a failure further down points at the
    // paste and not at the data.
    ASSERT_TRUE(CEnhMetaFile::FromBits(bits).IsValid());
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/x-emf"),
                  QByteArray(reinterpret_cast<const char*>(bits.data()), qsizetype(bits.size())));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    clipboard->setMimeData(data);
    EXPECT_TRUE(Enabled(ID_PASTE_PICTURE));
    view->OnCommand(ID_PASTE_PICTURE);
    ASSERT_EQ(CountAt(3), 1);
    EXPECT_EQ(GraphicAt(3, 0)->GetType(), graphicMetafile);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Vector graphic (metafile) Insert"}));
    clipboard->clear();
    EXPECT_FALSE(Enabled(ID_PASTE_PICTURE));
}

TEST_F(GraphicsCommandsTest, OrderCommandsActOnTheObjectUnderThePointerNotTheLastRightClicked)
{
    FourNotes();
    objecttest::CBox* a = AddBox(3);
    objecttest::CBox* b = AddBox(3, CRect(1000, -1400, 1500, -900));
    objecttest::CBox* c = AddBox(3, CRect(-300, -2600, 300, -2100));
    // Returns no action, so the right click sets the context object without a menu waiting for
    // input or running a command.
    ScoreView::SetContextMenuRunner([](QMenu&, const QPoint&) -> QAction* { return nullptr; });
    RightClick(Centre(a));
    ASSERT_EQ(GetScoreViewShared().contextObject, a);
    MoveTo(Centre(b));
    // The pointer is now over b while the last right click was on a, so the two possible targets
    // differ.
    ASSERT_TRUE(GetScoreViewShared().hoverWanted);
    ASSERT_TRUE(Enabled(ID_TO_FOREGROUND));
    view->OnCommand(ID_TO_FOREGROUND);  // To foreground
    // The boxes were added as a, b, c, and raising b gives a, c, b. Had the right-clicked a been
    // the target, the order would be b, c, a.
    EXPECT_EQ(GraphicAt(3, 0), a);
    EXPECT_EQ(GraphicAt(3, 1), c);
    EXPECT_EQ(GraphicAt(3, 2), b);
    // Over nothing: disabled, and the command does nothing.
    MoveTo(Pixel(CPoint(b->GetRect().right + 3000, b->GetRect().top)));
    EXPECT_FALSE(Enabled(ID_TO_BACKGROUND));
    view->OnCommand(ID_TO_BACKGROUND);
    EXPECT_EQ(GraphicAt(3, 2), b);
}

TEST_F(GraphicsCommandsTest, ATextFieldIsInsertedOnlyOnOkAndItsFileGoesEitherWay)
{
    FourNotes();
    CursorAt(2);
    std::string path;
    Answer({[&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
        path = dynamic_cast<CDlgPageEditText*>(sheet.GetPage(0))->m_strPath;
        EXPECT_TRUE(std::filesystem::exists(path));
        return int(IDCANCEL);
    }});
    view->OnCommand(ID_TEXT_FIELD);
    EXPECT_EQ(CountAt(2), 0);
    // An empty path would also count as not existing, so the check below would pass even if no
    // dialog had opened.
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(std::filesystem::exists(path));

    Answer({[&](QDialog& dialog) {
        auto& sheet = dynamic_cast<CPropertySheetX&>(dialog);
        auto* page = dynamic_cast<CDlgPageEditText*>(sheet.GetPage(0));
        path = page->m_strPath;
        // Stands in for typing into the page before OK.
        page->RichEdit().StreamInRtf("{\\rtf1\\ansi dolce\\par}");
        return int(IDOK);
    }});
    view->OnCommand(ID_TEXT_FIELD);
    ASSERT_EQ(CountAt(2), 1);
    EXPECT_EQ(GraphicAt(2, 0)->GetType(), graphicTextField);
    // The temporary file is gone after OK as well, since the text now lives in the inserted
    // object.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Text field Insert"}));
}

TEST_F(GraphicsCommandsTest, ATransposingGalleryObjectAsksForItsNoteBeforeItIsAttached)
{
    FourNotes();
    auto* transposing = new CTransposingObject();
    transposing->SetChromatic(true);
    // Fills slots 4 to 15, the same twelve that creating a transposable object fills.
    for (int slot = 4; slot < 16; ++slot)
        transposing->SetVariant(slot, new CLineObject(nullptr));
    score->GetGallery().Add(transposing);
    score->m_galleryNames = {"Transpose"};
    CursorAt(3);
    // Starts at -1, so that a dialog which never opened is told apart from one that found 0
    // objects.
    int countWhenAsked = -1;
    Answer({[&](QDialog&) {
        countWhenAsked = CountAt(3);
        return int(IDOK);
    }});
    view->OnCommand(ID_GALLERY_KEY_1);
    EXPECT_EQ(m_opened.size(), 1u);
    // At the moment of asking the note is still bare; the object is attached only after the dialog
    // returns OK.
    EXPECT_EQ(countWhenAsked, 0);
    ASSERT_EQ(CountAt(3), 1);
    EXPECT_EQ(GraphicAt(3, 0)->GetTransposeMode(), 1);
    EXPECT_EQ(StepNames(), (std::vector<std::string>{"Transposing object Insert from Gallery"}));
}
