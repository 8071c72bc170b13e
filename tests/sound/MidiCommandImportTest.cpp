// The MIDI import command: the option sheet with its settings and tab
// memory, the real Midlane with the grid question, the load into a new score
// or in place of a linked score's contents (which a failure leaves alone),
// the layout settings applied, the remembered folder, and a round trip back
// through the export.
#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/midi/MidiExportDialog.h"
#include "dialogs/midi/MidiImportPages.h"
#include "dialogs/score/ScoreGeneralPage.h"
#include "document/PageLayout.h"
#include "document/PageMetrics.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CmdUI.h"
#include "sound/convert/MidiCommands.h"
#include "tests/midiconv/support/MidiFileBuilder.h"
#include "tests/sound/MidiCommandTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QStandardPaths>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include <fstream>
#include <memory>

using namespace midicmdtest;

namespace {

// What the sheet showed on its first page.
struct BasicPageView {
    // Stays false when the sheet never opens, which is what the test without the library checks.
    bool shown = false;
    std::string caption, source;
    // -2 is an index no combo box reports (Qt gives -1 for no selection), so a page that was never
    // read cannot pass for one with nothing selected.
    int shortest = -2, bars = -2;
    std::string barsText;
    bool noteEnabled = false;
    int pages = 0;
};

// The music of a score as it sounds: for every voice of every staff its
// notes and rests at their times in the score (the systems' lengths added
// up), with their values, dots and steps, and the times where its bars
// start.
struct ScoreMusic {
    using Item = std::tuple<int64_t, int, int, int, std::vector<int>>;
    // Both maps are keyed by staff index and voice index. A voice without notes, rests or bars
    // gets no entry at all, so two scores compare equal only if the same voices carry music.
    std::map<std::pair<int, int>, std::vector<Item>> items;
    std::map<std::pair<int, int>, std::vector<int64_t>> bars;
    bool operator==(const ScoreMusic&) const = default;
};

// Times are counted from the start of the score and not from the start of the system, so the
// result does not depend on where the systems break. If the first system is 1000 ticks long, an
// item at tick 20 of the second one is listed at 1020, the same as if both systems were one.
ScoreMusic MusicOf(const Score& score)
{
    ScoreMusic music;
    int64_t offset = 0;
    for (const CSystem* system : score.GetSystems()) {
        // The system's length is that of its longest voice. Shorter or empty voices must not pull
        // the next system forward.
        int64_t length = 0;
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            for (int v = 0; v < system->GetStaff(s)->GetVoiceCount(); ++v) {
                const CVoice& voice = *system->GetStaff(s)->GetVoice(v);
                const std::vector<CVoiceItem*>& elements = voice.GetElements();
                for (const CVoiceItem* item : elements) {
                    // Only chords and rests are compared; other voice items are passed over here.
                    // The check also guards the cast to CDurationItem below.
                    if (!item->IsChord() && item->GetType() != CVoiceItem::typeRest)
                        continue;
                    const auto* timed = static_cast<const CDurationItem*>(item);
                    // Remains empty for a rest. For a chord the steps keep the order of its heads,
                    // so a different head order counts as a difference too.
                    std::vector<int> steps;
                    if (item->IsChord()) {
                        const auto* chord = static_cast<const CChord*>(item);
                        for (int h = 0; h < chord->GetHeadCount(); ++h)
                            steps.push_back(chord->GetHead(h).GetStep());
                    }
                    music.items[{s, v}].emplace_back(offset + item->GetStart().GetTicks(), item->GetType(),
                                                     timed->GetNoteValue(), timed->GetDots(), steps);
                }
                // Bar starts come as indices into the voice's elements. An index equal to the
                // element count means a bar starting behind the last element, and its time is the
                // end of the voice; reading the element there would run past the vector.
                std::vector<int> starts;
                voice.GetBarStarts(&starts);
                for (const int n : starts)
                    music.bars[{s, v}].push_back(offset + (size_t(n) < elements.size()
                                                               ? elements[size_t(n)]->GetStart().GetTicks()
                                                               : voice.GetEndTime().GetTicks()));
                length = std::max<int64_t>(length, voice.GetEndTime().GetTicks());
            }
        }
        // Added only after all staves and voices of the system are through, since each of them
        // needs the same offset.
        offset += length;
    }
    return music;
}

// Fixture for the import tests: it gives the application a score template, so that an import
// without a linked score has somewhere to create its document. RunSheet arranges the answer to the
// option sheet, the static builders make MIDI files in memory, and Converted gives the score file
// before the import's own layout.
class MidiImportCommand : public MidiCommandTest {
protected:
    void SetUp() override
    {
        MidiCommandTest::SetUp();
        m_template =
            std::make_unique<CDocTemplate>(IDR_SCORE, LoadString(IDR_SCORE), nullptr, CChildFrame::Kind::Score);
        // The application gets a bare pointer; the fixture keeps the ownership and has to clear
        // the pointer before the template goes.
        m_app.m_pScoreTemplate = m_template.get();
    }
    void TearDown() override
    {
        // Cleared before the reset, so the application never points to a destroyed template.
        m_app.m_pScoreTemplate = nullptr;
        m_template.reset();
        MidiCommandTest::TearDown();
    }

    // Looks at the sheet, lets change adjust it, then OK (or Cancel).
    void RunSheet(bool ok, std::function<void(CDlgMidiImport&, CPropertySheetX&)> change = nullptr)
    {
        // Only arranges what happens once a modal widget is up, so it has to be called before the
        // import, which runs the sheet and returns after it. The function object is copied into
        // the callback because RunSheet has long returned by then; the locals a test captures by
        // reference live on through the import call in the same test.
        WhenModal([this, ok, change](QWidget* w) {
            auto* sheet = dynamic_cast<CPropertySheetX*>(w);
            if (!sheet) {
                // Something other than the sheet came up: it is closed so that the test goes on,
                // and m_view.shown keeps its value.
                if (w)
                    w->close();
                return;
            }
            auto* basic = dynamic_cast<CDlgMidiImport*>(sheet->GetPage(0));
            m_view.shown = true;
            m_view.caption = sheet->GetWindowText();
            m_view.pages = sheet->GetPageCount();
            // The controls are read only if the first page exists as a window. The sheet is closed
            // further down in either case, otherwise the modal loop would wait on.
            if (basic && basic->IsCreated()) {
                m_view.source = basic->GetDlgItemText(1801);
                m_view.shortest = basic->GetDlgItemAs<QComboBox>(1601)->currentIndex();
                auto* bars = basic->GetDlgItemAs<QComboBox>(1602);
                m_view.bars = bars->currentIndex();
                m_view.barsText = bars->currentText().toStdString();
                m_view.noteEnabled = basic->GetDlgItem(1861)->isEnabled();
                // Runs after the view was taken, so m_view holds what the sheet showed from the
                // settings and not what the test then changed.
                if (change)
                    change(*basic, *sheet);
            }
            if (ok)
                sheet->accept();
            else
                sheet->reject();
        });
    }

