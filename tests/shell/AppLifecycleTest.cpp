// The program's start-up variants, file commands and idle refresh, run with
// the real main frame on the offscreen platform, each in its own settings
// world.
#include "RemotePeers.h"
#include "SettingsEnvironment.h"

#include "dialogs/bars/ToolBarEx.h"
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/PlainTextObject.h"
#include "graphics/TransposingObject.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/signs/Clef.h"
#include "platform/archive/Archive.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/startup/ProgramApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/files/FileDialog.h"
#include "shell/files/RecentFileList.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/MainFrame.h"
#include "shell/sequencer/Sequencer.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/DesktopIntegration.h"
#include "shell/startup/Options.h"
#include "shell/startup/ProgramFolders.h"
#include "shell/startup/RemoteControl.h"
#include "views/score/ScoreView.h"

#include <QAction>
#include <QCoreApplication>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Whole program objects are started, used and ended here, and the tests then look at the windows,
// documents, messages, settings and files that result. The fixture gives each test an application
// object that has not been started; the test calls InitInstance with the command line it wants,
// and often ExitInstance itself, because that is where settings are written back. A restart is a
// new application object on the same settings. Dialogs are answered by hooks or queued answers,
// which have to be in place before the command that asks.
class AppLifecycle : public SettingsEnvironment {
protected:
    // The base comes up first here and goes down last in TearDown, so the application object lives
    // wholly inside the test's settings world. The folder override and the sound switch are set
    // before the object is made. The first-child mark outlives a test and has to be set again.
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        // The program folder with its settings file and font; read only.
        SetProgramFolderOverride(MELVORA_PROGRAM_DIR);
        setenv("MELVORA_NO_SOUND", "1", 1);
        m_app = std::make_unique<CProgramApp>();
        CChildFrame::ResetFirstChild(true);
    }
    // The exit runs only if a shell is still there, as some tests never start one and others have
    // ended theirs. The hooks outlive the test body while their lambdas refer to its local
    // variables, so they are taken away before another test can reach them.
    void TearDown() override
    {
        if (GetAppShell())
            m_app->ExitInstance();
        SetFileDialogHook(nullptr);
        SetIdleClockForTests(nullptr);
        m_app.reset();
        unsetenv("MELVORA_NO_SOUND");
        SettingsEnvironment::TearDown();
    }
    // The name may contain a subfolder, which the caller has to make first. A failed write is
    // reported by EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a
    // value.
    std::string ScoreFile(const std::string& name)
    {
        const std::string path = (m_root / name).string();
        EXPECT_TRUE(WriteNewScoreFile(path));
        return path;
    }
    // Texts come in the order they were shown. Tests compare the whole list, so a message too many
    // fails as surely as a missing one; m_messages.Clear() starts a new count.
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : m_messages.Requests())
            texts.push_back(r.text);
        return texts;
    }
    size_t DocumentCount() const { return m_app->m_pScoreTemplate->GetDocuments().size(); }

    std::unique_ptr<CProgramApp> m_app;
};

}  // namespace

TEST_F(AppLifecycle, NewStartOpensOneUntitledScoreAndNamesNeverRepeat)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    CMainFrame* frame = GetAppShell()->frame.get();
    ASSERT_NE(frame, nullptr);
    // File/New without any standard model still opens a window.
    ASSERT_EQ(DocumentCount(), 1u);
    Score* first = m_app->m_pScoreTemplate->GetDocuments()[0];
    EXPECT_EQ(first->GetTitle(), "Score 1");
    EXPECT_EQ(frame->ChildFrames().size(), 1u);
    EXPECT_NE(dynamic_cast<ScoreView*>(frame->FindActiveView()), nullptr);
    m_app->OnFileNew();
    EXPECT_EQ(m_app->m_pScoreTemplate->GetDocuments().back()->GetTitle(), "Score 2");
    // Closing a window deletes its document; its number is not given again.
    EXPECT_TRUE(frame->ChildFrames().back()->close());
    // Work that the close has put in the event queue runs before the windows and documents are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(frame->ChildFrames().size(), 1u);
    m_app->OnFileNew();
    // One document is open at this point, so a number taken from the count of open documents would
    // give Score 2 a second time.
    EXPECT_EQ(m_app->m_pScoreTemplate->GetDocuments().back()->GetTitle(), "Score 3");
    // The start-up made the user's folders and models.
    for (const char* f : {"Gallery", "Sound map", "Backup copies", "Models/Empty score.qnd", "Models/standard.qnd"})
        EXPECT_TRUE(fs::exists(m_data / "Melvora" / f)) << f;
    // The empty model is a file of zero bytes, which File/New... must accept although there is no
    // score in it to read.
    EXPECT_EQ(fs::file_size(m_data / "Melvora" / "Models" / "Empty score.qnd"), 0u);
    EXPECT_EQ(ReadSettingString("4.0", "ExePath", "").empty(), false);
    EXPECT_TRUE(MessageTexts().empty());
}

