// The menus and keys of the three menu bars (no document, score window,
// template-system window) against the table of what each offers: every item
// at its place with its caption and command, nothing more; every key on its
// command, nothing more; and, in the bars as they are shown at run time,
// one mnemonic on every item and no two items of one menu on the same one,
// a handler for every item and key, and entries a screen reader can read.
#include "RunningProgram.h"

#include "dialogs/ModalRunner.h"
#include "document/Score.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/FrameResources.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MenuIconHelper.h"
#include "shell/startup/AppCommands.h"
#include "shell/startup/AppShell.h"
#include "sound/convert/MidiCommands.h"
#include "views/layout/LayoutView.h"
#include "views/score/ScoreView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <functional>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Qt's own entry for a key press that may be a shortcut, as the window
// system delivers it.
extern bool Q_GUI_EXPORT qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                      const QString& text, bool autorep, ushort count);

namespace {

// The menus a line belongs to: N no document (128), S score window (129),
// T template-system window (145).
struct Item {
    const char* menus;
    unsigned id;
    std::vector<std::string> path;  // the pop-ups' titles, then the caption
};

const std::vector<Item>& Items()
{
    static const std::vector<Item> items = {
        // File
        {"NS", 32944, {"&File", "&New..."}},
        {"T", 57600, {"&File", "&New"}},
        {"NST", 57601, {"&File", "&Open..."}},
        {"ST", 57602, {"&File", "&Close"}},
        {"ST", 57603, {"&File", "&Save"}},
        {"ST", 57604, {"&File", "Save &as..."}},
        {"S", 32906, {"&File", "&Info..."}},
        {"NST", 34004, {"&File", "&MIDI-Import..."}},
        {"S", 34005, {"&File", "&Export", "&MIDI file..."}},
        {"S", 34002, {"&File", "&Export", "&TIFF file..."}},
        {"S", 32875, {"&File", "&Export", "&Windows metafile to clipboard..."}},
        {"S", 34003, {"&File", "&Export", "Edit in &Quintaria..."}},
        {"ST", 57607, {"&File", "&Print..."}},
        {"S", 32773, {"&File", "Pa&ge setup..."}},
        {"NST", 57606, {"&File", "P&rint setup..."}},
        {"NST", 57616, {"&File", "Recent file"}},
        {"NST", 57617, {"&File", "Recent file"}},
        {"NST", 57618, {"&File", "Recent file"}},
        {"NST", 57619, {"&File", "Recent file"}},
        {"NST", 57665, {"&File", "E&xit"}},
        // Edit
        {"ST", 57643, {"&Edit", "&Undo"}},
        {"ST", 57644, {"&Edit", "&Redo"}},
        {"S", 34007, {"&Edit", "Undo/Redo st&eps..."}},
        {"S", 57635, {"&Edit", "Cu&t"}},
        {"S", 57634, {"&Edit", "&Copy"}},
        {"S", 57637, {"&Edit", "P&aste"}},
        {"S", 32838, {"&Edit", "&Mark", "&All"}},
        {"S", 32846, {"&Edit", "&Mark", "&System"}},
        {"S", 32839, {"&Edit", "&Delete", "&Marked area"}},
        {"S", 32842, {"&Edit", "&Delete", "&Stave/Voice"}},
        {"S", 32840, {"&Edit", "S&plit system"}},
        {"S", 32841, {"&Edit", "&Join system to one above"}},
        {"S", 32775, {"&Edit", "&Go to..."}},
        {"S", 33391, {"&Edit", "&Search..."}},
        {"S", 33392, {"&Edit", "&Find next"}},
        // View
        {"S", 32894, {"&View", "Page &layout"}},
        {"S", 32988, {"&View", "C&olour information"}},
        {"S", 32904, {"&View", "&Cross hair"}},
        {"S", 32771, {"&View", "&Zoom..."}},
        {"S", 34001, {"&View", "&Refresh screen"}},
        {"ST", 32795, {"&View", "&Template System"}},
        {"NST", 32952, {"&View", "&Icon bars..."}},
        {"NST", 59393, {"&View", "&Status bar"}},
        {"NST", 32909, {"&View", "Mouse &piano"}},
        // Template System
        {"T", 32806, {"Te&mplate System", "&Names..."}},
        {"T", 32812, {"Te&mplate System", "&Layout/space..."}},
        {"T", 32844, {"Te&mplate System", "S&taves..."}},
        {"T", 32814, {"Te&mplate System", "&Clefs..."}},
        {"T", 32813, {"Te&mplate System", "S&ound..."}},
        {"T", 32793, {"Te&mplate System", "&Brackets, barlines..."}},
        {"T", 32807, {"Te&mplate System", "Insert stave &above"}},
        {"T", 32808, {"Te&mplate System", "Insert stave b&elow"}},
        {"T", 32809, {"Te&mplate System", "&Delete stave"}},
        {"T", 34000, {"Te&mplate System", "Sound &map..."}},
        {"T", 34009, {"Te&mplate System", "E&xit"}},
        // Insert
        {"S", 32837, {"&Insert", "&Stave..."}},
        {"S", 32843, {"&Insert", "&Voice..."}},
        {"S", 32787, {"&Insert", "&Clef, Key, Time signature..."}},
        {"S", 32786, {"&Insert", "C&lef, key, barline..."}},
        {"S", 32788, {"&Insert", "&Key signature..."}},
        {"S", 32789, {"&Insert", "Time si&gnature..."}},
        {"S", 32978, {"&Insert", "&Treble clef"}},
        {"S", 32979, {"&Insert", "&Bass clef"}},
        {"S", 32847, {"&Insert", "&Fixed barline..."}},
        {"S", 32905, {"&Insert", "&Multiple bars rest..."}},
        {"S", 32934, {"&Insert", "&Repeat note/chord"}},
        {"S", 32935, {"&Insert", "Br&eath mark"}},
        {"S", 32938, {"&Insert", "T&ie"}},
        // Format
        {"S", 32791, {"Forma&t", "&Score..."}},
        {"S", 32792, {"Forma&t", "S&ystem..."}},
        {"S", 32790, {"Forma&t", "S&tave (space)..."}},
        {"S", 32796, {"Forma&t", "&Voices (Lyric verses)..."}},
        {"S", 32848, {"Forma&t", "&Notes/Rests..."}},
        {"S", 33054, {"Forma&t", "&Colour (Notes, Graphics)..."}},
        {"S", 32932, {"Forma&t", "T&ransposition..."}},
        {"S", 32933, {"Forma&t", "&Enharmonic change"}},
        {"S", 32936, {"Forma&t", "Note d&uration", "&Double note"}},
        {"S", 32937, {"Forma&t", "Note d&uration", "&Halve note"}},
        {"S", 32939, {"Forma&t", "&Beams", "&Join"}},
        {"S", 32940, {"Forma&t", "&Beams", "S&ubgroup"}},
        {"S", 32941, {"Forma&t", "&Beams", "&Split"}},
        {"S", 32942, {"Forma&t", "&Beams", "&Automatic"}},
        {"S", 33053, {"Forma&t", "&Beams", "&Height, slope..."}},
        {"S", 32995, {"Forma&t", "&Direct format notes", "&Justification"}},
        {"S", 33007, {"Forma&t", "&Direct format notes", "&Triplet"}},
        {"S", 32931, {"Forma&t", "&Direct format notes", "Irregular &division..."}},
        {"S", 33069, {"Forma&t", "&Direct format notes", "&Grace note"}},
        {"S", 32980, {"Forma&t", "&Direct format notes", "&Staccato"}},
        {"S", 32981, {"Forma&t", "&Direct format notes", "T&enuto"}},
        {"S", 32987, {"Forma&t", "&Direct format notes", "&Invisible"}},
        {"S", 32982, {"Forma&t", "&Direct format notes", "&No duration"}},
        {"S", 32983, {"Forma&t", "&Direct format notes", "Sm&all"}},
        {"S", 32984, {"Forma&t", "&Direct format notes", "&Forced accidental"}},
        {"S", 32996, {"Forma&t", "&Direct format notes", "S&uppress accidental"}},
        {"S", 33064, {"Forma&t", "&Direct format notes", "&Mute"}},
                // Graphics
        {"S", 32851, {"&Graphics", "&Geometric Object", "&Line"}},
        {"S", 32852, {"&Graphics", "&Geometric Object", "&Triangle/Polygon"}},
        {"S", 32853, {"&Graphics", "&Geometric Object", "&Rectangle"}},
        {"S", 32854, {"&Graphics", "&Geometric Object", "&Ellipse"}},
        {"S", 32855, {"&Graphics", "Te&xt field"}},
        {"S", 32856, {"&Graphics", "&Plain text"}},
        {"S", 32857, {"&Graphics", "&Music notation", "&Wavy line"}},
        {"S", 32858, {"&Graphics", "&Music notation", "&Staves"}},
        {"S", 32859, {"&Graphics", "&Music notation", "S&lurs"}},
        {"S", 32860, {"&Graphics", "&Music notation", "&Crescendo"}},
        {"S", 32861, {"&Graphics", "&Music notation", "&Decrescendo"}},
        {"S", 32862, {"&Graphics", "&Music notation", "&Repeat box"}},
        {"S", 32863, {"&Graphics", "&Music notation", "&Triplet bracket"}},
        {"S", 32865, {"&Graphics", "&Music notation", "&Guitar diagram"}},
        {"S", 32868, {"&Graphics", "Music s&ymbol..."}},
        {"S", 32864, {"&Graphics", "Paste from &clipboard"}},
        {"S", 32890, {"&Graphics", "&Edit objects..."}},
        {"S", 32871, {"&Graphics", "&Order", "To &foreground"}},
        {"S", 32872, {"&Graphics", "&Order", "To &background"}},
        {"S", 32873, {"&Graphics", "&Order", "One level f&orward"}},
        {"S", 32874, {"&Graphics", "&Order", "One level bac&kward"}},
        {"S", 34042, {"&Graphics", "&Order", "To behind &notes"}},
        {"S", 34043, {"&Graphics", "&Order", "To front of no&tes"}},
        {"S", 32866, {"&Graphics", "&Order", "&Group"}},
        {"S", 32867, {"&Graphics", "&Order", "&Ungroup"}},
        {"S", 32892, {"&Graphics", "T&ransposable symbols", "&Create..."}},
        {"S", 32893, {"&Graphics", "T&ransposable symbols", "&Arrange..."}},
        {"S", 32877, {"&Graphics", "Copy to g&allery..."}},
        {"S", 32878, {"&Graphics", "Ga&llery..."}},
        // Extras
        {"S", 32910, {"E&xtras", "&Chord mode"}},
        {"S", 33049, {"E&xtras", "&Mouse entry mode"}},
        {"S", 32929, {"E&xtras", "Lin&k to MIDI keyboard"}},
        {"S", 32911, {"E&xtras", "&Note value", "&Breve"}},
        {"S", 32912, {"E&xtras", "&Note value", "&Whole note"}},
        {"S", 32913, {"E&xtras", "&Note value", "&Half note"}},
        {"S", 32914, {"E&xtras", "&Note value", "&Quarter note"}},
        {"S", 32915, {"E&xtras", "&Note value", "&Eighth note"}},
        {"S", 32916, {"E&xtras", "&Note value", "&Sixteenth note"}},
        {"S", 32917, {"E&xtras", "&Note value", "&Thirty-second note"}},
        {"S", 32918, {"E&xtras", "&Note value", "Si&xty-fourth note"}},
        {"S", 32919, {"E&xtras", "&Note value", "&128th note"}},
        {"S", 32971, {"E&xtras", "Oc&tave", "Two octaves &down"}},
        {"S", 32972, {"E&xtras", "Oc&tave", "One octave d&own"}},
        {"S", 32973, {"E&xtras", "Oc&tave", "&Normal"}},
        {"S", 32974, {"E&xtras", "Oc&tave", "One octave &up"}},
        {"S", 32975, {"E&xtras", "Oc&tave", "Two octaves u&p"}},
        {"S", 34030, {"E&xtras", "&Accidental", "&Double flat"}},
        {"S", 34031, {"E&xtras", "&Accidental", "&Flat"}},
        {"S", 34032, {"E&xtras", "&Accidental", "&None"}},
        {"S", 34033, {"E&xtras", "&Accidental", "&Sharp"}},
        {"S", 34034, {"E&xtras", "&Accidental", "D&ouble sharp"}},
        {"S", 34035, {"E&xtras", "&Dots", "&No dot"}},
        {"S", 34036, {"E&xtras", "&Dots", "&Dotted"}},
        {"S", 34037, {"E&xtras", "&Dots", "D&ouble dotted"}},
        {"S", 32835, {"E&xtras", "&Voice playback"}},
        {"S", 32836, {"E&xtras", "S&ystem playback"}},
        {"S", 32927, {"E&xtras", "&Rhythmic (real time) playing in..."}},
        {"S", 32845, {"E&xtras", "&Lyrics", "&Direct editing (on score)"}},
        {"S", 34006, {"E&xtras", "&Lyrics", "&Edit in window..."}},
        {"S", 32930, {"E&xtras", "&Bar numbering..."}},
        {"S", 32928, {"E&xtras", "&Score wrap around..."}},
        {"S", 32943, {"E&xtras", "&Part extraction..."}},
        {"NST", 32834, {"E&xtras", "&Options..."}},
        // Window
        {"ST", 57650, {"&Window", "&Cascade"}},
        {"ST", 57651, {"&Window", "&Tile"}},
        {"ST", 57649, {"&Window", "&Arrange icons"}},
        {"ST", 57653, {"&Window", "S&plit"}},
        // Help
        {"NST", 32826, {"&Help", "&Start help"}},
        {"NST", 32823, {"&Help", "&Keyword search"}},
        {"NST", 32824, {"&Help", "&Quick start"}},
        {"NST", 32825, {"&Help", "&Tutorial"}},
        {"NST", 32827, {"&Help", "Tips and t&ricks"}},
        {"NST", 57664, {"&Help", "&Info on Melvora..."}},
    };
    return items;
}

struct Key {
    const char* menus;
    const char* key;  // QKeySequence portable text
    unsigned id;
};

const std::vector<Key>& Keys()
{
    static const std::vector<Key> keys = [] {
        std::vector<Key> k = {
            {"NST", "F1", 57670},
            {"NST", "Ctrl+N", 32944},
            {"NST", "Ctrl+O", 57601},
            {"ST", "Ctrl+S", 57603},
            {"ST", "Ctrl+P", 57607},
            {"ST", "Ctrl+Z", 57643},
            {"ST", "Ctrl+Y", 57644},
            {"S", "Ctrl+X", 57635},
            {"S", "Ctrl+C", 57634},
            {"S", "Ctrl+V", 57637},
            {"S", "Ctrl+A", 32838},
            {"S", "Ctrl+D", 32846},
            {"S", "Del", 32839},
            {"S", "Ctrl+Del", 32842},
            {"S", "Return", 32840},
            {"S", "Ctrl+Backspace", 32841},
            {"S", "Ctrl+H", 32775},
            {"S", "Ctrl+F", 33391},
            {"S", "Shift+F3", 33392},
            {"S", "Ctrl+I", 32906},
            {"S", "Ctrl+E", 32875},
            {"S", "Ctrl+Ins", 32837},
            {"S", "Ctrl+Return", 32837},
            {"S", "Shift+Ctrl+Ins", 32843},
            {"S", "Shift+Ctrl+Return", 32843},
            {"S", "Shift+F5", 32787},
            {"S", "F7", 32978},
            {"S", "Shift+F7", 32978},
            {"S", "F8", 32979},
            {"S", "Shift+F8", 32979},
            {"S", "Shift+Ctrl+F", 32847},
            {"S", "Ctrl+F7", 32905},
            {"S", "Shift+Ctrl+P", 32791},
            {"S", "Shift+Ctrl+S", 32792},
            {"S", "Shift+Ctrl+Z", 32790},
            {"S", "Shift+Ctrl+M", 32796},
            {"S", "Shift+Ctrl+N", 32848},
            {"S", "Alt+F5", 32932},
            {"S", "Ctrl+W", 32953},
            {"S", "Shift+Ctrl+E", 32933},
            {"S", "Shift+F10", 32939},
            {"S", "Alt+F10", 32940},
            {"S", "Ctrl+F10", 32941},
            {"S", "Shift+Ctrl+F10", 32942},
            {"S", "Shift+Ctrl+R", 32995},
            {"S", "Ctrl+F5", 33007},
            {"S", "F5", 32931},
            {"S", "Shift+Ctrl+Y", 33069},
            {"S", "Shift+Ctrl+C", 32980},
            {"S", "Shift+Ctrl+T", 32981},
            {"S", "Shift+Ctrl+A", 32977},
            {"S", "Shift+Ctrl+U", 32987},
            {"S", "Shift+Ctrl+W", 32982},
            {"S", "Shift+Ctrl+K", 32983},
            {"S", "Shift+Ctrl+V", 32984},
            {"S", "Shift+Ctrl+X", 32996},
            {"S", "Shift+Ctrl+O", 33064},
            {"S", "Alt+Left", 32954},
            {"S", "Alt+Right", 32956},
            {"S", "Alt+Home", 32871},
            {"S", "Alt+End", 32872},
            {"S", "Alt+Up", 32873},
            {"S", "Alt+Down", 32874},
            {"S", "Alt+PgDown", 34042},
            {"S", "Alt+PgUp", 34043},
            {"S", "Ctrl+G", 32878},
            {"S", "Ctrl+K", 32929},
            {"S", "Shift+F9", 32835},
            {"S", "Ctrl+F9", 32836},
            {"S", "Alt+F9", 32927},
            {"S", "Ctrl+L", 32845},
            {"S", "Shift+Ctrl+L", 34006},
            {"S", "Alt+F11", 32930},
            {"S", "Shift+F11", 32894},
            {"S", "F11", 32988},
            {"S", "Shift+Ctrl+F11", 32904},
            {"S", "F9", 34001},
            {"S", "Alt+F12", 33050},
            {"S", "F12", 33051},
            {"S", "Ctrl+F12", 33052},
            {"S", "Shift+F2", 32971},
            {"S", "F2", 32972},
            {"S", "F3", 32973},
            {"S", "F4", 32974},
            {"S", "Shift+F4", 32975},
            {"ST", "Ctrl+Home", 32830},
            {"ST", "Ctrl+End", 32831},
            {"ST", "Ctrl+PgUp", 32832},
            {"ST", "Ctrl+PgDown", 32833},
            {"S", "Shift+Ctrl+Home", 32819},
            {"S", "Shift+Ctrl+End", 32820},
            {"S", "Shift+Ctrl+PgUp", 32821},
            {"S", "Shift+Ctrl+PgDown", 32822},
            {"ST", "Shift+Ctrl+Alt+W", 32889},
            {"S", "Ctrl+M", 32795},
            {"T", "Ctrl+M", 34009},
            {"NST", "Ctrl+F11", 32909},
        };
        // The gallery's keys: Ctrl, Alt and Ctrl+Alt with 1 ... 9, 0.
        const char* const mods[] = {"Ctrl+", "Alt+", "Ctrl+Alt+"};
        static std::vector<std::string> texts;
        texts.reserve(30);
        for (int m = 0; m < 3; ++m)
            for (int i = 0; i < 10; ++i) {
                texts.push_back(std::string(mods[m]) + char('0' + (i + 1) % 10));
                k.push_back({"S", texts.back().c_str(), unsigned(33331 + 10 * m + i)});
            }
        return k;
    }();
    return keys;
}

// Keys the score view takes itself; their menu items show them.
const std::vector<Key> ViewKeys = {
    {"S", "Ins", 32910},
    {"S", "ScrollLock", 33049},
};

char Letter(int menu) { return menu == 128 ? 'N' : menu == 129 ? 'S' : 'T'; }

bool In(const char* menus, int menu) { return std::string(menus).find(Letter(menu)) != std::string::npos; }

std::string Join(const std::vector<std::string>& path)
{
    std::string s;
    for (const std::string& p : path)
        s += (s.empty() ? "" : " / ") + p;
    return s;
}

// The resource's items as (path, id), pop-ups and separators left out.
std::set<std::pair<std::vector<std::string>, unsigned>> ResourceItems(int menu)
{
    std::set<std::pair<std::vector<std::string>, unsigned>> items;
    std::vector<std::string> path;
    for (const CMenuEntry& e : FrameResources::MenuEntries(menu)) {
        path.resize(std::min(path.size(), std::size_t(e.depth)));
        if (e.id == 0) {
            if (!e.text.empty())
                path.push_back(e.text);
            continue;
        }
        std::vector<std::string> full = path;
        full.push_back(e.text);
        items.insert({full, e.id});
    }
    return items;
}

// The letter after the single "&" of a label, 0 for none, -1 for more
// than one.
int Mnemonic(const QString& label)
{
    int found = 0;
    for (int i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != QLatin1Char('&'))
            continue;
        if (label[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (found)
            return -1;
        found = label[i + 1].toLower().unicode();
    }
    return found;
}

class MenusAndKeys : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        // As the program's entry point does.
        InstallMidiCommands(*GetAppShell()->commands, [this]() -> Score* {
            CChildFrame* child = frame->ActiveChildFrame();
            return child ? dynamic_cast<Score*>(child->GetDocument()) : nullptr;
        });
        QApplication::processEvents();
    }

