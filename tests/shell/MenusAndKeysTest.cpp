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
    // Any of the letters N, S and T in one string, so "NST" puts one line into three bars. In()
    // looks for the letter of the bar in question; their order in the string has no meaning.
    const char* menus;
    unsigned id;
    // Written exactly as the resource has it, "&" marks and "..." included, because whole paths
    // are compared with those built by ResourceItems. The caption is the last element, and the
    // elements before it are its pop-ups from the outside in.
    std::vector<std::string> path;  // the pop-ups' titles, then the caption
};

// The expected menu items of the three bars. A line's position here is free: the test puts lines
// into a set, so the order of items within a menu is not checked, only the pop-ups they sit under,
// their caption and their command. A new, moved or renamed menu item has to be entered here too,
// or the comparison fails in one or both directions.
const std::vector<Item>& Items()
{
    // Built once on first use and handed out by reference. The four "Recent file" lines share one
    // path and differ only in their command, so they stay four separate entries when a test puts
    // (path, id) pairs into a set.
    static const std::vector<Item> items = {
        // File
        {"NS", ID_FILE_NEW_FROM_MODEL, {"&File", "&New..."}},
        {"T", ID_FILE_NEW, {"&File", "&New"}},
        {"NST", ID_FILE_OPEN, {"&File", "&Open..."}},
        {"ST", ID_FILE_CLOSE, {"&File", "&Close"}},
        {"ST", ID_FILE_SAVE, {"&File", "&Save"}},
        {"ST", ID_FILE_SAVE_AS, {"&File", "Save &as..."}},
        {"S", ID_FILE_INFO, {"&File", "&Info..."}},
        {"NST", ID_FILE_MIDI_IMPORT, {"&File", "&MIDI-Import..."}},
        {"S", ID_FILE_EXPORT_MIDI, {"&File", "&Export", "&MIDI file..."}},
        {"S", ID_FILE_EXPORT_TIFF, {"&File", "&Export", "&TIFF file..."}},
        {"S", ID_FILE_EXPORT_METAFILE, {"&File", "&Export", "&Windows metafile to clipboard..."}},
        {"S", ID_EDIT_IN_SEQUENCER, {"&File", "&Export", "Edit in &Quintaria..."}},
        {"ST", ID_FILE_PRINT, {"&File", "&Print..."}},
        {"S", ID_FILE_PAGE_SETUP, {"&File", "Pa&ge setup..."}},
        {"NST", ID_FILE_PRINT_SETUP, {"&File", "P&rint setup..."}},
        {"NST", ID_FILE_MRU_FIRST, {"&File", "Recent file"}},
        {"NST", ID_FILE_MRU_2, {"&File", "Recent file"}},
        {"NST", ID_FILE_MRU_3, {"&File", "Recent file"}},
        {"NST", ID_FILE_MRU_LAST, {"&File", "Recent file"}},
        {"NST", ID_APP_EXIT, {"&File", "E&xit"}},
        // Edit
        {"ST", ID_EDIT_UNDO, {"&Edit", "&Undo"}},
        {"ST", ID_EDIT_REDO, {"&Edit", "&Redo"}},
        {"S", ID_EDIT_UNDO_STEPS, {"&Edit", "Undo/Redo st&eps..."}},
        {"S", ID_EDIT_CUT, {"&Edit", "Cu&t"}},
        {"S", ID_EDIT_COPY, {"&Edit", "&Copy"}},
        {"S", ID_EDIT_PASTE, {"&Edit", "P&aste"}},
        {"S", ID_MARK_ALL, {"&Edit", "&Mark", "&All"}},
        {"S", ID_MARK_SYSTEM, {"&Edit", "&Mark", "&System"}},
        {"S", ID_DELETE_MARKED, {"&Edit", "&Delete", "&Marked area"}},
        {"S", ID_DELETE_VOICE, {"&Edit", "&Delete", "&Stave/Voice"}},
        {"S", ID_SPLIT_SYSTEM, {"&Edit", "S&plit system"}},
        {"S", ID_JOIN_SYSTEM, {"&Edit", "&Join system to one above"}},
        {"S", ID_EDIT_GOTO, {"&Edit", "&Go to..."}},
        {"S", ID_EDIT_SEARCH, {"&Edit", "&Search..."}},
        {"S", ID_EDIT_FIND_NEXT, {"&Edit", "&Find next"}},
        // View
        {"S", ID_PAGE_LAYOUT, {"&View", "Page &layout"}},
        {"S", ID_VIEW_COLOR_INFO, {"&View", "C&olour information"}},
        {"S", ID_CROSSHAIR, {"&View", "&Cross hair"}},
        {"S", ID_VIEW_ZOOM, {"&View", "&Zoom..."}},
        {"S", ID_VIEW_REFRESH, {"&View", "&Refresh screen"}},
        {"ST", ID_VIEW_TEMPLATE_SYSTEM, {"&View", "&Template System"}},
        {"NST", ID_VIEW_ICON_BARS, {"&View", "&Icon bars..."}},
        {"NST", ID_VIEW_STATUS_BAR, {"&View", "&Status bar"}},
        {"NST", ID_VIEW_MOUSE_PIANO, {"&View", "Mouse &piano"}},
        // Template System
        {"T", ID_TEMPLATE_NAMES, {"Te&mplate System", "&Names..."}},
        {"T", ID_TEMPLATE_LAYOUT, {"Te&mplate System", "&Layout/space..."}},
        {"T", ID_TEMPLATE_STAVES, {"Te&mplate System", "S&taves..."}},
        {"T", ID_TEMPLATE_CLEFS, {"Te&mplate System", "&Clefs..."}},
        {"T", ID_TEMPLATE_SOUND, {"Te&mplate System", "S&ound..."}},
        {"T", ID_TEMPLATE_BRACKETS, {"Te&mplate System", "&Brackets, barlines..."}},
        {"T", ID_TEMPLATE_INSERT_ABOVE, {"Te&mplate System", "Insert stave &above"}},
        {"T", ID_TEMPLATE_INSERT_BELOW, {"Te&mplate System", "Insert stave b&elow"}},
        {"T", ID_TEMPLATE_DELETE, {"Te&mplate System", "&Delete stave"}},
        {"T", ID_TEMPLATE_SOUND_MAP, {"Te&mplate System", "Sound &map..."}},
        {"T", ID_TEMPLATE_EXIT, {"Te&mplate System", "E&xit"}},
        // Insert
        {"S", ID_INSERT_STAVE, {"&Insert", "&Stave..."}},
        {"S", ID_INSERT_VOICE, {"&Insert", "&Voice..."}},
        {"S", ID_INSERT_SIGNS, {"&Insert", "&Clef, Key, Time signature..."}},
        {"S", ID_SIGNS_BUTTON, {"&Insert", "C&lef, key, barline..."}},
        {"S", ID_INSERT_KEY, {"&Insert", "&Key signature..."}},
        {"S", ID_INSERT_TIME, {"&Insert", "Time si&gnature..."}},
        {"S", ID_TREBLE_CLEF, {"&Insert", "&Treble clef"}},
        {"S", ID_BASS_CLEF, {"&Insert", "&Bass clef"}},
        {"S", ID_FIXED_BARLINE, {"&Insert", "&Fixed barline..."}},
        {"S", ID_MULTI_REST, {"&Insert", "&Multiple bars rest..."}},
        {"S", ID_REPEAT_CHORD, {"&Insert", "&Repeat note/chord"}},
        {"S", ID_BREATH_MARK, {"&Insert", "Br&eath mark"}},
        {"S", ID_TIE, {"&Insert", "T&ie"}},
        // Format
        {"S", ID_FORMAT_SCORE, {"Forma&t", "&Score..."}},
        {"S", ID_FORMAT_SYSTEM, {"Forma&t", "S&ystem..."}},
        {"S", ID_FORMAT_STAVE, {"Forma&t", "S&tave (space)..."}},
        {"S", ID_FORMAT_VOICE, {"Forma&t", "&Voices (Lyric verses)..."}},
        {"S", ID_NOTES_RESTS, {"Forma&t", "&Notes/Rests..."}},
        {"S", ID_NOTE_COLOUR, {"Forma&t", "&Colour (Notes, Graphics)..."}},
        {"S", ID_FORMAT_TRANSPOSE, {"Forma&t", "T&ransposition..."}},
        {"S", ID_ENHARMONIC_CHANGE, {"Forma&t", "&Enharmonic change"}},
        {"S", ID_DOUBLE_NOTE, {"Forma&t", "Note d&uration", "&Double note"}},
        {"S", ID_HALVE_NOTE, {"Forma&t", "Note d&uration", "&Halve note"}},
        {"S", ID_BEAM_JOIN, {"Forma&t", "&Beams", "&Join"}},
        {"S", ID_BEAM_SUBGROUP, {"Forma&t", "&Beams", "S&ubgroup"}},
        {"S", ID_BEAM_SPLIT, {"Forma&t", "&Beams", "&Split"}},
        {"S", ID_BEAM_AUTOMATIC, {"Forma&t", "&Beams", "&Automatic"}},
        {"S", ID_BEAM_SLOPE, {"Forma&t", "&Beams", "&Height, slope..."}},
        {"S", ID_TOGGLE_JUSTIFICATION, {"Forma&t", "&Direct format notes", "&Justification"}},
        {"S", ID_TRIPLET, {"Forma&t", "&Direct format notes", "&Triplet"}},
        {"S", ID_IRREGULAR_DIVISION, {"Forma&t", "&Direct format notes", "Irregular &division..."}},
        {"S", ID_GRACE_NOTE, {"Forma&t", "&Direct format notes", "&Grace note"}},
        {"S", ID_TOGGLE_STACCATO, {"Forma&t", "&Direct format notes", "&Staccato"}},
        {"S", ID_TOGGLE_TENUTO, {"Forma&t", "&Direct format notes", "T&enuto"}},
        {"S", ID_TOGGLE_INVISIBLE, {"Forma&t", "&Direct format notes", "&Invisible"}},
        {"S", ID_TOGGLE_NO_DURATION, {"Forma&t", "&Direct format notes", "&No duration"}},
        {"S", ID_TOGGLE_SMALL, {"Forma&t", "&Direct format notes", "Sm&all"}},
        {"S", ID_TOGGLE_FORCED_ACCIDENTAL, {"Forma&t", "&Direct format notes", "&Forced accidental"}},
        {"S", ID_TOGGLE_SUPPRESS_ACCIDENTAL, {"Forma&t", "&Direct format notes", "S&uppress accidental"}},
        {"S", ID_TOGGLE_MUTE, {"Forma&t", "&Direct format notes", "&Mute"}},
                // Graphics
        {"S", ID_LINE, {"&Graphics", "&Geometric Object", "&Line"}},
        {"S", ID_POLYGON, {"&Graphics", "&Geometric Object", "&Triangle/Polygon"}},
        {"S", ID_RECTANGLE, {"&Graphics", "&Geometric Object", "&Rectangle"}},
        {"S", ID_ELLIPSE, {"&Graphics", "&Geometric Object", "&Ellipse"}},
        {"S", ID_TEXT_FIELD, {"&Graphics", "Te&xt field"}},
        {"S", ID_PLAIN_TEXT, {"&Graphics", "&Plain text"}},
        {"S", ID_WAVY_LINE, {"&Graphics", "&Music notation", "&Wavy line"}},
        {"S", ID_STAVES, {"&Graphics", "&Music notation", "&Staves"}},
        {"S", ID_SLUR, {"&Graphics", "&Music notation", "S&lurs"}},
        {"S", ID_CRESCENDO, {"&Graphics", "&Music notation", "&Crescendo"}},
        {"S", ID_DECRESCENDO, {"&Graphics", "&Music notation", "&Decrescendo"}},
        {"S", ID_REPEAT_BOX, {"&Graphics", "&Music notation", "&Repeat box"}},
        {"S", ID_TUPLET_BRACKET, {"&Graphics", "&Music notation", "&Triplet bracket"}},
        {"S", ID_GUITAR_DIAGRAM, {"&Graphics", "&Music notation", "&Guitar diagram"}},
        {"S", ID_MUSIC_SYMBOL, {"&Graphics", "Music s&ymbol..."}},
        {"S", ID_PASTE_PICTURE, {"&Graphics", "Paste from &clipboard"}},
        {"S", ID_EDIT_OBJECTS, {"&Graphics", "&Edit objects..."}},
        {"S", ID_TO_FOREGROUND, {"&Graphics", "&Order", "To &foreground"}},
        {"S", ID_TO_BACKGROUND, {"&Graphics", "&Order", "To &background"}},
        {"S", ID_ONE_FORWARD, {"&Graphics", "&Order", "One level f&orward"}},
        {"S", ID_ONE_BACK, {"&Graphics", "&Order", "One level bac&kward"}},
        {"S", ID_TO_BEHIND_NOTES, {"&Graphics", "&Order", "To behind &notes"}},
        {"S", ID_TO_FRONT_OF_NOTES, {"&Graphics", "&Order", "To front of no&tes"}},
        {"S", ID_GROUP, {"&Graphics", "&Order", "&Group"}},
        {"S", ID_UNGROUP, {"&Graphics", "&Order", "&Ungroup"}},
        {"S", ID_CREATE_TRANSPOSING, {"&Graphics", "T&ransposable symbols", "&Create..."}},
        {"S", ID_ARRANGE_TRANSPOSING, {"&Graphics", "T&ransposable symbols", "&Arrange..."}},
        {"S", ID_COPY_TO_GALLERY, {"&Graphics", "Copy to g&allery..."}},
        {"S", ID_GALLERY, {"&Graphics", "Ga&llery..."}},
        // Extras
        {"S", ID_CHORD_MODE, {"E&xtras", "&Chord mode"}},
        {"S", ID_MOUSE_ENTRY_MODE, {"E&xtras", "&Mouse entry mode"}},
        {"S", ID_LINK_MIDI_KEYBOARD, {"E&xtras", "Lin&k to MIDI keyboard"}},
        {"S", ID_NOTE_VALUE_FIRST, {"E&xtras", "&Note value", "&Breve"}},
        {"S", ID_NOTE_VALUE_WHOLE, {"E&xtras", "&Note value", "&Whole note"}},
        {"S", ID_NOTE_VALUE_HALF, {"E&xtras", "&Note value", "&Half note"}},
        {"S", ID_NOTE_VALUE_QUARTER, {"E&xtras", "&Note value", "&Quarter note"}},
        {"S", ID_NOTE_VALUE_EIGHTH, {"E&xtras", "&Note value", "&Eighth note"}},
        {"S", ID_NOTE_VALUE_SIXTEENTH, {"E&xtras", "&Note value", "&Sixteenth note"}},
        {"S", ID_NOTE_VALUE_THIRTY_SECOND, {"E&xtras", "&Note value", "&Thirty-second note"}},
        {"S", ID_NOTE_VALUE_SIXTY_FOURTH, {"E&xtras", "&Note value", "Si&xty-fourth note"}},
        {"S", ID_NOTE_VALUE_LAST, {"E&xtras", "&Note value", "&128th note"}},
        {"S", ID_OCTAVE_FIRST, {"E&xtras", "Oc&tave", "Two octaves &down"}},
        {"S", ID_OCTAVE_DOWN, {"E&xtras", "Oc&tave", "One octave d&own"}},
        {"S", ID_OCTAVE_NORMAL, {"E&xtras", "Oc&tave", "&Normal"}},
        {"S", ID_OCTAVE_UP, {"E&xtras", "Oc&tave", "One octave &up"}},
        {"S", ID_OCTAVE_LAST, {"E&xtras", "Oc&tave", "Two octaves u&p"}},
        {"S", ID_ACCIDENTAL_FIRST, {"E&xtras", "&Accidental", "&Double flat"}},
        {"S", ID_ACCIDENTAL_FLAT, {"E&xtras", "&Accidental", "&Flat"}},
        {"S", ID_ACCIDENTAL_NONE, {"E&xtras", "&Accidental", "&None"}},
        {"S", ID_ACCIDENTAL_SHARP, {"E&xtras", "&Accidental", "&Sharp"}},
        {"S", ID_ACCIDENTAL_LAST, {"E&xtras", "&Accidental", "D&ouble sharp"}},
        {"S", ID_NO_DOT, {"E&xtras", "&Dots", "&No dot"}},
        {"S", ID_DOTTED, {"E&xtras", "&Dots", "&Dotted"}},
        {"S", ID_DOUBLE_DOTTED, {"E&xtras", "&Dots", "D&ouble dotted"}},
        {"S", ID_VOICE_PLAYBACK, {"E&xtras", "&Voice playback"}},
        {"S", ID_SYSTEM_PLAYBACK, {"E&xtras", "S&ystem playback"}},
        {"S", ID_RHYTHMIC_PLAYING_IN, {"E&xtras", "&Rhythmic (real time) playing in..."}},
        {"S", ID_LYRICS_DIRECT, {"E&xtras", "&Lyrics", "&Direct editing (on score)"}},
        {"S", ID_LYRICS_WINDOW, {"E&xtras", "&Lyrics", "&Edit in window..."}},
        {"S", ID_EXTRAS_BAR_NUMBERING, {"E&xtras", "&Bar numbering..."}},
        {"S", ID_WRAP_AROUND, {"E&xtras", "&Score wrap around..."}},
        {"S", ID_PART_EXTRACTION, {"E&xtras", "&Part extraction..."}},
        {"NST", ID_OPTIONS, {"E&xtras", "&Options..."}},
        // Window
        {"ST", ID_WINDOW_CASCADE, {"&Window", "&Cascade"}},
        {"ST", ID_WINDOW_TILE, {"&Window", "&Tile"}},
        {"ST", ID_WINDOW_ARRANGE, {"&Window", "&Arrange icons"}},
        {"ST", ID_WINDOW_SPLIT, {"&Window", "S&plit"}},
        // Help
        {"NST", ID_HELP_START, {"&Help", "&Start help"}},
        {"NST", ID_HELP_INDEX, {"&Help", "&Keyword search"}},
        {"NST", ID_HELP_QUICK_START, {"&Help", "&Quick start"}},
        {"NST", ID_HELP_TUTORIAL, {"&Help", "&Tutorial"}},
        {"NST", ID_HELP_TIPS, {"&Help", "Tips and t&ricks"}},
        {"NST", ID_APP_ABOUT, {"&Help", "&Info on Melvora..."}},
    };
    return items;
}