// The score a user starts from is justified, as the shipped models are, so
// that typed lines reach the right margin: the first window of the first
// start, the standard model that start writes, and each File/New after it.
TEST_F(AppLifecycle, TheStartUpScoreIsJustifiedLikeTheShippedModels)
{
    const auto allJustified = [](const Score& score) {
        // Starting from the system count makes a score without systems fail; the loop alone would
        // pass it.
        bool all = score.GetSystemCount() > 0;
        for (const CSystem* system : score.GetSystems())
            all = all && (system->GetFlags() & CSystem::FlagJustify);
        return all;
    };
    // Reads the file straight into a score with no application involved, so what counts is what
    // was stored, not what a window did to it afterwards.
    const auto fromFile = [&](const fs::path& path) {
        Score score;
        CArchive ar = CArchive::OpenFileForReading(path.string());
        score.Serialize(ar);
        return allJustified(score);
    };
    // The shipped model is checked before the start, as the yardstick that the scores made below
    // are held to.
    EXPECT_TRUE(fromFile(fs::path(MELVORA_PROGRAM_DIR) / "Models" / "Piano.qnd"));
    ASSERT_TRUE(m_app->InitInstance({}));
    ASSERT_EQ(DocumentCount(), 1u);
    EXPECT_TRUE(allJustified(*m_app->m_pScoreTemplate->GetDocuments()[0]));
    EXPECT_TRUE(fromFile(m_data / "Melvora" / "Models" / "standard.qnd"));
    m_app->OnFileNew();
    EXPECT_TRUE(allJustified(*m_app->m_pScoreTemplate->GetDocuments().back()));
    // Justifying the new score must not count as a change, or closing it untouched would ask to
    // save it.
    EXPECT_FALSE(m_app->m_pScoreTemplate->GetDocuments().back()->IsModified());
}

TEST_F(AppLifecycle, PrintRunLeavesWindowNoteInputAndSoundSettingsAlone)
{
    const std::string file = ScoreFile("print.qnd");
    // The window settings get values of their own before the run, so that a print run writing its
    // window state back would show up as a difference.
    WriteSettingInt("MainWnd", "Maximized", 0);
    WriteSettingInt("MainWnd", "Left", 11);
    WriteSettingInt("MainWnd", "Right", 611);
    const std::string before = ReadFile(Profile());
    // False means there is no event loop to enter: the printing is over when InitInstance returns.
    // The frame has been made all the same, but stays hidden.
    EXPECT_FALSE(m_app->InitInstance({"/p", file}));
    EXPECT_FALSE(GetAppShell()->frame->isVisible());
    // Ended by hand and not left to TearDown, because the settings have to be read after the exit
    // has had its chance to write them.
    m_app->ExitInstance();
    EXPECT_EQ(ReadSettingInt("MainWnd", "Maximized", -1), 0);
    EXPECT_EQ(ReadSettingInt("MainWnd", "Left", -1), 11);
    EXPECT_EQ(ReadSettingInt("MainWnd", "Right", -1), 611);
    // Groups read only after the shell command were never read: not written.
    EXPECT_EQ(ReadSettingString("NoteInput", "Pitch", "absent"), "absent");
    EXPECT_EQ(ReadSettingString("Sound", "MainVol", "absent"), "absent");
    EXPECT_EQ(ReadSettingString("General", "AutoRefresh", "absent"), "absent");
    (void)before;
}

TEST_F(AppLifecycle, PrintOfAMissingFileStillEnds)
{
    // A print run has no user at a window to carry on with, so a missing file must still lead to
    // false and not to an ordinary start.
    EXPECT_FALSE(m_app->InitInstance({"/p", (m_root / "nothing.qnd").string()}));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"File not found!", "Invalid file format!"}));
}

TEST_F(AppLifecycle, UnregisterRemovesEntriesAndWritesNothingBack)
{
    // Desktop entries and a settings file are made first, so that their absence at the end shows a
    // removal and not that they never existed.
    RegisterDesktopFiles("/opt/melvora");
    WriteSettingInt("General", "Undo", 7);
    EXPECT_FALSE(m_app->InitInstance({"/Unregister"}));
    EXPECT_TRUE(m_app->IsQuietStart());
    // The exit is the step that could bring the settings file back, so the checks on the disk come
    // after it.
    m_app->ExitInstance();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "System registry entries have been removed and the INI file (if any) was deleted."}));
    EXPECT_FALSE(fs::exists(Profile()));
    EXPECT_FALSE(fs::exists(DesktopFilePaths().desktopFile));
    EXPECT_FALSE(fs::exists(DesktopFilePaths().mimeFile));
}