    // The pop-ups of the shown bar, each with its items as they read once
    // it has opened: no two share a mnemonic, every one has one, and each
    // shows its caption of this bar's resource.
    void ExpectMnemonicsOfTheShownBar(const std::string& state)
    {
        QMenuBar* bar = frame->menuBar();
        ASSERT_NE(bar, nullptr);
        std::map<unsigned, std::string> captions;
        for (const auto& [path, id] : ResourceItems(frame->MenuResource()))
            captions[id] = path.back();
        std::function<void(const QList<QAction*>&, const std::string&)> visit = [&](const QList<QAction*>& actions,
                                                                                    const std::string& where) {
            std::map<int, QString> seen;
            for (QAction* action : actions) {
                if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
                    continue;
                const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
                const int letter = Mnemonic(label);
                const unsigned id = CMenuIconHelper::CommandIdOf(action);
                // An empty recent-file list stands as one disabled line.
                const bool recentFile = id >= 57616 && id <= 57619;
                EXPECT_TRUE(letter > 0 || (recentFile && letter == 0)) << state << ", " << where << ": \"" << label.toStdString()
                                     << "\" has no single mnemonic";
                if (letter > 0) {
                    auto [it, fresh] = seen.emplace(letter, label);
                    EXPECT_TRUE(fresh) << state << ", " << where << ": \"" << label.toStdString() << "\" and \""
                                       << it->second.toStdString() << "\" share one mnemonic";
                }
                if (QMenu* sub = action->menu()) {
                    emit sub->aboutToShow();
                    visit(sub->actions(), where + " / " + label.toStdString());
                    continue;
                }
                // The run-time texts of Undo and Redo and of the recent files
                // come from their commands.
                const bool ownText = id == 57643 || id == 57644 || recentFile;
                if (!ownText && captions.count(id)) {
                    EXPECT_EQ(ToCp1252(label), captions[id]) << state << ", " << where << ": command " << id;
                }
            }
        };
        visit(bar->actions(), "bar");
    }