// One key on one command in the bars named. The same command may stand on several lines
// (ID_INSERT_STAVE has Ctrl+Ins and Ctrl+Return), and the same key may mean different commands in
// different bars (Ctrl+M is ID_VIEW_TEMPLATE_SYSTEM in S and ID_TEMPLATE_EXIT in T).
struct Key {
    const char* menus;
    // Not owned: the text must live as long as the table. String literals do; texts put together
    // at run time need a home of their own, as the gallery keys in Keys() show.
    const char* key;  // QKeySequence portable text
    unsigned id;
};

// The expected accelerators of the three bars, 30 of them computed. Keys that the view handles
// itself do not belong here but in ViewKeys, since the key test demands that the accelerator
// lookup finds each line of this table and does not find those.
const std::vector<Key>& Keys()
{
    // The lambda runs once, when the static is initialised, so the computed gallery keys are
    // appended a single time however often Keys() is called.
    static const std::vector<Key> keys = [] {
        // A key is listed by the command it runs, which need not be the one the menu of that bar
        // shows: Ctrl+N runs ID_FILE_NEW_FROM_MODEL in bar 145 as well, where the item New is
        // ID_FILE_NEW.
        std::vector<Key> k = {
            {"NST", "F1", ID_HELP},
            {"NST", "Ctrl+N", ID_FILE_NEW_FROM_MODEL},
            {"NST", "Ctrl+O", ID_FILE_OPEN},
            {"ST", "Ctrl+S", ID_FILE_SAVE},
            {"ST", "Ctrl+P", ID_FILE_PRINT},
            {"ST", "Ctrl+Z", ID_EDIT_UNDO},
            {"ST", "Ctrl+Y", ID_EDIT_REDO},
            {"S", "Ctrl+X", ID_EDIT_CUT},
            {"S", "Ctrl+C", ID_EDIT_COPY},
            {"S", "Ctrl+V", ID_EDIT_PASTE},
            {"S", "Ctrl+A", ID_MARK_ALL},
            {"S", "Ctrl+D", ID_MARK_SYSTEM},
            {"S", "Del", ID_DELETE_MARKED},
            {"S", "Ctrl+Del", ID_DELETE_VOICE},
            {"S", "Return", ID_SPLIT_SYSTEM},
            {"S", "Ctrl+Backspace", ID_JOIN_SYSTEM},
            {"S", "Ctrl+H", ID_EDIT_GOTO},
            {"S", "Ctrl+F", ID_EDIT_SEARCH},
            {"S", "Shift+F3", ID_EDIT_FIND_NEXT},
            {"S", "Ctrl+I", ID_FILE_INFO},
            {"S", "Ctrl+E", ID_FILE_EXPORT_METAFILE},
            {"S", "Ctrl+Ins", ID_INSERT_STAVE},
            {"S", "Ctrl+Return", ID_INSERT_STAVE},
            {"S", "Shift+Ctrl+Ins", ID_INSERT_VOICE},
            {"S", "Shift+Ctrl+Return", ID_INSERT_VOICE},
            {"S", "Shift+F5", ID_INSERT_SIGNS},
            {"S", "F7", ID_TREBLE_CLEF},
            {"S", "Shift+F7", ID_TREBLE_CLEF},
            {"S", "F8", ID_BASS_CLEF},
            {"S", "Shift+F8", ID_BASS_CLEF},
            {"S", "Shift+Ctrl+F", ID_FIXED_BARLINE},
            {"S", "Ctrl+F7", ID_MULTI_REST},
            {"S", "Shift+Ctrl+P", ID_FORMAT_SCORE},
            {"S", "Shift+Ctrl+S", ID_FORMAT_SYSTEM},
            {"S", "Shift+Ctrl+Z", ID_FORMAT_STAVE},
            {"S", "Shift+Ctrl+M", ID_FORMAT_VOICE},
            {"S", "Shift+Ctrl+N", ID_NOTES_RESTS},
            {"S", "Alt+F5", ID_FORMAT_TRANSPOSE},
            {"S", "Ctrl+W", ID_TRANSPOSE_AGAIN},
            {"S", "Shift+Ctrl+E", ID_ENHARMONIC_CHANGE},
            {"S", "Shift+F10", ID_BEAM_JOIN},
            {"S", "Alt+F10", ID_BEAM_SUBGROUP},
            {"S", "Ctrl+F10", ID_BEAM_SPLIT},
            {"S", "Shift+Ctrl+F10", ID_BEAM_AUTOMATIC},
            {"S", "Shift+Ctrl+R", ID_TOGGLE_JUSTIFICATION},
            {"S", "Ctrl+F5", ID_TRIPLET},
            {"S", "F5", ID_IRREGULAR_DIVISION},
            {"S", "Shift+Ctrl+Y", ID_GRACE_NOTE},
            {"S", "Shift+Ctrl+C", ID_TOGGLE_STACCATO},
            {"S", "Shift+Ctrl+T", ID_TOGGLE_TENUTO},
            {"S", "Shift+Ctrl+A", ID_TOGGLE_HOTKEY_ARTICULATION},
            {"S", "Shift+Ctrl+U", ID_TOGGLE_INVISIBLE},
            {"S", "Shift+Ctrl+W", ID_TOGGLE_NO_DURATION},
            {"S", "Shift+Ctrl+K", ID_TOGGLE_SMALL},
            {"S", "Shift+Ctrl+V", ID_TOGGLE_FORCED_ACCIDENTAL},
            {"S", "Shift+Ctrl+X", ID_TOGGLE_SUPPRESS_ACCIDENTAL},
            {"S", "Shift+Ctrl+O", ID_TOGGLE_MUTE},
            {"S", "Alt+Left", ID_RESPELL_UP},
            {"S", "Alt+Right", ID_RESPELL_DOWN},
            {"S", "Alt+Home", ID_TO_FOREGROUND},
            {"S", "Alt+End", ID_TO_BACKGROUND},
            {"S", "Alt+Up", ID_ONE_FORWARD},
            {"S", "Alt+Down", ID_ONE_BACK},
            {"S", "Alt+PgDown", ID_TO_BEHIND_NOTES},
            {"S", "Alt+PgUp", ID_TO_FRONT_OF_NOTES},
            {"S", "Ctrl+G", ID_GALLERY},
            {"S", "Ctrl+K", ID_LINK_MIDI_KEYBOARD},
            {"S", "Shift+F9", ID_VOICE_PLAYBACK},
            {"S", "Ctrl+F9", ID_SYSTEM_PLAYBACK},
            {"S", "Alt+F9", ID_RHYTHMIC_PLAYING_IN},
            {"S", "Ctrl+L", ID_LYRICS_DIRECT},
            {"S", "Shift+Ctrl+L", ID_LYRICS_WINDOW},
            {"S", "Alt+F11", ID_EXTRAS_BAR_NUMBERING},
            {"S", "Shift+F11", ID_PAGE_LAYOUT},
            {"S", "F11", ID_VIEW_COLOR_INFO},
            {"S", "Shift+Ctrl+F11", ID_CROSSHAIR},
            {"S", "F9", ID_VIEW_REFRESH},
            {"S", "Alt+F12", ID_ZOOM_SHORTCUT_1},
            {"S", "F12", ID_ZOOM_SHORTCUT_2},
            {"S", "Ctrl+F12", ID_ZOOM_SHORTCUT_3},
            {"S", "Shift+F2", ID_OCTAVE_FIRST},
            {"S", "F2", ID_OCTAVE_DOWN},
            {"S", "F3", ID_OCTAVE_NORMAL},
            {"S", "F4", ID_OCTAVE_UP},
            {"S", "Shift+F4", ID_OCTAVE_LAST},
            {"ST", "Ctrl+Home", ID_SCROLL_TOP},
            {"ST", "Ctrl+End", ID_SCROLL_BOTTOM},
            {"ST", "Ctrl+PgUp", ID_SCROLL_PAGE_LEFT},
            {"ST", "Ctrl+PgDown", ID_SCROLL_PAGE_RIGHT},
            {"S", "Shift+Ctrl+Home", ID_SCROLL_TOP_EXTEND},
            {"S", "Shift+Ctrl+End", ID_SCROLL_BOTTOM_EXTEND},
            {"S", "Shift+Ctrl+PgUp", ID_SCROLL_PAGE_LEFT_EXTEND},
            {"S", "Shift+Ctrl+PgDown", ID_SCROLL_PAGE_RIGHT_EXTEND},
            {"ST", "Shift+Ctrl+Alt+W", ID_CLEAR_UNDO},
            {"S", "Ctrl+M", ID_VIEW_TEMPLATE_SYSTEM},
            {"T", "Ctrl+M", ID_TEMPLATE_EXIT},
            {"NST", "Ctrl+F11", ID_VIEW_MOUSE_PIANO},
        };
        // The gallery's keys: Ctrl, Alt and Ctrl+Alt with 1 ... 9, 0.
        const char* const mods[] = {"Ctrl+", "Alt+", "Ctrl+Alt+"};
        // Owns the characters that the key pointers of the computed lines point to. It is static
        // because the table outlives this lambda; with a local vector the pointers would dangle as
        // soon as the lambda returned.
        static std::vector<std::string> texts;
        // Room for all 3 * 10 texts before the first pointer is taken. If the vector had to grow
        // in the loop, its strings would move, and a short string keeps its characters inside
        // itself, so pointers taken earlier would no longer hold. Raise the number together with
        // the loop bounds.
        texts.reserve(30);
        // The modifier is the outer loop because the command numbers run that way: ten for Ctrl,
        // then ten for Alt, then ten for Ctrl+Alt.
        for (int m = 0; m < 3; ++m)
            for (int i = 0; i < 10; ++i) {
                // The digits follow the key row, with 0 last: i = 0 gives '1', i = 8 gives '9',
                // and i = 9 gives (9 + 1) % 10 = 0, hence '0'.
                texts.push_back(std::string(mods[m]) + char('0' + (i + 1) % 10));
                // Relies on 30 consecutive command numbers from ID_GALLERY_KEY_1 on. Alt+3 is m =
                // 1, i = 2 and so ID_GALLERY_KEY_1 + 12; Ctrl+Alt+0 is m = 2, i = 9 and so
                // ID_GALLERY_KEY_1 + 29.
                k.push_back({"S", texts.back().c_str(), unsigned(ID_GALLERY_KEY_1 + 10 * m + i)});
            }
        return k;
    }();
    return keys;
}