TEST_F(AppLifecycle, ExitWritesBackEveryGroupOfAFullStart)
{
    // The sign holds the switch and the size holds the interval in tenths of a second: -20 is off
    // with 20 remembered. Switched on, the same interval is written back as plain 20.
    WriteSettingInt("General", "AutoRefresh", -20);
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_FALSE(m_app->m_bAutoRefresh);
    EXPECT_EQ(m_app->m_nAutoRefresh, 20);
    m_app->m_bAutoRefresh = true;
    m_app->ExitInstance();
    EXPECT_EQ(ReadSettingInt("General", "AutoRefresh", 0), 20);
    // These two groups are the ones a print run leaves absent; after a full start they must be
    // there.
    EXPECT_NE(ReadSettingString("Sound", "MainVol", "absent"), "absent");
    EXPECT_NE(ReadSettingString("NoteInput", "Pitch", "absent"), "absent");
    EXPECT_EQ(ReadSettingString("", "Current Version", ""), "4.0");
}

TEST_F(AppLifecycle, OpeningFilesChecksTheKindFirst)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    const std::string text = (m_root / "notes.txt").string();
    // The file exists but is no score, so one message comes. For the missing file below, the
    // message that it was not found comes before the same one.
    WriteFile(text, "not a score");
    m_messages.Clear();
    EXPECT_EQ(m_app->OpenDocumentFile(text), nullptr);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid file format!"}));
    m_messages.Clear();
    EXPECT_EQ(m_app->OpenDocumentFile((m_root / "gone.qnd").string()), nullptr);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"File not found!", "Invalid file format!"}));

    const std::string file = ScoreFile("a.qnd");
    CDocument* doc = m_app->OpenDocumentFile(file);
    ASSERT_NE(doc, nullptr);
    // The title is the file name without folder and extension.
    EXPECT_EQ(doc->GetTitle(), "a");
    const size_t frames = GetAppShell()->frame->ChildFrames().size();
    // The same file again (by another spelling of its path) is the same document.
    EXPECT_EQ(m_app->OpenDocumentFile((m_root / "." / "a.qnd").string()), doc);
    EXPECT_EQ(GetAppShell()->frame->ChildFrames().size(), frames);
    // The list keeps the canonical path with the newest file first, so the second spelling must
    // not change what stands at the top.
    EXPECT_EQ(GetAppShell()->recentFiles[0], CanonicalDocumentPath(file));
    // Dropped files take the same road.
    m_messages.Clear();
    // Calls the frame's drop handler directly, with the path a drop would bring.
    GetAppShell()->frame->m_onDropFile(text);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid file format!"}));

    // A pipe named as a score, on every road: refused at once, where a
    // reader would wait in open() for a writer that never comes.
    const std::string pipe = (m_root / "pipe.qnd").string();
    // The pipe exists and has the right extension, so neither a test for existence nor one of the
    // name would turn it away. The check has to look at the type of the file before opening it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The same answer serves both commands that ask for a file, File/Open and File/New... in the
    // table below.
    SetFileDialogHook([&](const CFileDialogRequest&) -> std::optional<std::string> { return pipe; });
    const size_t documents = m_app->m_pScoreTemplate->GetDocuments().size();
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"open", [&] { EXPECT_EQ(m_app->OpenDocumentFile(pipe), nullptr); }},
        {"File/Open", [&] { m_app->OnFileOpen(); }},
        {"File/New...", [&] { m_app->OnFileNewFromModel(); }},
        {"drop", [&] { GetAppShell()->frame->m_onDropFile(pipe); }},
    };
    for (const auto& [road, run] : roads) {
        SCOPED_TRACE(road);
        // Cleared on every round, so the one expected message must come from this road and not
        // from the one before.
        m_messages.Clear();
        run();
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid file format!"}));
        EXPECT_EQ(m_app->m_pScoreTemplate->GetDocuments().size(), documents);
    }
    SetFileDialogHook(nullptr);
}

TEST_F(AppLifecycle, FileOpenRemembersItsFolderAcrossARestart)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    // The folder is made before ScoreFile writes into it.
    fs::create_directories(m_root / "scores");
    const std::string file = ScoreFile("scores/a.qnd");
    std::vector<std::string> folders;
    SetFileDialogHook([&](const CFileDialogRequest& r) -> std::optional<std::string> {
        // Notes the folder each dialog is told to begin in. The reply lies in the scores folder,
        // which the second start should then offer.
        folders.push_back(r.folder);
        EXPECT_EQ(r.filter, "Melvora file (*.qnd)|*.qnd|All files (*.*)|*.*||");
        return file;
    });
    m_app->OnFileOpen();
    // The exit and the new application object leave the settings as the only way for the folder to
    // get from the first dialog to the second.
    m_app->ExitInstance();
    m_app = std::make_unique<CProgramApp>();
    ASSERT_TRUE(m_app->InitInstance({}));
    m_app->OnFileOpen();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1], (m_root / "scores").string());
}