    // Every item and key of the shown bar reaches a handler of the window
    // (an item no one handles would stand disabled for ever).
    void ExpectHandlersOfTheShownBar(const std::string& state)
    {
        const int menu = frame->MenuResource();
        std::set<unsigned> ids;
        for (const auto& [path, id] : ResourceItems(menu))
            ids.insert(id);
        for (const CAccelEntry& a : FrameResources::Accelerators(menu))
            ids.insert(a.id);
        const std::vector<CCmdTarget*> chain = frame->Commands().RoutingChain();
        for (unsigned id : ids) {
            // The recent files are the framework's.
            if (id >= 57616 && id <= 57619)
                continue;
            const bool handled = std::any_of(chain.begin(), chain.end(),
                                             [id](CCmdTarget* target) { return target->FindHandler(id) != nullptr; });
            EXPECT_TRUE(handled) << state << ": command " << id << " has no handler";
        }
    }

};

}  // namespace

TEST_F(MenusAndKeys, EveryMenuOffersItsItemsWithTheirCaptionsAndNothingElse)
{
    for (int menu : {128, 129, 145}) {
        std::set<std::pair<std::vector<std::string>, unsigned>> expected;
        for (const Item& item : Items())
            if (In(item.menus, menu))
                expected.insert({item.path, item.id});
        const auto actual = ResourceItems(menu);
        for (const auto& [path, id] : expected)
            EXPECT_TRUE(actual.count({path, id})) << "menu " << menu << " lacks " << id << " at " << Join(path);
        for (const auto& [path, id] : actual)
            EXPECT_TRUE(expected.count({path, id})) << "menu " << menu << " has " << id << " at " << Join(path);
    }
}