// Keys the score view takes itself; their menu items show them.
const std::vector<Key> ViewKeys = {
    {"S", "Ins", ID_CHORD_MODE},
    {"S", "ScrollLock", ID_MOUSE_ENTRY_MODE},
};

// Any number other than 128 and 129 comes out as T, so a further menu resource would be taken for
// 145 until it gets a letter of its own here.
char Letter(int menu) { return menu == 128 ? 'N' : menu == 129 ? 'S' : 'T'; }

// Tells whether a table line applies to the bar with this resource number: In("ST", 129) is true,
// In("ST", 128) is false.
bool In(const char* menus, int menu) { return std::string(menus).find(Letter(menu)) != std::string::npos; }

// Makes a path readable in failure messages: {"&File", "&Export", "&TIFF file..."} becomes "&File
// / &Export / &TIFF file...". Comparisons use the path itself, not this text.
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
    // A set gives lookup in both directions and drops the order of the resource. Two entries with
    // the same path and the same command count as one.
    std::set<std::pair<std::vector<std::string>, unsigned>> items;
    // The titles of the pop-ups open at the current entry, outermost first. It carries over from
    // one entry to the next, since the resource is a flat list whose nesting shows only in each
    // entry's depth.
    std::vector<std::string> path;
    for (const CMenuEntry& e : FrameResources::MenuEntries(menu)) {
        // Closes the pop-ups that ended before this entry. With path {"&File", "&Export"}, an
        // entry of depth 2 keeps both, one of depth 1 falls back to {"&File"}, and one of depth 0
        // starts a new menu. The minimum keeps resize from ever lengthening the path with empty
        // titles.
        path.resize(std::min(path.size(), std::size_t(e.depth)));
        // Entries without a command are pop-ups or separators, and the text tells them apart: a
        // pop-up has a title, which then leads the path of the deeper entries after it, while a
        // separator leaves the path as it is.
        if (e.id == 0) {
            if (!e.text.empty())
                path.push_back(e.text);
            continue;
        }
        // The caption goes on a copy, so that the next item of the same pop-up does not find its
        // neighbour's caption in the path.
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
    // Doubles as the marker that a letter was already seen; it holds the code of the letter, which
    // is above 0 for a real character.
    int found = 0;
    // Stops one short of the end because each step may read label[i + 1]. A "&" as the very last
    // character has no letter after it and therefore counts as no mnemonic.
    for (int i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != QLatin1Char('&'))
            continue;
        // "&&" is Qt's way to write a plain ampersand. Both characters are passed over here;
        // otherwise the second one would be taken for a mark on the letter behind it.
        if (label[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (found)
            return -1;
        // Lower case, because mnemonics ignore case: "&Save" and "Paste a&s" would clash on 's'.
        // Digits work as well, so "&128th note" gives '1'.
        found = label[i + 1].toLower().unicode();
    }
    return found;
}

// The fixture the tests share. It starts the program through RunningProgram, adds the MIDI
// commands, and offers two checks that look at whatever bar the frame shows at the moment of the
// call. A test therefore first brings up the window it means, lets the events run, and then calls
// them; the state string only labels the failures.
class MenusAndKeys : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, not this one. Without
        // this check the lines below would use a program that did not come up.
        if (HasFatalFailure())
            return;
        // As the program's entry point does.
        InstallMidiCommands(*GetAppShell()->commands, [this]() -> Score* {
            // Looked up at each call, not once at installation, so the commands follow the window
            // that is active when they run. The result is null when no child window is active or
            // when its document is not a Score.
            CChildFrame* child = frame->ActiveChildFrame();
            return child ? dynamic_cast<Score*>(child->GetDocument()) : nullptr;
        });
        // Lets posted events run, so that a test begins with the frame settled.
        QApplication::processEvents();
    }

    // The pop-ups of the shown bar, each with its items as they read once
    // it has opened: no two share a mnemonic, every one has one, and each
    // shows its caption of this bar's resource.
    void ExpectMnemonicsOfTheShownBar(const std::string& state)
    {
        QMenuBar* bar = frame->menuBar();
        ASSERT_NE(bar, nullptr);
        // The captions of this bar's resource by command, to compare with the texts that the live
        // actions show. path.back() is always there, since ResourceItems ends each path with the
        // caption.
        std::map<unsigned, std::string> captions;
        for (const auto& [path, id] : ResourceItems(frame->MenuResource()))
            captions[id] = path.back();
        // A std::function and not a plain lambda, because it calls itself for each sub-menu. It
        // captures by reference, which is enough as it is used only within this method.
        std::function<void(const QList<QAction*>&, const std::string&)> visit = [&](const QList<QAction*>& actions,
                                                                                    const std::string& where) {
            // New for each menu level: a mnemonic has to be unique only among the entries that are
            // on show together. "&Save" in File and "&Search..." in Edit do not get in each
            // other's way.
            std::map<int, QString> seen;
            for (QAction* action : actions) {
                // Only what the user can see and choose counts; a hidden item may share its letter
                // with a visible one.
                if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
                    continue;
                // An action's text may carry its key after a tab, as in "&Undo\tCtrl+Z". Only the
                // part before the tab is the label, and the resource captions are compared with
                // that part.
                const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
                const int letter = Mnemonic(label);
                const unsigned id = CMenuIconHelper::CommandIdOf(action);
                // An empty recent-file list stands as one disabled line.
                const bool recentFile = id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST;
                // A recent-file line is excused only from having no mark (0). Two marks in one
                // label (-1) fail there as elsewhere.
                EXPECT_TRUE(letter > 0 || (recentFile && letter == 0)) << state << ", " << where << ": \"" << label.toStdString()
                                     << "\" has no single mnemonic";
                if (letter > 0) {
                    // emplace leaves an existing entry alone and returns it, so on a clash the
                    // iterator still gives the label that had the letter first, and the message
                    // can name both.
                    auto [it, fresh] = seen.emplace(letter, label);
                    EXPECT_TRUE(fresh) << state << ", " << where << ": \"" << label.toStdString() << "\" and \""
                                       << it->second.toStdString() << "\" share one mnemonic";
                }
                // A pop-up's title has been checked for its mnemonic by now; it has no command
                // whose caption could be compared, so the visit goes down into it and then on to
                // the next action.
                if (QMenu* sub = action->menu()) {
                    // Sent by hand, so that whatever is connected to the opening of the menu
                    // brings its items up to date without the menu being shown. It must come
                    // before sub->actions() is read, or the old items would be judged.
                    emit sub->aboutToShow();
                    visit(sub->actions(), where + " / " + label.toStdString());
                    continue;
                }
                // The run-time texts of Undo and Redo and of the recent files
                // come from their commands.
                const bool ownText = id == ID_EDIT_UNDO || id == ID_EDIT_REDO || recentFile;
                // count() guards the lookup: an action whose command is not in this bar's resource
                // is skipped, where captions[id] alone would add an empty caption and report a
                // false difference.
                if (!ownText && captions.count(id)) {
                    // The label is brought to the byte strings of the resource captions, so that
                    // both sides are compared in one encoding.
                    EXPECT_EQ(ToCp1252(label), captions[id]) << state << ", " << where << ": command " << id;
                }
            }
        };
        // Begins with the titles on the bar itself, which need distinct mnemonics among themselves
        // just like the items of a pop-up.
        visit(bar->actions(), "bar");
    }

    // Every item and key of the shown bar reaches a handler of the window
    // (an item no one handles would stand disabled for ever).
    void ExpectHandlersOfTheShownBar(const std::string& state)
    {
        const int menu = frame->MenuResource();
        // Items and keys go into one set: a command that has both is looked up and reported once,
        // and a command with a key but no menu item, such as ID_TRANSPOSE_AGAIN, is checked too.
        std::set<unsigned> ids;
        for (const auto& [path, id] : ResourceItems(menu))
            ids.insert(id);
        for (const CAccelEntry& a : FrameResources::Accelerators(menu))
            ids.insert(a.id);
        // Taken anew at each call, because the objects that may answer a command depend on the
        // window that is active. The chain of a score window would say nothing about the bar
        // without a document.
        const std::vector<CCmdTarget*> chain = frame->Commands().RoutingChain();
        for (unsigned id : ids) {
            // The recent files are the framework's.
            if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
                continue;
            // One target with a handler is enough, wherever it stands in the chain. This asks only
            // whether a handler exists; nothing is executed, so no dialog opens and no document
            // changes.
            const bool handled = std::any_of(chain.begin(), chain.end(),
                                             [id](CCmdTarget* target) { return target->FindHandler(id) != nullptr; });
            EXPECT_TRUE(handled) << state << ": command " << id << " has no handler";
        }
    }

};

}  // namespace