    std::string WriteMidi(const std::string& name, const midibuild::FileData& file)
    {
        const fs::path path = m_out / name;
        const std::vector<uint8_t> bytes = file.Bytes();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete when the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path.string();
    }

    // A format-0 piano file on two channels at the given division.
    static midibuild::FileData PianoFile(int division)
    {
        midibuild::FileData f;
        f.format = 0;
        f.division = division;
        midibuild::TrackData t;
        // 500000 microseconds a crotchet, and 4/4: MIDI gives the denominator as a power of two,
        // so 2 stands for 4.
        t.Tempo(0, 500000).TimeSig(0, 4, 2);
        // Eight crotchets make two bars of 4/4. Channel 0 climbs from 60 to 67, channel 1 repeats
        // 48, which lets the round trip test name every note it expects.
        for (int i = 0; i < 8; ++i) {
            t.Note(uint64_t(i * division), uint64_t((i + 1) * division), 60 + i, 0);
            t.Note(uint64_t(i * division), uint64_t((i + 1) * division), 48, 1);
        }
        f.tracks.push_back(t);
        return f;
    }

    // Format 1 at 96 ticks a crotchet: tracks of eight bars of crotchets
    // leaping over five octaves, and in the sixth track a third bar of
    // demisemiquavers and hemidemisemiquavers up and down the same range.
    static midibuild::FileData ManyTracks(int tracks)
    {
        midibuild::FileData f;
        f.format = 1;
        f.division = 96;
        midibuild::TrackData conductor;
        conductor.Tempo(0, 500000).TimeSig(0, 4, 2);
        f.tracks.push_back(conductor);
        for (int t = 0; t < tracks; ++t) {
            // Leaves out channel 9, the percussion channel of General MIDI. Tracks 0 to 8 take
            // their own number; later ones run through 1 to 15, with 15 in place of 9. Track 9
            // gets 10, track 15 gets 1, and track 23, which would get 9, gets 15.
            const int channel = t < 9 ? t : t % 15 + 1 == 9 ? 15 : t % 15 + 1;
            midibuild::TrackData track;
            track.Program(0, t % 100, channel);
            for (int i = 0; i < 32; ++i) {
                const uint64_t at = uint64_t(i) * 96;
                // Crotchets 8 to 11 are the third bar. The whole bar is written when i is 8, and
                // the other three are skipped so that no crotchets lie on top of the fast notes.
                if (t == 5 && i / 4 == 2) {
                    if (i % 4 != 0)
                        continue;
                    // Sixteen notes of 12 ticks fill the first 192 ticks of the bar, and the 32
                    // notes of 6 ticks below fill the other 192, together the 384 ticks of a 4/4
                    // bar. The pitches run within 30 to 101 and 29 to 100.
                    for (int k = 0; k < 16; ++k)
                        track.Note(at + uint64_t(k) * 12, at + uint64_t(k + 1) * 12, 30 + (k * 37) % 72, channel);
                    for (int k = 0; k < 32; ++k)
                        track.Note(at + 192 + uint64_t(k) * 6, at + 192 + uint64_t(k + 1) * 6,
                                   100 - (k * 29) % 72, channel);
                    continue;
                }
                // Even crotchets lie in 84 to 95, odd ones in 36 to 47. Track 0 begins 84, 37, 86.
                // The t * 5 shifts the pattern so that neighbouring tracks differ.
                track.Note(at, at + 96, (i % 2 ? 36 : 84) + (t * 5 + i) % 12, channel);
            }
            f.tracks.push_back(track);
        }
        return f;
    }

    // Format 0 at 96 ticks a crotchet: bars of crotchets, quavers and
    // semiquavers in turn, a melody over two octaves.
    static midibuild::FileData LongTune(int bars)
    {
        midibuild::FileData f;
        f.format = 0;
        f.division = 96;
        midibuild::TrackData t;
        t.Tempo(0, 500000).TimeSig(0, 4, 2);
        for (int b = 0; b < bars; ++b) {
            // 4, 8 or 16 notes a bar, with lengths of 96, 48 and 24 ticks; each kind fills the 384
            // ticks of the bar.
            const int count = 4 << (b % 3);
            const uint64_t length = uint64_t(4 * 96 / count);
            for (int i = 0; i < count; ++i) {
                const uint64_t at = uint64_t(b) * 4 * 96 + uint64_t(i) * length;
                // Pitches stay within 55 to 78. The third note of the second bar (b = 1, i = 2) is
                // 55 + 17 = 72.
                t.Note(at, at + length, 55 + (b * 7 + i * 5) % 24, 0);
            }
        }
        f.tracks.push_back(t);
        return f;
    }