TEST_F(MenusAndKeys, EveryKeyReachesItsCommandAndNoOtherKeyIsBound)
{
    for (int menu : {128, 129, 145}) {
        frame->SetMenuResource(menu);
        const CCommandManager& commands = frame->Commands();
        std::vector<Key> expected;
        for (const Key& k : Keys())
            if (In(k.menus, menu))
                expected.push_back(k);
        for (const Key& k : expected)
            EXPECT_EQ(commands.AcceleratorCommand(QKeySequence(QString::fromLatin1(k.key))), k.id)
                << "menu " << menu << ": " << k.key;
        for (const CAccelEntry& a : FrameResources::Accelerators(menu)) {
            const QKeySequence key(QString::fromLatin1(a.key));
            const bool listed = std::any_of(expected.begin(), expected.end(), [&](const Key& k) {
                return QKeySequence(QString::fromLatin1(k.key)) == key && k.id == a.id;
            }) || std::any_of(ViewKeys.begin(), ViewKeys.end(), [&](const Key& k) {
                return In(k.menus, menu) && QKeySequence(QString::fromLatin1(k.key)) == key && k.id == a.id;
            });
            EXPECT_TRUE(listed) << "menu " << menu << ": " << a.key << " on " << a.id;
        }
        // The keys the view takes itself are no accelerators; the item
        // shows them all the same.
        for (const Key& k : ViewKeys) {
            if (!In(k.menus, menu))
                continue;
            const QKeySequence key(QString::fromLatin1(k.key));
            EXPECT_TRUE(CCommandManager::IsViewKey(key)) << k.key;
            EXPECT_EQ(commands.AcceleratorCommand(key), 0u) << k.key;
            QAction* action = frame->Commands().FindAction(k.id);
            ASSERT_NE(action, nullptr) << k.id;
            EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + key.toString(QKeySequence::NativeText)))
                << action->text().toStdString();
        }
    }
}

