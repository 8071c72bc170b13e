#include "sound/convert/MidiImportCommand.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/TabMemory.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/midi/MidiImportPages.h"
#include "dialogs/score/ScoreGeneralPage.h"
#include "document/PageLayout.h"
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "model/containers/System.h"
#include "model/templates/TemplateSystem.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/files/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/ProgressIndicator.h"
#include "sound/convert/MidiFileDialog.h"
#include "sound/convert/MidiProgressSink.h"
#include "sound/convert/MidlaneLibrary.h"
#include "sound/convert/TemporaryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr const char* Section = "MIDI-Import";
constexpr const char* CardsKey = "MIDI-Import";
// The bar: the conversion runs to LoadStart, the load on to LayoutStart,
// the import's layout on to Range.
constexpr int Range = 3000;
constexpr int LoadStart = 1000;
constexpr int LayoutStart = 2000;
constexpr int BeamModeCount = 5;

int ReadInRange(const char* key, int defaultValue, int first, int last)
{
    const int v = ReadSettingInt(Section, key, defaultValue);
    return v >= first && v <= last ? v : defaultValue;
}

// The whole temporary file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Reads a score file into the score. The read builds the score aside and
// replaces the old contents only when the whole file was read, so a failure
// leaves the score as it was. bar: the progress target, or none.
bool LoadScore(Score& score, const std::vector<uint8_t>& bytes, CMidiProgressSink* sink)
{
    ScoreIoProgress& progress = GetScoreIoProgress();
    // Without a bar of ours the load must not open its own indicator.
    progress.bar = sink ? sink->Bar() : std::function<void(int)>([](int) {});
    progress.position = LoadStart;
    progress.end = LayoutStart;
    try {
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(bytes));
        score.Serialize(ar);
    } catch (const std::exception&) {
        GetScoreIoProgress() = ScoreIoProgress();
        return false;
    }
    GetScoreIoProgress() = ScoreIoProgress();
    return true;
}

Score* NewImportDocument()
{
    CDocTemplate* score = GetMainApp().m_pScoreTemplate;
    return score ? score->OpenDocumentFile(nullptr) : nullptr;
}

}  // namespace

MidiImportSettings MidiImportSettings::Read()
{
    MidiImportSettings s;
    s.lyrics = ReadSettingInt(Section, "lyrics", s.lyrics);
    s.triplets = ReadSettingInt(Section, "triplets", s.triplets);
    s.minDuration = ReadInRange("minDuration", s.minDuration, 0, CDlgMidiImport::AutomaticShortestNote);
    s.barsPerSys = ReadInRange("barsPerSys", s.barsPerSys, 0, 10);
    s.normalLineDist = ReadSettingInt(Section, "normalLineDist", s.normalLineDist);
    s.smallLineDist = ReadSettingInt(Section, "smallLineDist", s.smallLineDist);
    s.sysTopDist = ReadSettingInt(Section, "sysTopDist", s.sysTopDist);
    s.sysInterDist = ReadSettingInt(Section, "sysInterDist", s.sysInterDist);
    s.topDist = ReadSettingInt(Section, "topDist", s.topDist);
    s.btmDist = ReadSettingInt(Section, "btmDist", s.btmDist);
    s.sysSep = ReadSettingInt(Section, "sysSep", s.sysSep);
    s.redundantKeys = ReadSettingInt(Section, "redundantKeys", s.redundantKeys);
    s.doubleNote = ReadSettingInt(Section, "doubleNote", s.doubleNote);
    s.pageAdjust = ReadSettingInt(Section, "pageAdjust", s.pageAdjust);
    s.landscape = ReadSettingInt(Section, "landscape", s.landscape);
    s.adjSys = ReadSettingInt(Section, "adjSys", s.adjSys);
    s.barNumbers = ReadSettingInt(Section, "barNumbers", s.barNumbers);
    s.beamMode = ReadInRange("beamMode", s.beamMode, 0, BeamModeCount - 1);
    return s;
}