// Compares table and resource in both directions, so a missing item and a surplus one are each
// reported. An item with a changed caption shows up twice: its old path is lacking, its new one is
// unexpected. ResourceItems takes the bar's number, so the frame does not have to show that bar.
TEST_F(MenusAndKeys, EveryMenuOffersItsItemsWithTheirCaptionsAndNothingElse)
{
    for (int menu : {128, 129, 145}) {
        std::set<std::pair<std::vector<std::string>, unsigned>> expected;
        for (const Item& item : Items())
            if (In(item.menus, menu))
                expected.insert({item.path, item.id});
        // Read once per bar and used by both loops, the first looking for items that the resource
        // lacks, the second for items that the table does not know.
        const auto actual = ResourceItems(menu);
        for (const auto& [path, id] : expected)
            EXPECT_TRUE(actual.count({path, id})) << "menu " << menu << " lacks " << id << " at " << Join(path);
        for (const auto& [path, id] : actual)
            EXPECT_TRUE(expected.count({path, id})) << "menu " << menu << " has " << id << " at " << Join(path);
    }
}

// Checks the keys in both directions: each line of the table through the lookup that the running
// program uses, and each accelerator of the resource against the table. The second pass is what
// catches a key that nobody listed.
TEST_F(MenusAndKeys, EveryKeyReachesItsCommandAndNoOtherKeyIsBound)
{
    for (int menu : {128, 129, 145}) {
        // AcceleratorCommand is asked below without a bar number, so the frame has to be switched
        // to the bar in question first.
        frame->SetMenuResource(menu);
        const CCommandManager& commands = frame->Commands();
        std::vector<Key> expected;
        for (const Key& k : Keys())
            if (In(k.menus, menu))
                expected.push_back(k);
        // A key listed for this bar must give exactly its own command. A wrong key and a missing
        // one both fail, and the loop goes on to the next.
        for (const Key& k : expected)
            EXPECT_EQ(commands.AcceleratorCommand(QKeySequence(QString::fromLatin1(k.key))), k.id)
                << "menu " << menu << ": " << k.key;
        for (const CAccelEntry& a : FrameResources::Accelerators(menu)) {
            // Keys are compared as key sequences, not as text, so the order in which the modifiers
            // are written makes no difference: "Shift+Ctrl+F" and "Ctrl+Shift+F" are equal.
            const QKeySequence key(QString::fromLatin1(a.key));
            // Key and command must match in the same line. A listed key on another command does
            // not count, nor does a listed command on another key. The resource may also hold the
            // view's own keys, hence the second search in ViewKeys.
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
            // 0 stands for no command. If the accelerators took such a key, it would no longer get
            // to the view.
            EXPECT_EQ(commands.AcceleratorCommand(key), 0u) << k.key;
            // The view's keys are invisible to the accelerator lookup, so the item's text is the
            // place where the user learns of them. The pointer is asserted first because the next
            // check reads through it.
            QAction* action = frame->Commands().FindAction(k.id);
            ASSERT_NE(action, nullptr) << k.id;
            EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + key.toString(QKeySequence::NativeText)))
                << action->text().toStdString();
        }
    }
}