    // A file converted as the command converts it: the bytes of the score
    // file.
    std::vector<uint8_t> Converted(const std::string& midi)
    {
        // Stays in scope for both conversions below, since the function called there was bound by
        // it.
        CMidlaneLibrary library;
        const MidlaneConvertMIDToQNDFn convert = library.BindImport();
        // EXPECT with a return by hand, because the ASSERT macros of GoogleTest can only be used
        // in functions that return void.
        EXPECT_NE(convert, nullptr);
        if (!convert)
            return {};
        const std::string target = (m_out / "converted.qnd").string();
        // The default settings, not the stored ones. A caller that compares this file with a
        // loaded score has to pass the same defaults to LoadImportedScore.
        MidiImportOptions options = MidiImportSettings().Options();
        int r = convert(midi.c_str(), nullptr, nullptr, nullptr, 0, target.c_str(), nullptr, nullptr, &options,
                        nullptr, nullptr, 0);
        // Where the command would ask about the grid, this goes straight on to the second
        // conversion with the check switched off, so that files off the grid can be compared too.
        if (r == MIDLANE_GRID_MISMATCH) {
            options.checkGrid = 0;
            r = convert(midi.c_str(), nullptr, nullptr, nullptr, 0, target.c_str(), nullptr, nullptr, &options,
                        nullptr, nullptr, 0);
        }
        EXPECT_EQ(r, MIDLANE_SUCCESS) << midi;
        return ReadBytes(target);
    }

    // Owns the documents' template for the length of one test. Tests ask it how many documents are
    // open, to see whether an import created one.
    std::unique_ptr<CDocTemplate> m_template;
    BasicPageView m_view;
};

TEST_F(MidiImportCommand, FormatZeroFileBecomesANewScoreWithItsProgress)
{
    const std::string path = WriteMidi("piano.mid", PianoFile(96));
    // Has to stand before the import, which shows the sheet and returns only when it is closed.
    RunSheet(true);
    Score* score = ImportMidiFile(path, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(m_template->Owns(score));
    // Prints the first message if there was one; the inner check keeps the index off an empty
    // list, as the text is built only on failure but must still be valid then.
    EXPECT_TRUE(m_messages.Requests().empty()) << (MessageTexts().empty() ? "" : MessageTexts()[0]);

    EXPECT_TRUE(m_view.shown);
    EXPECT_EQ(m_view.caption, "MIDI Import");
    // The basic page, Dimensions, Score Format and the further options, in this order.
    EXPECT_EQ(m_view.pages, 4);
    EXPECT_EQ(m_view.source, path);
    EXPECT_EQ(m_view.shortest, 7);  // stored default: automatic
    EXPECT_TRUE(m_view.noteEnabled);
    EXPECT_EQ(m_view.barsText, "4");

    // One stave per channel, each named; no system justified (adjSys 0);
    // eight crotchets in four bars per system: two bars in one system.
    EXPECT_EQ(score->GetTemplate().GetCount(), 2);
    for (int i = 0; i < score->GetTemplate().GetCount(); ++i)
        EXPECT_FALSE(score->GetTemplate().GetTemplate(i)->m_strDescription.empty());
    ASSERT_GE(score->GetSystemCount(), 1);
    // The default settings ask for no justified systems, so the flag has to be off in all of them,
    // including the last.
    for (CSystem* system : score->GetSystems())
        EXPECT_EQ(system->GetFlags() & CSystem::FlagJustify, 0u);

    EXPECT_EQ(m_range, 3000);
    ASSERT_FALSE(m_positions.empty());
    // Equal neighbours are allowed: a position may be reported twice, but the bar must not go back
    // between the conversion and the layout.
    for (size_t i = 1; i < m_positions.size(); ++i)
        EXPECT_LE(m_positions[i - 1], m_positions[i]);
    EXPECT_EQ(m_positions.back(), 3000);
    // The conversion goes through a temporary file; neither success nor failure may leave one
    // behind.
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(MidiImportCommand, BarsPerSystemAndShortestNoteShowAndAreStoredBack)
{
    const std::string path = WriteMidi("piano.mid", PianoFile(96));
    struct Case {
        int stored;
        int index;
        const char* text;
        int systems;  // of the file's two bars
    };
    // The list shows 1 to 10 at the indices 0 to 9 and "everything in a system" last, at index 10,
    // stored as 0. Two bars need two systems only when one bar is allowed in each.
    for (const Case& c : {Case{0, 10, "everything in a system", 1}, Case{10, 9, "10", 1}, Case{1, 0, "1", 2}}) {
        WriteSettingInt("MIDI-Import", "barsPerSys", c.stored);
        // Written anew in each pass, because the pass before stored 2 from the changed combo box.
        WriteSettingInt("MIDI-Import", "minDuration", 7);
        bool noteAfterCrotchet = true;
        // The view was taken at index 7, before this change. So m_view.noteEnabled belongs to the
        // stored value and noteAfterCrotchet to index 2, which shows that the control follows the
        // selection while the sheet is open.
        RunSheet(true, [&](CDlgMidiImport& page, CPropertySheetX&) {
            page.GetDlgItemAs<QComboBox>(1601)->setCurrentIndex(2);
            noteAfterCrotchet = page.GetDlgItem(1861)->isEnabled();
        });
        Score* score = ImportMidiFile(path, nullptr);
        ASSERT_NE(score, nullptr) << c.stored;
        EXPECT_EQ(score->GetSystemCount(), c.systems) << c.stored;
        EXPECT_EQ(m_view.bars, c.index) << c.stored;
        EXPECT_EQ(m_view.barsText, c.text) << c.stored;
        EXPECT_TRUE(m_view.noteEnabled);
        EXPECT_FALSE(noteAfterCrotchet);
        EXPECT_EQ(ReadSettingInt("MIDI-Import", "barsPerSys", -1), c.stored) << c.stored;
        EXPECT_EQ(ReadSettingInt("MIDI-Import", "minDuration", -1), 2);
    }
    // The pages' own keys are written back as they were read.
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "normalLineDist", -1), 180);
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "beamMode", -1), 3);
    // Value to index and back over the whole range, with 0 going by way of index 10 and 10 by way
    // of index 9.
    for (int v = 0; v <= 10; ++v)
        EXPECT_EQ(BarsPerSystemValue(BarsPerSystemIndex(v)), v);
}

TEST_F(MidiImportCommand, CancelledSheetImportsNothing)
{
    const std::string path = WriteMidi("piano.mid", PianoFile(96));
    RunSheet(false);
    EXPECT_EQ(ImportMidiFile(path, nullptr), nullptr);
    EXPECT_TRUE(m_view.shown);
    EXPECT_TRUE(m_template->GetDocuments().empty());
    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_TRUE(TemporaryFiles().empty());
    // The default comes back, so the key was never written: a cancelled sheet stores no settings.
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "lyrics", -3), -3);
}