void MidiImportSettings::Write() const
{
    WriteSettingInt(Section, "lyrics", lyrics);
    WriteSettingInt(Section, "triplets", triplets);
    WriteSettingInt(Section, "minDuration", minDuration);
    WriteSettingInt(Section, "barsPerSys", barsPerSys);
    WriteSettingInt(Section, "normalLineDist", normalLineDist);
    WriteSettingInt(Section, "smallLineDist", smallLineDist);
    WriteSettingInt(Section, "sysTopDist", sysTopDist);
    WriteSettingInt(Section, "sysInterDist", sysInterDist);
    WriteSettingInt(Section, "topDist", topDist);
    WriteSettingInt(Section, "btmDist", btmDist);
    WriteSettingInt(Section, "sysSep", sysSep);
    WriteSettingInt(Section, "redundantKeys", redundantKeys);
    WriteSettingInt(Section, "doubleNote", doubleNote);
    WriteSettingInt(Section, "pageAdjust", pageAdjust);
    WriteSettingInt(Section, "landscape", landscape);
    WriteSettingInt(Section, "adjSys", adjSys);
    WriteSettingInt(Section, "barNumbers", barNumbers);
    WriteSettingInt(Section, "beamMode", beamMode);
}

MidiImportOptions MidiImportSettings::Options() const
{
    MidiImportOptions o{};
    o.minDuration = minDuration;
    o.barsPerSys = barsPerSys;
    o.lyrics = lyrics;
    o.triplets = triplets;
    o.checkGrid = 1;
    o.landscape = landscape;
    o.smallLineDist = smallLineDist;
    o.normalLineDist = normalLineDist;
    o.topDist = topDist;
    o.btmDist = btmDist;
    o.sysInterDist = sysInterDist;
    o.sysTopDist = sysTopDist;
    o.sysSep = sysSep;
    o.pageAdjust = pageAdjust;
    o.barNumbers = barNumbers;
    o.beamMode = beamMode;
    return o;
}

int BarsPerSystemIndex(int barsPerSys)
{
    return (barsPerSys + 10) % 11;
}

int BarsPerSystemValue(int index)
{
    return (index + 1) % 11;
}

unsigned ImportResultMessage(int result)
{
    switch (result) {
    case MIDLANE_SOURCE_NOT_OPENED: return IDS_SOURCE_NOT_OPENED;
    case MIDLANE_NOT_MIDI: return IDS_ERROR_IN_MIDI_FILE;
    case MIDLANE_DEST_NOT_CREATED: return IDS_ERROR_IN_TARGET_FILE;
    case MIDLANE_NO_MEMORY: return IDS_ERROR_SAVING;
    case MIDLANE_READ_ERROR: return IDS_ERROR_READING_FILE;
    case MIDLANE_WRITE_ERROR: return IDS_ERROR_WRITING_FILE;
    default: return IDS_UNKNOWN_ERROR;
    }
}

void ApplyImportLayout(Score& score, const MidiImportSettings& settings, CMidiProgressSink* sink)
{
    if (settings.adjSys == 0)
        for (CSystem* system : score.GetSystems())
            system->SetFlags(system->GetFlags() & ~CSystem::FlagJustify);
    CTemplateSystem& templates = score.GetTemplate();
    templates.m_bRedundantKeys = settings.redundantKeys != 0;
    templates.m_bModernDouble = settings.doubleNote != 0;
    score.SetLandscape(settings.landscape != 0);
    templates.NameStavesByInstrument();
    // The import writes a fixed number of bars to a system, however wide
    // they are: each system takes as many of the following bars as fit the
    // line instead, the bars per system the upper bound, in one pass.
    // Staves move apart where their music meets by themselves (the
    // system layout's stave room, which shrinks where a system would be
    // taller than the page); the pages follow the filled systems.
    // The bar moves on with the bars laid out.
    std::function<void(int, int)> progress;
    if (sink)
        progress = [sink](int placed, int total) {
            if (total > 0)
                sink->SetPos(LayoutStart + int(int64_t(Range - LayoutStart) * placed / total));
        };
    score.FillSystems(0, settings.barsPerSys, progress);
    score.LayoutPages(true);
    // Only a system whose staves alone are taller than the page runs past
    // its bottom edge: the user hears of it.
    const int64_t page = score.GetPageContentHeight();
    for (const CSystem* system : score.GetSystems()) {
        const SystemReach reach = PageLayout::ReachOfSystem(*system);
        if (int64_t(system->GetHeight()) + reach.above + reach.below > page) {
            ShowMessageBox(IDS_STAVES_TALLER_THAN_PAGE, MB_OK | MB_ICONEXCLAMATION, LoadString(IDS_MIDI_IMPORT));
            break;
        }
    }
}