TEST_F(MenusAndKeys, InEveryWindowEachItemHasItsOwnMnemonicAndAHandler)
{
    // A score window.
    ASSERT_NE(dynamic_cast<ScoreView*>(frame->FindActiveView()), nullptr);
    ExpectMnemonicsOfTheShownBar("score window");
    ExpectHandlersOfTheShownBar("score window");
    // Its template-system window.
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<CLayoutView*>(frame->FindActiveView()), nullptr);
    ExpectMnemonicsOfTheShownBar("template-system window");
    ExpectHandlersOfTheShownBar("template-system window");
    // No window.
    for (CChildFrame* child : frame->ChildFrames())
        child->close();
    QApplication::processEvents();
    ASSERT_EQ(frame->FindActiveView(), nullptr);
    ExpectMnemonicsOfTheShownBar("no window");
    ExpectHandlersOfTheShownBar("no window");
}

// A tooltip that names a key names the key its command is on, in some
// window of the program.
TEST_F(MenusAndKeys, EveryTooltipNamesTheKeyOfItsCommand)
{
    std::map<unsigned, std::vector<QKeySequence>> keysOf;
    std::set<unsigned> ids;
    for (int menu : {128, 129, 145}) {
        for (const CAccelEntry& a : FrameResources::Accelerators(menu))
            keysOf[a.id].push_back(QKeySequence(QString::fromLatin1(a.key)));
        for (const auto& [path, id] : ResourceItems(menu))
            ids.insert(id);
    }
    for (const auto& [id, keys] : keysOf)
        ids.insert(id);
    for (const Key& k : ViewKeys)
        keysOf[k.id].push_back(QKeySequence(QString::fromLatin1(k.key)));
    // Escape leaves the template-system window: its view takes the key.
    keysOf[ID_TEMPLATE_EXIT].push_back(QKeySequence(Qt::Key_Escape));
    for (unsigned id : ids) {
        const std::string text = LoadString(id);
        const size_t lf = text.find('\n');
        if (lf == std::string::npos)
            continue;
        const std::string tip = text.substr(lf + 1);
        const size_t open = tip.rfind('(');
        if (open == std::string::npos || tip.back() != ')')
            continue;
        const QKeySequence named(QString::fromStdString(tip.substr(open + 1, tip.size() - open - 2)));
        if (named.isEmpty() || named[0].key() == Qt::Key_unknown)
            continue;
        const std::vector<QKeySequence>& bound = keysOf[id];
        EXPECT_NE(std::find(bound.begin(), bound.end(), named), bound.end())
            << id << " \"" << tip << "\" names a key its command is not on";
    }
}