TEST_F(AppLifecycle, NewFromModelTakesEmptyAndRefusesBadModels)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    const std::string empty = (m_data / "Melvora" / "Models" / "Empty score.qnd").string();
    // The hook refers to this variable, so the test changes the dialog's reply by assigning to it:
    // the empty model, a cut one, plain text, and at last no value, which means cancel.
    std::optional<std::string> answer = empty;
    std::string title;
    SetFileDialogHook([&](const CFileDialogRequest& r) {
        title = r.title;
        return answer;
    });
    std::vector<bool> pendingSeen;
    // The flag is set only while the command runs, so it has to be looked at from inside. This
    // factory notes it at the moment the view is made; afterwards it must be false again.
    m_app->m_pScoreTemplate->SetViewFactory([&](QWidget* parent) -> CMapView* {
        pendingSeen.push_back(NewFromModelPending);
        return new ScoreView(parent);
    });
    const size_t before = DocumentCount();
    m_app->OnFileNewFromModel();
    EXPECT_EQ(title, "New score from Models folder");
    ASSERT_EQ(DocumentCount(), before + 1);
    EXPECT_EQ(pendingSeen, std::vector<bool>{true});
    EXPECT_FALSE(NewFromModelPending);
    Score* doc = m_app->m_pScoreTemplate->GetDocuments().back();
    EXPECT_FALSE(doc->IsModified());
    // The new score must not be tied to the model's file, so its path stays empty.
    EXPECT_EQ(doc->GetPathName(), "");

    // A model cut short: the message, and no window is left.
    const std::string good = ScoreFile("model.qnd");
    const std::string cut = (m_root / "cut.qnd").string();
    std::string bytes = ReadFile(good);
    // Half of the bytes keep the beginning of a real score, so the failure comes while reading on,
    // later than with the plain text below.
    WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    answer = cut;
    m_messages.Clear();
    m_app->OnFileNewFromModel();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid file format!"}));
    EXPECT_EQ(DocumentCount(), before + 1);

    // Not a score at all: refused before any window.
    const std::string text = (m_root / "t.qnd").string();
    WriteFile(text, "plain text here");
    answer = text;
    m_messages.Clear();
    m_app->OnFileNewFromModel();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid file format!"}));
    EXPECT_EQ(DocumentCount(), before + 1);
    answer.reset();
    m_app->OnFileNewFromModel();  // cancelled
    EXPECT_EQ(DocumentCount(), before + 1);
}

