// Writes the model scores of the program folder's Models at build time: the
// ensembles people start from most, each made as a new score is made, its
// stave templates named, joined and given their sounds, a system with every
// stave, and saved through the document's own save path in the current
// format. File/New... offers them beside "standard.qnd" and the empty model.
//
//   make_models <program folder> <output folder>
#include "document/Score.h"
#include "graphics/PlainTextObject.h"
#include "graphics/TransposingObject.h"
#include "model/app/AppState.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/font/MusicFont.h"
#include "model/signs/Clef.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/ui/MessageBox.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr CClefCode Treble{CClefCode::gClef, 3, 1};
constexpr CClefCode TrebleOctaveDown{CClefCode::gClef, 3, 2};
constexpr CClefCode Alto{CClefCode::cClef, 2, 1};
constexpr CClefCode Bass{CClefCode::fClef, 1, 1};

// General MIDI programs, counted from 0.
constexpr int AcousticGrandPiano = 0;
constexpr int Violin = 40;
constexpr int Viola = 41;
constexpr int Cello = 42;
constexpr int ChoirAahs = 52;
constexpr int VoiceOohs = 53;

struct Stave {
    const char* description;
    const char* fullName;
    const char* shortName;
    CClefCode clef;
    int program;
    // The barline goes on through the gap to the next stave.
    bool barlineThrough = false;
    // Names placed between this stave and the next (a piano's two staves).
    const char* fullNameBetween = "";
    const char* shortNameBetween = "";
    // A sung stave keeps room below for a line of lyrics, clear of the
    // stave under it and of what stands over that (a multi-bar rest's count).
    bool sung = false;
};

// Line distances added below a sung stave.
constexpr int LyricsRoom = 3;

struct Join {
    int first;
    int last;
    int kind;
};

struct Model {
    const char* file;
    std::vector<Stave> staves;
    std::vector<Join> joins;
    bool chordNames = false;
};

std::vector<Model> Models()
{
    const Stave pianoRight{"Piano right hand", "", "", Treble, AcousticGrandPiano, true, "Piano", "Pno."};
    const Stave pianoLeft{"Piano left hand", "", "", Bass, AcousticGrandPiano};
    return {
        {"Voice and piano.qnd",
         {{"Voice", "Voice", "V.", Treble, VoiceOohs, false, "", "", true}, pianoRight, pianoLeft},
         {{1, 2, StaveJoin::curlyBrace}}},
        {"Piano.qnd", {pianoRight, pianoLeft}, {{0, 1, StaveJoin::curlyBrace}}},
        {"Choir SATB.qnd",
         {{"Soprano", "Soprano", "S.", Treble, ChoirAahs, false, "", "", true},
          {"Alto", "Alto", "A.", Treble, ChoirAahs, false, "", "", true},
          {"Tenor", "Tenor", "T.", TrebleOctaveDown, ChoirAahs, false, "", "", true},
          {"Bass", "Bass", "B.", Bass, ChoirAahs, false, "", "", true}},
         {{0, 3, StaveJoin::squareBracket}}},
        {"String quartet.qnd",
         {{"Violin I", "Violin I", "Vl. I", Treble, Violin, true},
          {"Violin II", "Violin II", "Vl. II", Treble, Violin, true},
          {"Viola", "Viola", "Va.", Alto, Viola, true},
          {"Violoncello", "Violoncello", "Vc.", Bass, Cello}},
         {{0, 3, StaveJoin::squareBracket}}},
        {"Melody with chord names.qnd", {{"Melody", "", "", Treble, VoiceOohs}}, {}, true},
    };
}