// A key of the table reaches the table as the window system delivers it:
// no shortcut of Qt's own (the document window's system menu has Close on
// Ctrl+W) takes it first.
TEST_F(MenusAndKeys, NoShortcutOfQtsOwnTakesAKeyOfTheTable)
{
    // The keyboard is in the active view, as when the user types.
    const auto focusView = [&]() -> QWidget* {
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        QWidget* view = frame->FindActiveView();
        if (view)
            view->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return QApplication::focusWidget() ? QApplication::focusWidget() : frame;
    };
    const auto expectKeysReachTheTable = [&](const std::string& state) {
        QWidget* focus = focusView();
        for (const CAccelEntry& a : FrameResources::Accelerators(frame->MenuResource())) {
            const QKeySequence key(QString::fromLatin1(a.key));
            const QKeyCombination combination = key[0];
            EXPECT_FALSE(qt_sendShortcutOverrideEvent(focus, 0, int(combination.key()), combination.keyboardModifiers(),
                                                      QString(), false, 1))
                << state << ": " << a.key << " was taken before it reached command " << a.id;
        }
        EXPECT_FALSE(frame->ChildFrames().empty() && frame->FindActiveView() == nullptr) << state;
    };
    const size_t windows = frame->ChildFrames().size();
    expectKeysReachTheTable("score window");
    EXPECT_EQ(frame->ChildFrames().size(), windows);
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
    QApplication::processEvents();
    expectKeysReachTheTable("template-system window");
    EXPECT_EQ(frame->ChildFrames().size(), windows);
    // The window's own close key is Ctrl+F4.
    ASSERT_NE(frame->ActiveChildFrame(), nullptr);
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(focusView(), 0, Qt::Key_F4, Qt::ControlModifier, QString(), false, 1));
    QApplication::processEvents();
    EXPECT_EQ(frame->ChildFrames().size(), windows - 1);
}