// The ensembles shipped beside the standard and the empty model: the start
// puts them into the user's Models, File/New... makes an untitled score of
// each, with its staves named, clefs, sounds and joins, one staff of every
// stave template in the first system (justified), in the current file format.
TEST_F(AppLifecycle, ShippedModelsGiveTheirEnsembles)
{
    // What one stave should look like, compared with its template and with the staff made from it.
    // The clef is a packed code and the program a sound number counted from zero, so the piano is
    // 0 and the violin 40.
    struct Stave {
        std::string description;
        std::string name;  // the full name, or the one between staves
        uint8_t clef;
        int program;
    };
    // The staves stand from top to bottom, in the order of both the templates and the staffs of
    // the first system.
    struct Model {
        std::string file;
        std::vector<Stave> staves;
        std::vector<StaveJoin> joins;
        bool chordNames;
    };
    constexpr uint8_t treble = CClefCode(CClefCode::gClef, 3, 1).GetCode();
    // Differs from the treble clef in the last argument alone, so a tenor stave that was given a
    // plain treble clef would be noticed.
    constexpr uint8_t tenor = CClefCode(CClefCode::gClef, 3, 2).GetCode();
    constexpr uint8_t alto = CClefCode(CClefCode::cClef, 2, 1).GetCode();
    constexpr uint8_t bass = CClefCode(CClefCode::fClef, 1, 1).GetCode();
    const Stave right{"Piano right hand", "Piano", treble, 0};
    const Stave left{"Piano left hand", "", bass, 0};
    // A join names its first and last stave, counted from 0: with a voice on top the piano's brace
    // runs from 1 to 2, and in the piano model from 0 to 1.
    const std::vector<Model> models = {
        {"Voice and piano.qnd", {{"Voice", "Voice", treble, 53}, right, left}, {{1, 2, StaveJoin::curlyBrace}}, false},
        {"Piano.qnd", {right, left}, {{0, 1, StaveJoin::curlyBrace}}, false},
        {"Choir SATB.qnd",
         {{"Soprano", "Soprano", treble, 52},
          {"Alto", "Alto", treble, 52},
          {"Tenor", "Tenor", tenor, 52},
          {"Bass", "Bass", bass, 52}},
         {{0, 3, StaveJoin::squareBracket}},
         false},
        {"String quartet.qnd",
         {{"Violin I", "Violin I", treble, 40},
          {"Violin II", "Violin II", treble, 40},
          {"Viola", "Viola", alto, 41},
          {"Violoncello", "Violoncello", bass, 42}},
         {{0, 3, StaveJoin::squareBracket}},
         false},
        {"Melody with chord names.qnd", {{"Melody", "", treble, 53}}, {}, true},
    };
    ASSERT_TRUE(m_app->InitInstance({}));
    const fs::path userModels = m_data / "Melvora" / "Models";
    // A score file written just now shows what the current format is; every shipped model must be
    // of the same kind.
    const std::string fresh = ScoreFile("fresh.qnd");
    std::string chosen;
    SetFileDialogHook([&](const CFileDialogRequest& r) -> std::optional<std::string> {
        EXPECT_EQ(r.folder, userModels.string());
        return chosen;
    });
    for (const Model& m : models) {
        SCOPED_TRACE(m.file);
        chosen = (userModels / m.file).string();
        ASSERT_TRUE(fs::is_regular_file(chosen));
        EXPECT_EQ(GetScoreFileKind(chosen), GetScoreFileKind(fresh));
        const size_t before = DocumentCount();
        m_app->OnFileNewFromModel();
        ASSERT_EQ(DocumentCount(), before + 1);
        Score* doc = m_app->m_pScoreTemplate->GetDocuments().back();
        EXPECT_EQ(doc->GetPathName(), "");
        EXPECT_FALSE(doc->IsModified());
        const CTemplateSystem& templates = doc->GetTemplate();
        // The counts are asserted before the loop, which uses one index for the templates, the
        // staffs and the expected staves.
        ASSERT_EQ(templates.GetCount(), int(m.staves.size()));
        EXPECT_EQ(templates.GetJoins(), m.joins);
        ASSERT_EQ(doc->GetSystemCount(), 1);
        const CSystem* system = doc->GetSystem(0);
        EXPECT_NE(system->GetFlags() & CSystem::FlagJustify, 0u) << "the lines are full";
        ASSERT_EQ(system->GetStaffCount(), int(m.staves.size()));
        for (int i = 0; i < templates.GetCount(); ++i) {
            const CStaveTemplate& t = *templates.GetTemplate(i);
            const Stave& want = m.staves[size_t(i)];
            EXPECT_EQ(t.m_strDescription, want.description);
            // The name may be in either field. An empty expected name, as for the left hand,
            // passes only if both fields are empty.
            EXPECT_EQ(t.m_strFullName.empty() ? t.m_strFullNameBetween : t.m_strFullName, want.name);
            EXPECT_EQ(t.m_clef.GetCode(), want.clef) << want.description;
            EXPECT_EQ(t.m_nProgram, want.program) << want.description;
            EXPECT_EQ(t.m_nMidiChannel, 0) << want.description;
            const CStaff* staff = system->GetStaff(i);
            EXPECT_EQ(staff->GetTemplateIndex(), i);
            EXPECT_EQ(staff->GetMeter().GetWord(), CMeter::DefaultWord) << want.description;
            const CVoice* voice = staff->GetVoice(0);
            // The count is checked before the first sign is taken; that sign must be the clef,
            // with the same code as in the template.
            ASSERT_GT(voice->GetCount(), 0);
            const auto* clef = dynamic_cast<const CClef*>(voice->GetAt(0));
            ASSERT_NE(clef, nullptr) << want.description;
            EXPECT_EQ(clef->GetCode().GetCode(), want.clef) << want.description;
        }
        // Chord names wait in the score's gallery, each one transposable
        // from F flat to B sharp.
        const CGraphicObjectList& gallery = doc->GetGallery();
        EXPECT_EQ(gallery.GetCount() > 0, m.chordNames);
        // Names and gallery objects belong together by index, so the lists must be equally long
        // before the loop reads both.
        ASSERT_EQ(doc->m_galleryNames.size(), size_t(gallery.GetCount()));
        for (int g = 0; g < gallery.GetCount(); ++g) {
            const auto* names = dynamic_cast<const CTransposingObject*>(gallery.GetAt(g));
            ASSERT_NE(names, nullptr);
            EXPECT_EQ(names->GetTransposeMode(), 2);
            // Drops the one-letter root and keeps the kind of chord. From a name such as Cm this
            // leaves m, and the variants checked below must then read Fbm, Cm, Dm and B#m.
            const std::string kind = doc->m_galleryNames[size_t(g)].substr(1);
            // Four slots stand for the whole range: the two ends, 0 and 20, and two in between.
            for (const auto& [slot, root] : {std::pair{0, "Fb"}, {8, "C"}, {10, "D"}, {20, "B#"}}) {
                const auto* text = dynamic_cast<const CPlainTextObject*>(names->GetVariant(slot));
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->GetText(), root + kind);
            }
        }
    }
}