// The chord names of the score's gallery: a transposable symbol per chord
// kind, one spelled variant per root from F flat to B sharp (the order of
// fifths), shown above the note they are put on. Transposing the notes moves
// the root, so the name follows the music.
void AddChordNames(Score& score)
{
    static const char* const roots[CTransposingObject::SlotCount] = {
        "Fb", "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D",
        "A",  "E",  "B",  "F#", "C#", "G#", "D#", "A#", "E#", "B#"};
    for (const char* kind : {"", "m", "7", "maj7", "m7", "dim", "sus4"}) {
        auto* symbol = new CTransposingObject();
        symbol->SetChromatic(false);
        for (int slot = 0; slot < CTransposingObject::SlotCount; ++slot) {
            auto* name = new CPlainTextObject(nullptr, std::string(roots[slot]) + kind);
            // Above the stave, in 1/32 of its line distance.
            name->SetOffset(CPoint(0, -5 * 32));
            symbol->SetVariant(slot, name);
        }
        score.GetGallery().Add(symbol);
        score.m_galleryNames.push_back(std::string("C") + kind);
    }
}

bool WriteModel(const Model& model, const std::string& path)
{
    Score score;
    if (!score.OnNewDocument())
        return false;
    CTemplateSystem& templates = score.GetTemplate();
    for (size_t i = 1; i < model.staves.size(); ++i)
        templates.InsertStaveCopy(&score, int(i) - 1, true);
    for (size_t i = 0; i < model.staves.size(); ++i) {
        const Stave& s = model.staves[i];
        CStaveTemplate* t = templates.GetTemplate(int(i));
        t->m_strDescription = s.description;
        t->m_strFullName = s.fullName;
        t->m_strShortName = s.shortName;
        t->m_strFullNameBetween = s.fullNameBetween;
        t->m_strShortNameBetween = s.shortNameBetween;
        t->m_clef = s.clef;
        t->m_nProgram = s.program;
        if (s.sung)
            t->m_nSpaceBelow += LyricsRoom;
        t->m_nBarlineMode = s.barlineThrough ? CStaveTemplate::BarlineAcross | CStaveTemplate::BarlineThrough
                                             : CStaveTemplate::BarlineAcross;
        t->m_bSelected = i == 0;
    }
    for (const Join& j : model.joins)
        templates.SetJoin(j.first, j.last, j.kind);
    templates.MeasureNames();

    // The new score's one system, its first staff now wearing the first
    // template's clef, and a staff of every other template below it.
    CSystem* system = score.GetSystem(0);
    if (!system)
        return false;
    if (CStaff* first = system->GetStaff(0)) {
        CVoice* voice = first->GetVoice(0);
        for (int e = 0; voice && e < voice->GetCount(); ++e)
            if (auto* clef = dynamic_cast<CClef*>(voice->GetAt(e)))
                clef->SetCode(model.staves[0].clef);
    }
    for (size_t i = 1; i < model.staves.size(); ++i)
        system->InsertStaff(int(i), true);
    if (model.chordNames)
        AddChordNames(score);
    score.CountTemplateUse();
    // The systems a wrap-around makes of it take the flag on and fill the
    // printable width.
    score.JustifySystems();

    std::error_code ec;
    fs::remove(path, ec);
    return score.OnSaveDocument(path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_models <program folder> <output folder>\n");
        return 2;
    }
    // The models must not take anything from the settings of whoever builds
    // them: a private configuration, and the program folder's Melvora.dat.
    std::string home = (fs::temp_directory_path() / "melvora-models-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return 1;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetProgramFolderOverride(argv[1]);
    SetMessageBoxHook([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "make_models: %s\n", r.text.c_str());
        return DefaultMessageBoxButton(r.style);
    });
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        GetAppState().m_bBackup = false;
        if (!InstallMusicFont(argv[1], "Melvora3")) {
            std::fprintf(stderr, "make_models: no music font in %s\n", argv[1]);
            result = 1;
        }
        std::error_code ec;
        fs::create_directories(argv[2], ec);
        for (const Model& model : Models()) {
            if (result == 0 && !WriteModel(model, (fs::path(argv[2]) / model.file).string())) {
                std::fprintf(stderr, "make_models: %s not written\n", model.file);
                result = 1;
            }
        }
        RemoveMusicFont();
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    return result;
}