Score* ImportMidiFile(const std::string& path, Score* document)
{
    const std::string caption = LoadString(IDS_MIDI_IMPORT);

    // The library first: without it nothing else happens.
    CMidlaneLibrary library;
    const MidlaneConvertMIDToQNDFn convert = library.BindImport();
    if (!convert)
        return nullptr;

    // The temporary score file. A failed conversion leaves it as it was
    // (empty); it goes with this object on every way out.
    CTemporaryFile scoreFile("qnd");
    if (!scoreFile.IsValid()) {
        ShowMessageBox(IDS_ERROR_IN_TARGET_FILE, MB_OK | MB_ICONSTOP, caption);
        return document;
    }

    // The sheet: the basic page, Dimensions (import mode), Score Format and
    // the further options.
    MidiImportSettings settings = MidiImportSettings::Read();
    CPropertySheetX sheet(IDS_MIDI_IMPORT, CMainFrame::Instance());
    CDlgMidiImport basic;
    basic.lyrics = settings.lyrics;
    basic.triplets = settings.triplets;
    basic.m_nShortestNote = settings.minDuration;
    basic.m_nBarsPerSystem = BarsPerSystemIndex(settings.barsPerSys);
    basic.m_strSource = path;
    // The Dimensions page in import mode: the stave-only controls are
    // off, and the group spacing is neither filled nor read.
    CDlgPageDist dimensions;
    dimensions.m_bImportMode = true;
    dimensions.m_nNormalLine = settings.normalLineDist;
    dimensions.m_nSmallLine = settings.smallLineDist;
    dimensions.m_nTopSysSpace = settings.sysTopDist;
    dimensions.m_nSysDist = settings.sysInterDist;
    dimensions.m_nSpaceAbove = settings.topDist;
    dimensions.m_nSpaceBelow = settings.btmDist;
    CDlgScore scoreFormat(IDS_SCORE_FORMAT);
    scoreFormat.m_bSystemDivider = settings.sysSep;
    scoreFormat.m_bRedundantNaturals = settings.redundantKeys;
    scoreFormat.m_nBreveForm = settings.doubleNote ? 1 : 0;
    scoreFormat.m_nJustify = settings.pageAdjust;
    CDlgPageMidiImportOptions further;
    further.m_bLandscape = settings.landscape;
    further.m_bMargins = settings.adjSys;
    further.m_bBarNumbering = settings.barNumbers;
    further.m_nBeamMode = settings.beamMode;
    sheet.AddPage(&basic);
    sheet.AddPage(&dimensions);
    sheet.AddPage(&scoreFormat);
    sheet.AddPage(&further);
    if (CTabMemoryRun(sheet, CardsKey).DoModal() != IDOK)
        return nullptr;
    settings.lyrics = basic.lyrics;
    settings.triplets = basic.triplets;
    // An entry left unselected keeps the stored value.
    if (basic.m_nShortestNote >= 0)
        settings.minDuration = basic.m_nShortestNote;
    if (basic.m_nBarsPerSystem >= 0)
        settings.barsPerSys = BarsPerSystemValue(basic.m_nBarsPerSystem);
    settings.normalLineDist = dimensions.m_nNormalLine;
    settings.smallLineDist = dimensions.m_nSmallLine;
    settings.sysTopDist = dimensions.m_nTopSysSpace;
    settings.sysInterDist = dimensions.m_nSysDist;
    settings.topDist = dimensions.m_nSpaceAbove;
    settings.btmDist = dimensions.m_nSpaceBelow;
    settings.sysSep = scoreFormat.m_bSystemDivider;
    settings.redundantKeys = scoreFormat.m_bRedundantNaturals;
    if (scoreFormat.m_nBreveForm >= 0)
        settings.doubleNote = scoreFormat.m_nBreveForm;
    if (scoreFormat.m_nJustify >= 0)
        settings.pageAdjust = scoreFormat.m_nJustify;
    settings.landscape = further.m_bLandscape;
    settings.adjSys = further.m_bMargins;
    settings.barNumbers = further.m_bBarNumbering;
    if (further.m_nBeamMode >= 0)
        settings.beamMode = further.m_nBeamMode;
    settings.Write();
    MidiImportOptions options = settings.Options();

    // The conversion into the temporary file, 0..1000 of the bar.
    CProgressIndicator indicator(IDS_MIDI_IMPORT);
    CMidiProgressSink sink(indicator, Range);
    const auto run = [&] {
        sink.SetLimit(LoadStart);
        return convert(path.c_str(), nullptr, nullptr, nullptr, 0, scoreFile.Path().c_str(), nullptr, nullptr,
                       &options, &CMidiProgressSink::Callback, &sink, 0);
    };
    int result = run();
    if (result == MIDLANE_GRID_MISMATCH) {
        options.checkGrid = 0;
        if (ShowMessageBox(IDS_SHORTEST_NOTE_QUESTION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, caption) ==
            IDYES)
            result = run();
    }
    // The library is done with.
    library.Unload();

    if (result != MIDLANE_SUCCESS) {
        // "No" to the question needs no further word.
        if (result != MIDLANE_GRID_MISMATCH)
            ShowMessageBox(ImportResultMessage(result), MB_OK | MB_ICONSTOP, caption);
        return document;
    }

    // The load.
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(scoreFile.Path(), bytes)) {
        ShowMessageBox(IDS_ERROR_READING_FILE, MB_OK | MB_ICONSTOP, caption);
        return document;
    }
    scoreFile.Remove();
    sink.SetLimit(Range);
    Score* target = LoadImportedScore(bytes, document, settings, &sink);
    return target ? target : document;
}