// A damaged standard model gives the score a missing one gives: a new
// score, justified, unmarked, with the message why.
TEST_F(AppLifecycle, DamagedStandardModelGivesTheStandardScore)
{
    // The damaged file is in place before the start, so the start has to deal with it and not with
    // a model it has just written itself.
    fs::create_directories(m_data / "Melvora" / "Models");
    const std::string good = ScoreFile("std.qnd");
    const std::string bytes = ReadFile(good);
    // Only the last 7 bytes are missing, so nearly all of the score can be read before the fault
    // appears. None of that half-read score may be left in the new one.
    WriteFile(m_data / "Melvora" / "Models" / "standard.qnd", bytes.substr(0, bytes.size() - 7));
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid file format!"}));
    const Score* score = m_app->m_pScoreTemplate->GetDocuments()[0];
    EXPECT_FALSE(score->IsModified());
    ASSERT_EQ(score->GetSystemCount(), 1);
    EXPECT_TRUE(score->GetSystems()[0]->GetFlags() & CSystem::FlagJustify);
}

TEST_F(AppLifecycle, AutoRefreshRunsTwiceASecondWhenIdleAndNeverWhenOff)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    int64_t now = 0;
    // The clock returns a variable of this test, so five seconds pass at once and to the
    // millisecond.
    SetIdleClockForTests([&] { return now; });
    auto run = [&](bool on, int tenths) {
        m_app->m_bAutoRefresh = on;
        m_app->m_nAutoRefresh = tenths;
        // Counter and last refresh times are cleared because the clock runs on from one run to the
        // next; the second run must not inherit anything from the first.
        GetAppShell()->autoRefreshCount = 0;
        GetAppShell()->lastAutoRefresh.clear();
        // The 100 ms tick restarts the idle count; the work runs to its end.
        for (int tick = 0; tick <= 50; ++tick, now += 100)
            for (int count = 0; count < 50 && m_app->OnIdle(count); ++count) {
            }
        return GetAppShell()->autoRefreshCount;
    };
    const int on = run(true, 5);
    EXPECT_GE(on, 9);
    EXPECT_LE(on, 11);
    EXPECT_EQ(run(false, 5), 0);
}

TEST_F(AppLifecycle, WindowStateSequencerAndAppCommandsFollowTheSettings)
{
    WriteSettingInt("MainWnd", "Maximized", 0);
    ASSERT_TRUE(m_app->InitInstance({}));
    CMainFrame* frame = GetAppShell()->frame.get();
    EXPECT_FALSE(frame->isMaximized());
    // No sequencer registration: Edit in Quintaria is nowhere to be seen.
    QAction* edit = frame->Commands().FindAction(ID_EDIT_IN_SEQUENCER);
    // The action may be missing altogether or be there but hidden; both count as not seen.
    if (edit) {
        EXPECT_FALSE(edit->isVisible());
    }
    // The application's commands come last in the routing.
    EXPECT_TRUE(frame->Commands().Execute(ID_OCTAVE_FIRST + 3));
    EXPECT_EQ(m_app->m_nOctave, 1);
    EXPECT_TRUE(frame->Commands().Execute(ID_NOTE_VALUE_FIRST));
    // The first note value command sets -1, not 0.
    EXPECT_EQ(m_app->m_nNoteValue, -1);
    EXPECT_TRUE(frame->Commands().Execute(ID_CHORD_MODE));
    EXPECT_TRUE(m_app->m_bChordMode);
    const size_t docs = DocumentCount();
    EXPECT_TRUE(frame->Commands().Execute(ID_FILE_NEW));
    EXPECT_EQ(DocumentCount(), docs + 1);
    m_app->ExitInstance();
    m_app = std::make_unique<CProgramApp>();
    // Registered between the two starts, so the second one can find what the first did not. The
    // program named is a system tool that does nothing.
    ASSERT_TRUE(RegisterSequencer("1.0", "/usr/bin/true", "QuintariaMain"));
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_TRUE(m_app->m_bSequencerFound);
}