// After every change of window the menus read out as they show: each item
// of each pop-up a live accessible entry under its own menu, with its text.
TEST_F(MenusAndKeys, TheMenusStayReadableForAScreenReaderAcrossWindowChanges)
{
    auto expectReadable = [&](const std::string& state) {
        std::function<void(QMenu*, const std::string&)> visit = [&](QMenu* menu, const std::string& where) {
            emit menu->aboutToShow();
            QAccessibleInterface* menuEntry = QAccessible::queryAccessibleInterface(menu);
            ASSERT_NE(menuEntry, nullptr) << state << ", " << where;
            for (int i = 0; i < menuEntry->childCount(); ++i) {
                QAccessibleInterface* item = menuEntry->child(i);
                ASSERT_NE(item, nullptr) << state << ", " << where << " item " << i;
                QAction* action = menu->actions().value(i);
                EXPECT_TRUE(item->isValid() && item->parent() == menuEntry)
                    << state << ", " << where << ": \"" << item->text(QAccessible::Name).toStdString() << "\"";
                if (action && !action->isSeparator()) {
                    EXPECT_FALSE(item->text(QAccessible::Name).isEmpty()) << state << ", " << where << " item " << i;
                }
                if (action && action->menu())
                    visit(action->menu(), where + " / " + action->text().toStdString());
            }
        };
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu())
                visit(top->menu(), top->text().toStdString());
    };
    expectReadable("score window");
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
    QApplication::processEvents();
    expectReadable("template-system window");
    for (CChildFrame* child : frame->ChildFrames())
        child->close();
    QApplication::processEvents();
    expectReadable("no window");
    m_app->OnFileNew();
    QApplication::processEvents();
    expectReadable("score window again");
}