Score* LoadImportedScore(const std::vector<uint8_t>& bytes, Score* document, const MidiImportSettings& settings,
                         CMidiProgressSink* sink)
{
    // The file is read into a score of its own first, so that a file the
    // program cannot read leaves the linked score untouched and opens no
    // window.
    if (!bytes.empty()) {
        auto staged = std::make_unique<Score>();
        if (!LoadScore(*staged, bytes, sink)) {
            ShowMessageBox(IDS_ERROR_READING_FILE, MB_OK | MB_ICONSTOP, LoadString(IDS_MIDI_IMPORT));
            return nullptr;
        }
    }
    Score* target = document ? document : NewImportDocument();
    if (!target)
        return nullptr;
    // The same bytes again, now into the score that keeps them; the read
    // replaces the old contents only once it has all of them.
    if (!bytes.empty() && !LoadScore(*target, bytes, nullptr)) {
        ShowMessageBox(IDS_ERROR_READING_FILE, MB_OK | MB_ICONSTOP, LoadString(IDS_MIDI_IMPORT));
        return nullptr;
    }
    if (sink)
        sink->SetPos(LayoutStart);
    ApplyImportLayout(*target, settings, sink);
    // The imported music exists nowhere else (a linked score's file still
    // holds the old contents): closing must ask before it is lost.
    target->SetModifiedFlag(true);
    if (sink)
        sink->SetPos(sink->Range());
    return target;
}

namespace {

// The import's start folder: the last import's, else the user's documents.
// A file dialog given no folder would open where another dialog was last
// (the Models folder after File/New...).
std::string ImportStartFolder(const CMainApp& app)
{
    if (!app.m_strMidiImportPath.empty())
        return app.m_strMidiImportPath;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (QFileInfo(documents).isDir() ? documents : QDir::homePath()).toLocal8Bit().toStdString();
}

}  // namespace

void OnFileMidiImport()
{
    CMainApp& app = GetMainApp();
    CMidiFileRequest request;
    request.title = LoadString(IDS_MIDI_IMPORT_SOURCE);
    request.folder = ImportStartFolder(app);
    const std::optional<std::string> chosen = RunMidiFileDialog(request);
    if (!chosen || chosen->empty())
        return;
    ImportMidiFile(*chosen, nullptr);
    if (const std::string folder = FolderOfPath(*chosen); !folder.empty())
        app.m_strMidiImportPath = folder;
}