TEST_F(MidiImportCommand, WithoutTheLibraryOneMessageNoSheetNoTemporaryFile)
{
    CMidlaneLibrary::SetLibraryPathOverride((m_root / "nowhere" / "libmidlane.so").string());
    // No sheet is expected. Should one open after all, it is closed and m_view.shown is set, so
    // the test fails instead of waiting for an answer.
    RunSheet(false);
    EXPECT_EQ(ImportMidiFile(WriteMidi("piano.mid", PianoFile(96)), nullptr), nullptr);
    EXPECT_FALSE(m_view.shown);
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Midlane.DLL not found or damaged");
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(MidiImportCommand, ReimportReplacesTheLinkedScoreAndAFailureLeavesItAlone)
{
    Score* linked = m_template->OpenDocumentFile(nullptr);
    ASSERT_NE(linked, nullptr);
    // A path of its own, to see below that the import does not put the MIDI file's name in its
    // place.
    linked->SetPathName((m_out / "linked.qnd").string());
    const int systemsBefore = linked->GetSystemCount();
    ASSERT_EQ(linked->GetTemplate().GetCount(), 1);

    // Not a MIDI file: the stop box, the score as it was.
    const fs::path text = m_out / "text.mid";
    std::ofstream(text) << "This is a text file, not a MIDI file.";
    RunSheet(true);
    // The linked score is returned on failure as well, so the result does not tell whether the
    // import worked; the message and the untouched contents do. LoadImportedScore differs here and
    // returns null.
    EXPECT_EQ(ImportMidiFile(text.string(), linked), linked);
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].text, "Error in the MIDI file");
    EXPECT_EQ(m_messages.Requests()[0].caption, "MIDI Import");
    EXPECT_EQ(m_messages.Requests()[0].style & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(linked->GetSystemCount(), systemsBefore);
    EXPECT_EQ(linked->GetTemplate().GetCount(), 1);
    EXPECT_TRUE(TemporaryFiles().empty());

    // A real file: the contents are replaced, the document and path stay.
    SKIP_WITHOUT_CORPUS(CorpusFile("coconut_run2.mid"));
    // Without this the stop box from above would still be in the list and the check for no
    // messages would fail.
    m_messages.Clear();
    RunSheet(true);
    EXPECT_EQ(ImportMidiFile(CorpusFile("coconut_run2.mid"), linked), linked);
    EXPECT_TRUE(m_messages.Requests().empty());
    // The new score had one stave, so more than one shows that the contents came from the file.
    EXPECT_GT(linked->GetTemplate().GetCount(), 1);
    EXPECT_EQ(linked->GetPathName(), (m_out / "linked.qnd").string());
    // Still one document: the import filled the linked score and opened no second one.
    EXPECT_EQ(m_template->GetDocuments().size(), 1u);
    for (CSystem* system : linked->GetSystems())
        EXPECT_EQ(system->GetFlags() & CSystem::FlagJustify, 0u);
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(MidiImportCommand, AnImportedScoreCountsAsModifiedUntilItIsSaved)
{
    // A new score made by the import: closing it asks, so nothing is lost.
    RunSheet(true);
    Score* score = ImportMidiFile(WriteMidi("piano.mid", PianoFile(96)), nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->IsModified());
    // The answer has to be queued before the question comes. Cancel makes SaveAllModified report
    // false, which keeps the program from closing.
    m_messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(m_template->SaveAllModified());
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Save changes to " + score->GetTitle() + "?"}));
    const std::string saved = (m_out / "imported.qnd").string();
    // Saving clears the modified flag, which gives the re-imports below a known starting point.
    ASSERT_TRUE(score->DoSave(&saved));
    EXPECT_FALSE(score->IsModified());

    // A re-import into the saved score changes it again; one that fails
    // leaves it as it was.
    const fs::path text = m_out / "text.mid";
    std::ofstream(text) << "not a MIDI file";
    RunSheet(true);
    EXPECT_EQ(ImportMidiFile(text.string(), score), score);
    // The failed import must not even touch the flag, or closing would ask to save a score that
    // did not change.
    EXPECT_FALSE(score->IsModified());
    SKIP_WITHOUT_CORPUS(CorpusFile("coconut_run2.mid"));
    RunSheet(true);
    EXPECT_EQ(ImportMidiFile(CorpusFile("coconut_run2.mid"), score), score);
    EXPECT_TRUE(score->IsModified());
}

TEST_F(MidiImportCommand, GridQuestionYesConvertsAgainNoSaysNothingMore)
{
    // A 1/64 grid does not divide a division of 120.
    const std::string path = WriteMidi("d120.mid", PianoFile(120));
    // No comes first, while there is no document yet; each pass makes its own request list and its
    // own sheet answer.
    for (int answer : {IDNO, IDYES}) {
        m_messages.Clear();
        // A 1/64 is a sixteenth of a crotchet: 120 / 16 = 7.5 ticks, not a whole number, which
        // brings up the question. At a division of 96 it would be 6 ticks and nothing would be
        // asked.
        WriteSettingInt("MIDI-Import", "minDuration", 6);
        m_messages.QueueAnswer(answer);
        RunSheet(true);
        Score* score = ImportMidiFile(path, nullptr);
        ASSERT_GE(m_messages.Requests().size(), 1u);
        const MessageBoxRequest& q = m_messages.Requests()[0];
        EXPECT_EQ(q.style & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(q.style & MB_ICONMASK, MB_ICONQUESTION);
        // The second button, No, is the default, so pressing Enter does not accept wrong results.
        EXPECT_EQ(q.style & MB_DEFMASK, MB_DEFBUTTON2);
        EXPECT_NE(q.text.find("\"Shortest Note\" could lead to wrong results.\nIt is recommended"), std::string::npos);
        // Exactly one box for both answers: No is not followed by an error message, and the second
        // conversion after Yes does not ask again.
        EXPECT_EQ(m_messages.Requests().size(), 1u) << answer;
        if (answer == IDNO)
            EXPECT_EQ(score, nullptr);
        else
            EXPECT_NE(score, nullptr);
        EXPECT_TRUE(TemporaryFiles().empty());
    }
}

TEST_F(MidiImportCommand, MenuCommandAsksForTheFileAndRemembersItsFolder)
{
    SKIP_WITHOUT_CORPUS(CorpusFile("chemistry_lab.mid"));
    // One answer for the file dialog. The second call of the command below finds none left, which
    // counts as cancelled.
    m_fileAnswers.push_back(CorpusFile("chemistry_lab.mid"));
    RunSheet(true);
    OnFileMidiImport();
    ASSERT_EQ(m_fileRequests.size(), 1u);
    EXPECT_FALSE(m_fileRequests[0].saving);
    EXPECT_EQ(m_fileRequests[0].title, "MIDI Import (source file)");
    EXPECT_EQ(m_template->GetDocuments().size(), 1u);
    const std::string folder = testsupport::CorpusMidiDir().string();
    // The folder alone is remembered, without the file name.
    EXPECT_EQ(m_app.m_strMidiImportPath, folder);

    OnFileMidiImport();  // cancelled
    ASSERT_EQ(m_fileRequests.size(), 2u);
    // The cancelled dialog still shows where it opened: in the folder of the import before.
    EXPECT_EQ(m_fileRequests[1].folder, folder);
    EXPECT_EQ(m_template->GetDocuments().size(), 1u);
}

// Before any import the dialog opens in the user's documents folder: a
// file dialog without a folder would open where another dialog was last
// (the Models folder after File/New...).
TEST_F(MidiImportCommand, TheFirstImportStartsInTheDocumentsFolderAndLaterOnesInTheLastImports)
{
    OnFileMidiImport();  // cancelled
    ASSERT_EQ(m_fileRequests.size(), 1u);
    const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    // Where the documents folder does not exist, as on a bare test machine, the home folder is
    // expected instead.
    EXPECT_EQ(m_fileRequests[0].folder, fs::is_directory(documents) ? documents : QDir::homePath().toStdString());
    // Set directly, as a finished import would leave it; the dialog has to get it unchanged.
    m_app.m_strMidiImportPath = "/music/imported";
    OnFileMidiImport();
    ASSERT_EQ(m_fileRequests.size(), 2u);
    EXPECT_EQ(m_fileRequests[1].folder, "/music/imported");
}

TEST_F(MidiImportCommand, EveryCorpusFileImportsAndExportsAgain)
{
    SKIP_WITHOUT_CORPUS(testsupport::CorpusMidiDir());
    for (const auto& entry : fs::directory_iterator(testsupport::CorpusMidiDir())) {
        if (entry.path().extension() != ".mid")
            continue;
        const std::string name = entry.path().filename().string();
        // Cleared for each file, so that a message is charged to the file that caused it.
        m_messages.Clear();
        RunSheet(true);
        Score* score = ImportMidiFile(entry.path().string(), nullptr);
        ASSERT_NE(score, nullptr) << name;
        EXPECT_TRUE(m_messages.Requests().empty()) << name;

        const fs::path target = m_out / (name + ".again.mid");
        // Arranged after the import is through, since this hook answers the export dialog and
        // RunSheet's answered the option sheet.
        WhenModal([](QWidget* w) {
            if (auto* d = dynamic_cast<CMidiExportDialog*>(w))
                d->accept();
        });
        EXPECT_TRUE(ExportMidiFile(*score, target.string())) << name;
        const SmfSummary midi = ReadSmf(ReadBytes(target));
        ASSERT_TRUE(midi.ok) << name;
        // One track for each stave and one more: a score of two staves gives three tracks.
        EXPECT_EQ(int(midi.noteOns.size()), score->GetTemplate().GetCount() + 1) << name;
        int notes = 0;
        for (int n : midi.noteOns)
            notes += n;
        EXPECT_GT(notes, 0) << name;
        // Every system fits the printable width, or holds one bar alone.
        for (int n = 0; n < score->GetSystemCount(); ++n) {
            const CSystem* system = score->GetSystem(n);
            // A single bar may be wider than the line because it cannot be broken; with two or
            // more bars the system could have been split.
            if (system->GetBarCount() > 1)
                EXPECT_LE(system->GetMusicEnd(), system->GetAvailableWidth()) << name << " system " << n;
        }
    }
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(MidiImportCommand, ThirteenTracksAndABarOfHemidemisemiquaversStayOnThePaper)
{
    // The 1/64 grid, fine enough for the shortest notes of the fast bar: 6 ticks at a division of
    // 96.
    WriteSettingInt("MIDI-Import", "minDuration", 6);
    RunSheet(true);
    Score* score = ImportMidiFile(WriteMidi("thirteen.mid", ManyTracks(13)), nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(m_messages.Requests().empty()) << (MessageTexts().empty() ? "" : MessageTexts()[0]);
    // Thirteen and not fourteen: the conductor track has no notes and gets no stave.
    ASSERT_EQ(score->GetTemplate().GetCount(), 13);
    const int height = score->GetPageContentHeight();
    bool tight = false;
    for (int n = 0; n < score->GetSystemCount(); ++n) {
        const CSystem* system = score->GetSystem(n);
        // Across: within the width; the bar too wide for any line alone,
        // at the tightest spacing.
        if (system->GetMusicEnd() > system->GetAvailableWidth()) {
            // Only a bar that stands alone may go beyond the width, since moving bars to another
            // system cannot help it.
            EXPECT_EQ(system->GetBarCount(), 1) << n;
            // Works on a copy, owned here, because formatting and spacing change the system and
            // the score's own one is still being checked.
            std::unique_ptr<CSystem> copy(system->Clone());
            // Set before Format, so that the copy is spaced without being stretched or squeezed to
            // the line.
            copy->SetFlags(copy->GetFlags() | CSystem::FlagNaturalSpacing);
            copy->Format();
            int first = -1, tightest = 0;
            // Fills in the tightest width, which is then compared with the line width the import
            // gave the system. Equal values mean that the import squeezed the bar as far as it
            // goes.
            copy->SpaceHorizontally(first, tightest, 12);
            EXPECT_EQ(system->GetLineWidth(), tightest) << n;
            tight = true;
        }
        // Down: the system with its ink within the page's height, and on
        // its page above the bottom margin.
        const SystemReach reach = PageLayout::ReachOfSystem(*system);
        // The ink above and below counts as well as the staves, because high or low notes reach
        // beyond the system's own height.
        EXPECT_LE(system->GetHeight() + reach.above + reach.below, height) << n;
        // The first check is about the system's size, this one about its place: a system that is
        // small enough could still start too far down the page.
        EXPECT_LE(system->GetYOffset() + system->GetHeight() + reach.below, height) << n;
    }
    // The fast bar was too wide for the line, or spaced within it.
    if (!tight)
        for (const CSystem* system : score->GetSystems())
            EXPECT_LE(system->GetMusicEnd(), system->GetAvailableWidth());
}

TEST_F(MidiImportCommand, StavesAloneTallerThanThePageAreSaidSo)
{
    // Forty tracks: their staves alone take more than a page.
    RunSheet(true);
    Score* score = ImportMidiFile(WriteMidi("forty.mid", ManyTracks(40)), nullptr);
    ASSERT_NE(score, nullptr);
    // The import succeeds and says so once; the comparison with a list of one text also rules out
    // a second message.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{LoadString(IDS_STAVES_TALLER_THAN_PAGE)});
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].caption, "MIDI Import");
    EXPECT_EQ(m_messages.Requests()[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    // No stave room is left in systems taller than the page.
    for (const CSystem* system : score->GetSystems())
        for (int s = 0; s < system->GetStaffCount(); ++s)
            EXPECT_EQ(system->GetStaff(s)->GetInkRoom(), 0);
}

TEST_F(MidiImportCommand, TheBarMovesWhileTheSystemsAreLaidOut)
{
    // The positions shown once the score's window is there: the layout's.
    std::vector<int> layout;
    // SetObserver hands back the observer it replaces. Putting in an empty one first is the way to
    // get hold of the fixture's recorder.
    const CMidiProgressSink::Observer recording = CMidiProgressSink::SetObserver({});
    CMidiProgressSink::SetObserver([&](int position, int range) {
        // Passes every position on, so the fixture's own record stays complete while this one is
        // in between.
        recording(position, range);
        // Until the import has a document the positions belong to the conversion and are left out.
        if (!m_template->GetDocuments().empty())
            layout.push_back(position);
    });
    RunSheet(true);
    Score* score = ImportMidiFile(WriteMidi("long.mid", LongTune(120)), nullptr);
    // Put back before the first ASSERT. The observer in use refers to locals of this test, and an
    // ASSERT that fails leaves the function at once, with the observer still set.
    CMidiProgressSink::SetObserver(recording);
    ASSERT_NE(score, nullptr);
    ASSERT_GE(score->GetSystemCount(), 10);
    // On through the layout, from below the end up to it, a step at least
    // for every few systems.
    ASSERT_FALSE(layout.empty());
    EXPECT_EQ(layout.back(), 3000);
    EXPECT_LT(layout.front(), 3000);
    for (size_t i = 1; i < layout.size(); ++i)
        EXPECT_LE(layout[i - 1], layout[i]);
    const std::set<int> distinct(layout.begin(), layout.end());
    // Counts different positions, as repeated ones would not move the bar. With 40 systems at
    // least 10 steps are needed.
    EXPECT_GE(int(distinct.size()), score->GetSystemCount() / 4);
}

TEST_F(MidiImportCommand, TheLayoutOfAnImportNeverChangesTheMusic)
{
    // The import's own layout (systems filled, stave room, pages) against
    // the score file as the conversion wrote it: the same notes and rests
    // at the same times, the same bars.
    std::vector<std::string> files = {WriteMidi("thirteen.mid", ManyTracks(13)),
                                      WriteMidi("long.mid", LongTune(60))};
    if (fs::is_directory(testsupport::CorpusMidiDir()))
        for (const auto& entry : fs::directory_iterator(testsupport::CorpusMidiDir()))
            if (entry.path().extension() == ".mid")
                files.push_back(entry.path().string());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = Converted(file);
        ASSERT_FALSE(bytes.empty());
        Score written;
        // The archive reads through a span and holds no copy, so bytes has to outlive it.
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        // Only reads the file, without the layout the import does afterwards; this is the side of
        // the comparison the conversion wrote.
        written.Serialize(ar);
        m_messages.Clear();
        Score laidOut;
        // Loads into a score on the stack as if it were the linked one, so no document is created.
        // The default settings match those Converted used.
        ASSERT_EQ(LoadImportedScore(bytes, &laidOut, MidiImportSettings(), nullptr), &laidOut);
        // Guards the comparison below: if the systems had stayed as they were, equal music would
        // prove nothing about the layout.
        EXPECT_NE(laidOut.GetSystemCount(), written.GetSystemCount()) << "the layout changed the systems";
        const ScoreMusic before = MusicOf(written), after = MusicOf(laidOut);
        EXPECT_EQ(after.items, before.items);
        EXPECT_EQ(after.bars, before.bars);
    }
}

TEST_F(MidiImportCommand, NotesOnTheGridComeBackAtTheirTimesThroughTheExport)
{
    // Crotchets at a division of 96 on a crotchet grid: the export's 240
    // ticks per crotchet put note i at 240 i.
    const std::string path = WriteMidi("piano.mid", PianoFile(96));
    // Index 2 is the crotchet, so every note of the file lies exactly on the grid and nothing is
    // rounded.
    WriteSettingInt("MIDI-Import", "minDuration", 2);
    RunSheet(true);
    Score* score = ImportMidiFile(path, nullptr);
    ASSERT_NE(score, nullptr);
    const fs::path target = m_out / "again.mid";
    WhenModal([](QWidget* w) {
        if (auto* d = dynamic_cast<CMidiExportDialog*>(w))
            d->accept();
    });
    ASSERT_TRUE(ExportMidiFile(*score, target.string()));
    const SmfSummary midi = ReadSmf(ReadBytes(target));
    ASSERT_TRUE(midi.ok);
    EXPECT_EQ(midi.division, 240);
    std::vector<std::pair<uint64_t, int>> got, expected;
    // The tracks are put together because only times and pitches matter here, not which stave a
    // note was written to.
    for (const auto& track : midi.notes)
        got.insert(got.end(), track.begin(), track.end());
    for (int i = 0; i < 8; ++i) {
        // Note 3 stood at 3 * 96 = 288 ticks in the source and is expected at 3 * 240 = 720 after
        // the export.
        expected.emplace_back(uint64_t(240 * i), 60 + i);
        expected.emplace_back(uint64_t(240 * i), 48);
    }
    // Both lists are sorted by time and then pitch, so the order of the tracks has no effect: at
    // time 0 comes 48, then 60.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

TEST_F(MidiImportCommand, LayoutSettingsAreAppliedAfterTheLoad)
{
    const std::string path = WriteMidi("piano.mid", PianoFile(96));
    // On first and off second, so that the second pass shows the settings being taken back and not
    // just left at a default.
    for (int on : {1, 0}) {
        WriteSettingInt("MIDI-Import", "landscape", on);
        WriteSettingInt("MIDI-Import", "redundantKeys", on);
        WriteSettingInt("MIDI-Import", "doubleNote", on);
        // Starts at the first page, so that the index read at the end can only come from the page
        // change in this pass.
        WriteCardIndex("MIDI-Import", 0);
        // Starts as the opposite of what is expected; if the callback does not run, the check
        // below fails.
        bool landscapeShown = !on;
        int furtherIndex = -1;
        RunSheet(true, [&](CDlgMidiImport&, CPropertySheetX& sheet) {
            // The further options are the last page.
            furtherIndex = sheet.GetPageCount() - 1;
            // The page is made the active one before its check box is read, and it stays so when
            // the sheet is accepted, which is what the tab memory has to record.
            sheet.SetActivePage(furtherIndex);
            auto* further = dynamic_cast<CDlgPageMidiImportOptions*>(sheet.GetPage(furtherIndex));
            landscapeShown = further && further->GetDlgItemAs<QCheckBox>(1701)->isChecked();
        });
        Score* score = ImportMidiFile(path, nullptr);
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(landscapeShown, on != 0);
        EXPECT_EQ(score->IsLandscape(), on != 0);
        // Spacing leaves room for accidentals and dots, as in a new score.
        EXPECT_TRUE(score->MoveNotesForGraphics());
        EXPECT_EQ(score->GetTemplate().m_bRedundantKeys, on != 0);
        EXPECT_EQ(score->GetTemplate().m_bModernDouble, on != 0);
        // The page last shown is remembered for the next sheet.
        EXPECT_EQ(ReadCardIndex("MIDI-Import"), furtherIndex);
    }
    // The printer source outlives the test, so the landscape setting is taken back for the tests
    // that follow.
    GetSystemPrinterSource().SetLandscape(false);
}

TEST_F(MidiImportCommand, TheDimensionsPageComesSecondAndItsValuesReachTheImport)
{
    const std::string path = WriteMidi("piano.mid", PianoFile(96));
    WriteSettingInt("MIDI-Import", "normalLineDist", 180);
    WriteSettingInt("MIDI-Import", "topDist", 4);
    std::string shownGap;
    // Both start as true although false is expected, so the checks fail if the callback was never
    // run.
    bool groupShown = true, smallShown = true;
    RunSheet(true, [&](CDlgMidiImport&, CPropertySheetX& sheet) {
        sheet.SetActivePage(1);
        auto* dimensions = dynamic_cast<CDlgPageDist*>(sheet.GetPage(1));
        // Inside the callback a failed ASSERT leaves only the callback; RunSheet then still closes
        // the sheet.
        ASSERT_NE(dimensions, nullptr);
        shownGap = dimensions->GetDlgItemText(1305);
        // Asks whether the control would show within its page, whatever the state of the windows
        // around it. The two controls are hidden when the page is used for the import.
        groupShown = dimensions->GetDlgItem(1307)->isVisibleTo(dimensions);
        smallShown = dimensions->GetDlgItem(1701)->isVisibleTo(dimensions);
        // The settings keep hundredths of a millimetre: 180 is shown as 1.8 mm, and 2,30 mm is
        // stored as 230. The entry uses a comma on purpose, as both decimal signs have to be read.
        dimensions->SetDlgItemText(1305, "2,30 mm");
        dimensions->SetDlgItemText(1303, "6");
    });
    Score* score = ImportMidiFile(path, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(shownGap, "1.8 mm");
    EXPECT_FALSE(groupShown);
    EXPECT_FALSE(smallShown);
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "normalLineDist", -1), 230);
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "topDist", -1), 6);
    // Reads the settings afresh and turns them into the options for the conversion, so the value
    // is followed one step beyond the store.
    EXPECT_EQ(MidiImportSettings::Read().Options().normalLineDist, 230);
}

TEST_F(MidiImportCommand, ScoreFormatPageShowsTheStoredChoicesAndKeepsTheNewOnes)
{
    const std::string path = WriteMidi("piano.mid", PianoFile(96));
    WriteSettingInt("MIDI-Import", "sysSep", 0);
    WriteSettingInt("MIDI-Import", "redundantKeys", 1);
    WriteSettingInt("MIDI-Import", "doubleNote", 0);
    WriteSettingInt("MIDI-Import", "pageAdjust", 2);
    WriteCardIndex("MIDI-Import", 0);
    std::string title;
    bool shownAsStored = false;
    RunSheet(true, [&](CDlgMidiImport&, CPropertySheetX& sheet) {
        // After the basic page and Dimensions, before the further options.
        auto* page = dynamic_cast<CDlgScore*>(sheet.GetPage(2));
        ASSERT_NE(page, nullptr);
        sheet.SetActivePage(2);
        title = sheet.GetTabControl()->tabText(2).toStdString();
        // Each control against its stored value: 1703 is off for sysSep 0, 1701 on for
        // redundantKeys 1, 1401 chosen for doubleNote 0 and 1405 for pageAdjust 2.
        shownAsStored = !page->GetDlgItemAs<QCheckBox>(1703)->isChecked()
                        && page->GetDlgItemAs<QCheckBox>(1701)->isChecked()
                        && page->GetDlgItemAs<QRadioButton>(1401)->isChecked()
                        && page->GetDlgItemAs<QRadioButton>(1405)->isChecked();
        // Each click changes one of the four settings, so that every stored value below differs
        // from the one written at the start: 1, 0, 1 and 1 in place of 0, 1, 0 and 2.
        page->GetDlgItemAs<QCheckBox>(1703)->click();
        page->GetDlgItemAs<QCheckBox>(1701)->click();
        page->GetDlgItemAs<QRadioButton>(1402)->click();
        page->GetDlgItemAs<QRadioButton>(1404)->click();
    });
    Score* score = ImportMidiFile(path, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(title, "Score Format");
    EXPECT_TRUE(shownAsStored);
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "sysSep", -1), 1);
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "redundantKeys", -1), 0);
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "doubleNote", -1), 1);
    EXPECT_EQ(ReadSettingInt("MIDI-Import", "pageAdjust", -1), 1);
    // The same changes in the score itself, which shows that the import used the new choices and
    // not those read before the sheet opened.
    EXPECT_FALSE(score->GetTemplate().m_bRedundantKeys);
    EXPECT_TRUE(score->GetTemplate().m_bModernDouble);
    GetSystemPrinterSource().SetLandscape(false);
}