// The three short-cut zooms of the score window on their keys.
TEST_F(MenusAndKeys, TheFunctionKeysTwelveSetTheShortCutZooms)
{
    auto* view = dynamic_cast<ScoreView*>(frame->FindActiveView());
    ASSERT_NE(view, nullptr);
    m_app->m_nZoomShortcut[0] = 175;
    m_app->m_nZoomShortcut[1] = 90;
    m_app->m_nZoomShortcut[2] = 40;
    const struct {
        Qt::KeyboardModifiers modifiers;
        int zoom;
    } cases[] = {{Qt::AltModifier, 17500}, {Qt::NoModifier, 9000}, {Qt::ControlModifier, 4000}};
    for (const auto& c : cases) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F12, c.modifiers);
        EXPECT_TRUE(frame->Commands().TranslateAccelerator(key));
        EXPECT_EQ(view->GetZoom(), c.zoom);
    }
}

// A menu opened from the keyboard and closed with Escape leaves the bar
// holding the keyboard, its title marked, as the system's menus do: the
// keyboard is never held where nothing shows it. A second Escape gives it
// back to the view.
TEST_F(MenusAndKeys, TheBarShowsWhereItHoldsTheKeyboardAfterAMenuClosed)
{
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    QWidget* view = frame->FindActiveView();
    ASSERT_NE(view, nullptr);
    view->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QMenuBar* bar = frame->menuBar();
    ASSERT_NE(bar, nullptr);
    QAction* edit = nullptr;
    for (QAction* action : bar->actions())
        if (Mnemonic(action->text()) == 'e')
            edit = action;
    ASSERT_NE(edit, nullptr);
    const QRect title = bar->actionGeometry(edit);
    const QImage plain = bar->grab(title).toImage();

    ASSERT_TRUE(qt_sendShortcutOverrideEvent(view, 0, Qt::Key_E, Qt::AltModifier, QString(), false, 1));
    QApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "Alt+E opens the Edit menu";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(popup, &escape);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    if (QApplication::focusWidget() == bar) {
        EXPECT_NE(bar->grab(title).toImage(), plain) << "the bar holds the keyboard: its title is marked";
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &again);
        QApplication::processEvents();
    }
    EXPECT_EQ(QApplication::focusWidget(), view) << "the keyboard is back in the view";
    EXPECT_EQ(bar->grab(title).toImage(), plain);
}