// Walks through the three states in an order in which each follows from the one before: the score
// window the fixture starts with, the template-system view opened from it, and then no window at
// all. The assertion on the active view before each pair of checks makes sure that the bar judged
// is the one named in the messages.
TEST_F(MenusAndKeys, InEveryWindowEachItemHasItsOwnMnemonicAndAHandler)
{
    // A score window.
    ASSERT_NE(dynamic_cast<ScoreView*>(frame->FindActiveView()), nullptr);
    ExpectMnemonicsOfTheShownBar("score window");
    ExpectHandlersOfTheShownBar("score window");
    // Its template-system window.
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
    // The change of view has to be worked off before the active view and the bar are looked at.
    QApplication::processEvents();
    ASSERT_NE(dynamic_cast<CLayoutView*>(frame->FindActiveView()), nullptr);
    ExpectMnemonicsOfTheShownBar("template-system window");
    ExpectHandlersOfTheShownBar("template-system window");
    // No window.
    for (CChildFrame* child : frame->ChildFrames())
        child->close();
    // Closing may leave work to posted events, so they run before the frame is taken to be without
    // windows.
    QApplication::processEvents();
    ASSERT_EQ(frame->FindActiveView(), nullptr);
    ExpectMnemonicsOfTheShownBar("no window");
    ExpectHandlersOfTheShownBar("no window");
}