TEST_F(MidiImportCommand, SheetOpensAtTheRememberedPage)
{
    WriteCardIndex("MIDI-Import", 1);
    int active = -1;
    // Its own callback in place of RunSheet, because the active page has to be read before the
    // sheet is closed.
    WhenModal([&](QWidget* w) {
        if (auto* sheet = dynamic_cast<CPropertySheetX*>(w)) {
            active = sheet->GetActiveIndex();
            sheet->reject();
        }
    });
    EXPECT_EQ(ImportMidiFile(WriteMidi("piano.mid", PianoFile(96)), nullptr), nullptr);
    EXPECT_EQ(active, 1);
}

TEST_F(MidiImportCommand, AScoreFileTheProgramCannotReadLeavesTheLinkedScoreAlone)
{
    Score* linked = m_template->OpenDocumentFile(nullptr);
    ASSERT_NE(linked, nullptr);
    // A mark to tell the two scores apart: "mine" has to survive each failed load and give way to
    // "theirs" in the good one.
    linked->m_strAuthor = "mine";
    // A complete score file of two staves, and the same cut short.
    Score other;
    ASSERT_TRUE(other.OnNewDocument());
    other.m_strAuthor = "theirs";
    CArchive ar = CArchive::ForWriting();
    other.Serialize(ar);
    std::vector<uint8_t> whole = ar.TakeData();
    // Cut in the middle, so that reading starts well and fails on the way, when part of the score
    // has already been read.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(whole.size() / 2));
    std::vector<uint8_t> garbage = {'q', 'n', 'd', '3', '-', 'v', ':', 'a'};
    garbage.insert(garbage.end(), 64, 0xEE);

    MidiImportSettings settings;
    // The cast adds const to the second pointer, as both entries of the list need the same type.
    for (const std::vector<uint8_t>* bad : {&cut, static_cast<const std::vector<uint8_t>*>(&garbage)}) {
        m_messages.Clear();
        EXPECT_EQ(LoadImportedScore(*bad, linked, settings, nullptr), nullptr);
        // The same without a linked score: the count below shows that no half-read document stays
        // open.
        EXPECT_EQ(LoadImportedScore(*bad, nullptr, settings, nullptr), nullptr);
        // Two calls, two messages: each failure is reported once.
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Error reading the file", "Error reading the file"}));
        EXPECT_EQ(linked->m_strAuthor, "mine");
        EXPECT_EQ(m_template->GetDocuments().size(), 1u);
    }
    m_messages.Clear();
    EXPECT_EQ(LoadImportedScore(whole, linked, settings, nullptr), linked);
    EXPECT_EQ(linked->m_strAuthor, "theirs");
    EXPECT_TRUE(m_messages.Requests().empty());

    // An empty file: a new score as the template made it, with the layout
    // settings still applied.
    settings.redundantKeys = 1;
    // Empty data is not an error, unlike data that is cut short: the new document is kept and null
    // is not returned.
    Score* fresh = LoadImportedScore({}, nullptr, settings, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(m_template->GetDocuments().size(), 2u);
    EXPECT_EQ(fresh->GetSystemCount(), 1);
    EXPECT_TRUE(fresh->GetTemplate().m_bRedundantKeys);
}

TEST(MidiCommandRegistration, ExportNeedsADocumentImportNeedsNone)
{
    CCmdTarget app, view;
    RegisterMidiImportCommand(app);
    EXPECT_NE(app.FindHandler(ID_FILE_MIDI_IMPORT), nullptr);
    // The registration gets a function and not a document, and the lambda refers to this variable.
    // Setting it later is enough to change what the update handler finds, without registering
    // again.
    Score* document = nullptr;
    RegisterMidiExportCommand(view, [&] { return document; });
    ASSERT_NE(view.FindHandler(ID_FILE_EXPORT_MIDI), nullptr);
    const CCmdTarget::UpdateHandler* update = view.FindUpdateHandler(ID_FILE_EXPORT_MIDI);
    ASSERT_NE(update, nullptr);
    // The command is disabled while the function returns null.
    CCmdUI without(ID_FILE_EXPORT_MIDI);
    (*update)(without);
    EXPECT_FALSE(without.m_bEnabled);
    Score score;
    document = &score;
    // A fresh object for the second question, so that the enabled state cannot be left over from
    // the first.
    CCmdUI with(ID_FILE_EXPORT_MIDI);
    (*update)(with);
    EXPECT_TRUE(with.m_bEnabled);
}

TEST(MidiImportResults, MessagesByResult)
{
    // 6, 10 and 0 share the general text. 0 is in the list although it is no failure with a text
    // of its own, so that the function has a defined answer for it too.
    const std::pair<int, std::string> results[] = {
        {2, "Source file cannot be opened"}, {3, "Error in the MIDI file"}, {4, "Error in the target file"},
        {5, "Error saving"},                 {6, "Unknown error"},          {7, "Error reading the file"},
        {8, "Error writing the file"},       {10, "Unknown error"},         {0, "Unknown error"},
    };
    for (const auto& [result, text] : results)
        EXPECT_EQ(LoadString(ImportResultMessage(result)), text) << result;
}

}  // namespace