TEST_F(AppLifecycle, RecentFileThatNoLongerOpensLeavesTheList)
{
    const std::string file = ScoreFile("r.qnd");
    ASSERT_TRUE(m_app->InitInstance({}));
    ASSERT_NE(m_app->OpenDocumentFile(file), nullptr);
    ASSERT_EQ(GetAppShell()->recentFiles.GetCount(), 1);
    for (CChildFrame* child : GetAppShell()->frame->ChildFrames())
        child->close();
    // The file is deleted only once its window is gone, so the list entry has to open it from the
    // disk again.
    QCoreApplication::processEvents();
    fs::remove(file);
    m_messages.Clear();
    // True means that the command was handled, not that the file was opened. The failed opening is
    // what takes the entry out of the list.
    EXPECT_TRUE(GetAppShell()->frame->Commands().Execute(ID_FILE_MRU_FIRST));
    EXPECT_EQ(GetAppShell()->recentFiles.GetCount(), 0);
}

TEST_F(AppLifecycle, PrintToPdfWritesTheFileAndEnds)
{
    const std::string file = ScoreFile("p.qnd");
    const std::string pdf = (m_root / "out.pdf").string();
    // After the file come the printer, the driver and the port; here the last one is the path of
    // the PDF to write.
    EXPECT_FALSE(m_app->InitInstance({"/pt", file, "PDF", "", pdf}));
    // Read before TearDown ends the program, while the shell that holds the result is still there.
    EXPECT_TRUE(GetAppShell()->lastPrintOk);
    ASSERT_TRUE(fs::exists(pdf));
    // A PDF file begins with these five characters, so an empty file or one of another kind fails
    // here.
    EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(AppLifecycle, OptionsTurnAutoRefreshOnAndRememberTheirPageAfterCancel)
{
    WriteSettingInt("General", "AutoRefresh", -20);
    WriteSettingInt("Cards", "Options", 9);  // from a sheet with more pages
    ASSERT_TRUE(m_app->InitInstance({}));
    std::vector<int> startPages;
    bool ok = true;
    // Takes the place of the dialog: it changes the values and pages as a user would, and the
    // local variable decides between OK and Cancel.
    SetOptionsSheetRunner([&](COptionsValues& v, int& page, int& soundPage) {
        startPages.push_back(page);
        // Checked in both runs. In the second it shows that the switch set during the cancelled
        // run did not reach the application.
        EXPECT_FALSE(v.autoRefresh);
        EXPECT_EQ(v.autoRefresh10, 20);
        v.autoRefresh = true;
        v.pitchLetters = 17;  // no such layout
        // The page is changed in the cancelled run too. It must be kept while the option values
        // are dropped, so the second run starts on page 3.
        page = 3;
        soundPage = 1;
        return ok;
    });
    ok = false;
    EXPECT_TRUE(GetAppShell()->frame->Commands().Execute(ID_OPTIONS));
    EXPECT_FALSE(m_app->m_bAutoRefresh);  // cancelled
    ok = true;
    // Called directly this time, where the cancelled run went through the frame's command.
    RunOptionsCommand(*m_app);
    SetOptionsSheetRunner(nullptr);
    EXPECT_EQ(startPages, (std::vector<int>{4, 3}));  // clamped, then the page of the cancelled run
    EXPECT_EQ(ReadSettingInt("Cards", "OptionsSound", -1), 1);
    EXPECT_TRUE(m_app->m_bAutoRefresh);
    // 17 is outside the table of layouts, so accepting the sheet falls back to layout 0, and the
    // pointer to the letters must follow the number.
    EXPECT_EQ(m_app->m_nPitchLetters, 0);
    EXPECT_STREQ(m_app->m_pszPitchLetters, PitchLetterLayouts[0]);
    m_app->ExitInstance();
    EXPECT_EQ(ReadSettingInt("General", "AutoRefresh", 0), 20);
}

TEST_F(AppLifecycle, ResetToolbarsIgnoresTheSavedBarLayout)
{
    ASSERT_TRUE(m_app->InitInstance({}));
    QWidget* bar = static_cast<QWidget*>(GetAppShell()->frame->ToolBar(CMainFrame::BarStandard));
    ASSERT_NE(bar, nullptr);
    bar->hide();
    // Stores the layout with the standard bar hidden, which both restarts below then find.
    GetAppShell()->frame->WriteBarState();
    m_app->ExitInstance();
    // The order matters: the plain restart shows that the hidden state really was saved, so the
    // bar coming back in the second one is due to the argument.
    for (bool reset : {false, true}) {
        m_app = std::make_unique<CProgramApp>();
        std::vector<std::string> args;
        if (reset)
            args.push_back("--reset-toolbars");
        ASSERT_TRUE(m_app->InitInstance(args));
        bar = static_cast<QWidget*>(GetAppShell()->frame->ToolBar(CMainFrame::BarStandard));
        // isHidden asks whether the bar itself was hidden; isVisible would also depend on the
        // windows around it being shown.
        EXPECT_EQ(bar->isHidden(), !reset) << reset;
        m_app->ExitInstance();
    }
}

TEST_F(AppLifecycle, CloseAsksForModifiedScoresAndCancelKeepsEverything)
{
    // Without the mouse piano: its window taking part in the activation
    // moves the focus out of the empty zoom box, which then complains.
    WriteSettingInt("piano", "active", 0);
    ASSERT_TRUE(m_app->InitInstance({}));
    CMainFrame* frame = GetAppShell()->frame.get();
    Score* doc = m_app->m_pScoreTemplate->GetDocuments()[0];
    doc->SetModifiedFlag(true);
    m_messages.Clear();
    // The question is asked inside close(), so its answer must be waiting before the call.
    m_messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Save changes to Score 1?"}));
    EXPECT_EQ(DocumentCount(), 1u);
    // A cancelled close must not have begun to shut anything down, so the timer has to be running
    // still.
    EXPECT_TRUE(frame->IsTimerRunning());
    // Closing one window asks too; No closes it and its document.
    m_messages.Clear();
    m_messages.QueueAnswer(IDNO);
    EXPECT_TRUE(frame->ChildFrames()[0]->close());
    // Lets the closing of the window run to its end before the documents are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(DocumentCount(), 0u);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Save changes to Score 1?"}));
}

TEST_F(AppLifecycle, ASecondStartHandsItsFileToTheRunningProgramAndEnds)
{
    // Declared outside the block because the frames are copied out before the peer, which lives
    // only inside it, is gone.
    std::vector<std::pair<uint32_t, std::string>> got;
    {
        // Listens under the name the program itself looks for, so the start below takes it for a
        // running copy.
        remotepeers::StandInPeer running(RemoteControlName());
        EXPECT_FALSE(m_app->InitInstance({"/tmp/some.qnd"}));
        EXPECT_EQ(GetAppShell()->frame, nullptr);  // no window, no splash
        // The command line ends up as a forward, which shows that the start was handed over and
        // did not simply fail.
        EXPECT_EQ(GetAppShell()->commandLine.m_nShellCommand, CCommandLineInfo::Command::Forward);
        EXPECT_EQ(m_app->ExitInstance(), 0);
        // A start without a file asks for a new score with a request of its
        // own: an empty path of 0x0E710001 is a failed open for other programs.
        // Application objects nest: the old one goes before the next comes.
        m_app.reset();
        m_app = std::make_unique<CProgramApp>();
        EXPECT_FALSE(m_app->InitInstance({}));
        m_app->ExitInstance();
        for (const auto& f : running.Frames())
            got.emplace_back(f.code, f.payload);
    }
    // The path goes zero-terminated, as other programs send it.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, RemoteOpenFile);
    // The length is given because a string made from the bare literal would stop at the zero: 13
    // characters of path and the zero make 14.
    EXPECT_EQ(got[0].second, std::string("/tmp/some.qnd\0", 14));
    EXPECT_EQ(got[1].first, RemoteSecondStartNew);
    EXPECT_EQ(got[1].second, "");
    EXPECT_FALSE(fs::exists(Profile()));  // nothing read, nothing written
}

// The request counts only when its reply came: a running program that
// refuses it or goes away before it answers leaves the file to this start.
TEST_F(AppLifecycle, ASecondStartOpensTheFileItselfWhenTheRunningProgramDoesNotAnswer)
{
    const std::string file = ScoreFile("song.qnd");
    // An answer without a value stands for a peer that goes away without replying. The last two
    // fields say whether this start then ends, and with which exit code.
    struct Case {
        const char* what;
        std::optional<int32_t> answer;
        bool handedOver;
        int exitCode;
    };
    const Case cases[] = {
        {"opened there", 0, true, 0},
        {"the running program could not open it", 1, true, 1},
        {"refused: too many requests", RemoteRefused, false, 0},
        {"gone before its answer", std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new peer for every case, under the same name; it is gone again at the end of the
        // round, before the next one takes the name.
        remotepeers::StandInPeer running(RemoteControlName(), [&](const auto&) { return c.answer; });
        m_app.reset();
        m_app = std::make_unique<CProgramApp>();
        // True means that this start goes on as a normal program, which it may do only when the
        // file was not handed over.
        EXPECT_EQ(m_app->InitInstance({file}), !c.handedOver);
        // One request and no second try, also when it was refused or left without an answer.
        EXPECT_EQ(running.Frames().size(), 1u);
        if (!c.handedOver) {
            // One document means the file alone: no untitled score is opened beside it.
            ASSERT_EQ(DocumentCount(), 1u);
            EXPECT_EQ(m_app->m_pScoreTemplate->GetDocuments()[0]->GetPathName(), file);
        }
        EXPECT_EQ(m_app->ExitInstance(), c.exitCode);
    }
}