// A tooltip that names a key names the key its command is on, in some
// window of the program.
TEST_F(MenusAndKeys, EveryTooltipNamesTheKeyOfItsCommand)
{
    // All keys of a command over the three bars together. A command has one tooltip text but may
    // have its key in only some bars, so a key found in any of them will do.
    std::map<unsigned, std::vector<QKeySequence>> keysOf;
    std::set<unsigned> ids;
    for (int menu : {128, 129, 145}) {
        for (const CAccelEntry& a : FrameResources::Accelerators(menu))
            keysOf[a.id].push_back(QKeySequence(QString::fromLatin1(a.key)));
        for (const auto& [path, id] : ResourceItems(menu))
            ids.insert(id);
    }
    // Adds the commands that have a key but no menu item; their texts can name a key as well.
    for (const auto& [id, keys] : keysOf)
        ids.insert(id);
    for (const Key& k : ViewKeys)
        keysOf[k.id].push_back(QKeySequence(QString::fromLatin1(k.key)));
    // Escape leaves the template-system window: its view takes the key.
    keysOf[ID_TEMPLATE_EXIT].push_back(QKeySequence(Qt::Key_Escape));
    // Narrows each text down step by step: it needs a second part, that part has to end in
    // brackets, and the brackets have to hold a key. A command that drops out on the way has no
    // key to compare and is no failure.
    for (unsigned id : ids) {
        const std::string text = LoadString(id);
        // The tooltip is what follows the first line feed of the command's text; a text without
        // one has no tooltip.
        const size_t lf = text.find('\n');
        if (lf == std::string::npos)
            continue;
        const std::string tip = text.substr(lf + 1);
        // The last opening bracket, since the key stands at the end and the tip may hold other
        // brackets before it.
        const size_t open = tip.rfind('(');
        // The order of the two conditions matters: an empty tip has no bracket and leaves through
        // the first one, so back() is never called on an empty string.
        if (open == std::string::npos || tip.back() != ')')
            continue;
        // Takes what lies between the brackets. For "New (Ctrl+N)" the bracket is at 4 and the
        // size is 12, so 12 - 4 - 2 = 6 characters from position 5 on give "Ctrl+N".
        const QKeySequence named(QString::fromStdString(tip.substr(open + 1, tip.size() - open - 2)));
        // Brackets may hold ordinary words. Text that does not read as a key comes out empty or as
        // an unknown key and is passed over.
        if (named.isEmpty() || named[0].key() == Qt::Key_unknown)
            continue;
        // operator[] gives a command without any key an empty list, so a tooltip that names a key
        // for it fails, as it should.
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
        // Qt matches shortcuts against the active window and the widget with the focus. Both are
        // set explicitly, so that the result does not depend on which window the desktop happens
        // to have in front.
        frame->activateWindow();
        QApplication::setActiveWindow(frame);
        QWidget* view = frame->FindActiveView();
        if (view)
            view->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // Falls back to the frame when nothing has the focus, so the caller always has a widget to
        // send the key to.
        return QApplication::focusWidget() ? QApplication::focusWidget() : frame;
    };
    // Sends each accelerator of the shown bar the way the window system would. The Qt function
    // returns true when a shortcut of Qt's own took the key, so false is the good answer here: the
    // key is still free for the table.
    const auto expectKeysReachTheTable = [&](const std::string& state) {
        // Asked for anew in each state, since the view that had the focus before may be gone after
        // a change of window.
        QWidget* focus = focusView();
        for (const CAccelEntry& a : FrameResources::Accelerators(frame->MenuResource())) {
            const QKeySequence key(QString::fromLatin1(a.key));
            // Each entry is a single key press, so the first combination is the whole of it.
            const QKeyCombination combination = key[0];
            EXPECT_FALSE(qt_sendShortcutOverrideEvent(focus, 0, int(combination.key()), combination.keyboardModifiers(),
                                                      QString(), false, 1))
                << state << ": " << a.key << " was taken before it reached command " << a.id;
        }
        // Fails only when there is neither a child window nor an active view, which would mean
        // that one of the keys had closed the window on the way.
        EXPECT_FALSE(frame->ChildFrames().empty() && frame->FindActiveView() == nullptr) << state;
    };
    // The count before any key is sent. A key that wrongly closed a window would show as a
    // difference, even if the call itself reported nothing.
    const size_t windows = frame->ChildFrames().size();
    expectKeysReachTheTable("score window");
    EXPECT_EQ(frame->ChildFrames().size(), windows);
    ASSERT_TRUE(frame->Commands().Execute(ID_VIEW_TEMPLATE_SYSTEM));
    QApplication::processEvents();
    expectKeysReachTheTable("template-system window");
    // Still the first count: the template-system view must not add a child window, and its keys
    // must not close one.
    EXPECT_EQ(frame->ChildFrames().size(), windows);
    // The window's own close key is Ctrl+F4.
    ASSERT_NE(frame->ActiveChildFrame(), nullptr);
    // The counter-check: here a shortcut of Qt's own is meant to take the key, so true is
    // expected. It also shows that the sending does reach Qt's shortcuts, without which the false
    // results above would prove little.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(focusView(), 0, Qt::Key_F4, Qt::ControlModifier, QString(), false, 1));
    QApplication::processEvents();
    // Exactly one window less, so the key closed the active one and left any others alone.
    EXPECT_EQ(frame->ChildFrames().size(), windows - 1);
}

// After every change of window the menus read out as they show: each item
// of each pop-up a live accessible entry under its own menu, with its text.
TEST_F(MenusAndKeys, TheMenusStayReadableForAScreenReaderAcrossWindowChanges)
{
    auto expectReadable = [&](const std::string& state) {
        // Returns void, which the fatal assertions inside need. Such an assertion ends the visit
        // of that one menu only; the other menus are still looked at.
        std::function<void(QMenu*, const std::string&)> visit = [&](QMenu* menu, const std::string& where) {
            // As when the user opens the menu, so that its items are up to date before the
            // accessible entries are counted.
            emit menu->aboutToShow();
            // The interface belongs to Qt's own cache and is not deleted here. The same object
            // comes back while the menu lives, which is why the parent can be compared by pointer
            // further down.
            QAccessibleInterface* menuEntry = QAccessible::queryAccessibleInterface(menu);
            ASSERT_NE(menuEntry, nullptr) << state << ", " << where;
            for (int i = 0; i < menuEntry->childCount(); ++i) {
                QAccessibleInterface* item = menuEntry->child(i);
                ASSERT_NE(item, nullptr) << state << ", " << where << " item " << i;
                // Child i of the entry belongs to action i of the menu. value() gives null for an
                // index past the end, where operator[] would not be allowed, so the checks below
                // ask for the action first.
                QAction* action = menu->actions().value(i);
                // An entry left over from an earlier bar would be invalid or hang under another
                // parent; both are caught here.
                EXPECT_TRUE(item->isValid() && item->parent() == menuEntry)
                    << state << ", " << where << ": \"" << item->text(QAccessible::Name).toStdString() << "\"";
                // Separators have no text to read out, so an empty name is accepted for them.
                if (action && !action->isSeparator()) {
                    EXPECT_FALSE(item->text(QAccessible::Name).isEmpty()) << state << ", " << where << " item " << i;
                }
                if (action && action->menu())
                    visit(action->menu(), where + " / " + action->text().toStdString());
            }
        };
        // Starts at the bar of the moment, which may be a different one after each change of
        // window.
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
    // Brings a window back after the last was closed, to see that the menus are readable again
    // after having gone through the empty state.
    m_app->OnFileNew();
    QApplication::processEvents();
    expectReadable("score window again");
}

// The three short-cut zooms of the score window on their keys.
TEST_F(MenusAndKeys, TheFunctionKeysTwelveSetTheShortCutZooms)
{
    auto* view = dynamic_cast<ScoreView*>(frame->FindActiveView());
    ASSERT_NE(view, nullptr);
    // Three different values, set by the test itself, so that a key working on the wrong slot
    // gives a wrong zoom and the result does not hang on stored settings.
    m_app->m_nZoomShortcut[0] = 175;
    m_app->m_nZoomShortcut[1] = 90;
    m_app->m_nZoomShortcut[2] = 40;
    // One case per slot in the order of the settings. The view's zoom is the setting times 100, so
    // 175 in slot 0 must come out as 17500 under Alt+F12.
    const struct {
        Qt::KeyboardModifiers modifiers;
        int zoom;
    } cases[] = {{Qt::AltModifier, 17500}, {Qt::NoModifier, 9000}, {Qt::ControlModifier, 4000}};
    for (const auto& c : cases) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F12, c.modifiers);
        // Handed straight to the accelerator translation, so neither focus nor active window
        // matters. True means that the key was taken as a command.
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
    // Found by its mnemonic, the same letter that is pressed below. No other title of the score
    // window's bar is marked on 'e'.
    QAction* edit = nullptr;
    for (QAction* action : bar->actions())
        if (Mnemonic(action->text()) == 'e')
            edit = action;
    ASSERT_NE(edit, nullptr);
    const QRect title = bar->actionGeometry(edit);
    // Taken before the menu opens, as the picture of an unmarked title. Both later comparisons
    // rest on it, so nothing that changes the bar's look may come before this line.
    const QImage plain = bar->grab(title).toImage();

    // Opening a menu by its mnemonic is a shortcut of Qt's own, so true is expected here, unlike
    // for the keys of the table.
    ASSERT_TRUE(qt_sendShortcutOverrideEvent(view, 0, Qt::Key_E, Qt::AltModifier, QString(), false, 1));
    QApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "Alt+E opens the Edit menu";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the pop-up itself, which has the keyboard while it is open.
    QApplication::sendEvent(popup, &escape);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    // Two outcomes are accepted: the bar keeps the keyboard, and then it must show it and give it
    // up on a second Escape, or the keyboard has already gone back to the view. The two checks at
    // the end hold for both.
    if (QApplication::focusWidget() == bar) {
        EXPECT_NE(bar->grab(title).toImage(), plain) << "the bar holds the keyboard: its title is marked";
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &again);
        QApplication::processEvents();
    }
    EXPECT_EQ(QApplication::focusWidget(), view) << "the keyboard is back in the view";
    // With the keyboard back in the view, the title must look as it did at the start, with no mark
    // left behind.
    EXPECT_EQ(bar->grab(title).toImage(), plain);
}
