// The window always shows the score: seeded random sequences of the score
// view's commands, sent as real key and mouse events (the frame's
// accelerators translated as the program's table has them), and after
// every command and its idle work the window's surface must equal a full
// repaint of the same state drawn from scratch into a fresh surface of the
// same size, scroll position and zoom, pixel for pixel (the caret is not
// part of the surface). On a difference the seed, the commands so far and
// the place are printed, and the two pictures and their difference are
// written to the test output folder.
//
// A bounded number of steps runs with fixed seeds; MELVORA_REPAINT_STEPS
// and MELVORA_REPAINT_SEEDS make a longer run (steps per seed, number of
// seeds).
#include "tests/views/GraphicObjectsFixture.h"

#include "dialogs/ModalRunner.h"
#include "dialogs/format/InsertVoiceDialog.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObjectList.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "resources/CommandIds.h"

#include <QDir>
#include <QKeySequence>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The included file is the initialiser itself, so it has to consist of string literals;
// CAcceleratorFilter's constructor splits the text into lines again.
constexpr const char* AcceleratorText =
#include "resources/menus/Accelerators.inc"
    ;

// An unset variable, text that doesn't start with a number, zero and negative numbers give the
// fallback: "abc" reads as 0 and so counts as not set.
int EnvironmentNumber(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// The score view's accelerators of the program's table: a key press that
// has one runs its command as the frame's translation would and goes no
// further.
class CAcceleratorFilter : public QObject {
public:
    // Reads one accelerator from a line: a word of table letters, the key's name and the command's
    // number, parted by white space. The map is filled once here, and eventFilter then just looks
    // keys up.
    explicit CAcceleratorFilter(ScoreView& view) : m_view(view)
    {
        std::istringstream in(AcceleratorText);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string tables, key;
            unsigned id = 0;
            // A line that lacks one of the three fields, such as an empty one, is skipped like a
            // line whose first word has no S.
            if (!(fields >> tables >> key >> id) || tables.find('S') == std::string::npos)
                continue;
            // A key sequence can hold several strokes; the first is the accelerator.
            const QKeyCombination combination = QKeySequence(QString::fromLatin1(key.c_str()))[0];
            if (!IsViewKey(combination))
                m_ids[combination.toCombined()] = id;
        }
    }

    // The keys the view takes itself are listed in the table only to be
    // shown beside their menu items; the frame never takes them.
    static bool IsViewKey(QKeyCombination combination)
    {
        // Shift is left out of the mask on purpose of the rule: Shift+C is still the view's own
        // key, while Ctrl+Z, though a letter, goes on to the map.
        if (combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const int code = int(combination.key());
        // Qt's codes for A to Z and for 0 to 9 each run without a gap, so two range checks cover
        // them.
        return (code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9) ||
               code == Qt::Key_Insert || code == Qt::Key_ScrollLock || code == Qt::Key_Escape;
    }

    // Returning true ends the event here, returning the base's answer lets it go on to the view.
    // Key releases pass through untouched, which HoldLetter and LeftShiftLetter need for the view
    // to see its keys go up.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // A key of the number pad carries an extra modifier that would make its combined code
        // differ from the one stored for the same key, so it is taken off before the lookup.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        const auto it = m_ids.find(QKeyCombination(modifiers, Qt::Key(key->key())).toCombined());
        if (it == m_ids.end())
            return QObject::eventFilter(watched, event);
        // The frame hands the view's commands to the structure commands
        // first, then to the view.
        if (!m_view.OnStructureCommand(it->second))
            m_view.OnCommand(it->second);
        // The press counts as used up whatever OnCommand did with it, so the view doesn't get the
        // same key a second time as plain input.
        return true;
    }

private:
    // A plain reference: the filter has to be taken off the view before the view goes, which
    // TearDown does.
    ScoreView& m_view;
    // From a key with its modifiers, as one combined number, to the command. A later line of the
    // table with the same combination replaces the earlier one.
    std::map<int, unsigned> m_ids;
};

// The difference of two pictures: the window's picture faded, the pixels
// that differ in red.
QImage DifferencePicture(const QImage& shown, const QImage& fresh)
{
    // In this format setPixel takes plain RGB values. The loops run over the size of the shown
    // picture and read the fresh one at the same places, so both must be equally large.
    QImage picture = shown.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            if (a != fresh.pixel(x, y)) {
                picture.setPixel(x, y, qRgb(255, 0, 0));
            } else {
                // Squeezes the grey range 0 to 255 into 160 to 255, so that red stands out: black
                // becomes 160, a grey of 128 becomes 207, white stays 255.
                const int g = 160 + qGray(a) * 95 / 255;
                picture.setPixel(x, y, qRgb(g, g, g));
            }
        }
    return picture;
}

}  // namespace

// Runs the view's commands and compares pictures. A test sends its input through Run, which notes
// the name and lets the window catch up, and then calls SameAsFullRepaint, whose report is made
// from those names. Input sent outside Run is missing from the report and needs its own Idle
// before a comparison.
class ScoreViewRepaintTest : public GraphicObjectsTest {
protected:
    void SetUp() override
    {
        // These two settings belong to the application, not to the test, and Shift+F11 and F11
        // change them while a sequence runs; the old values are kept for TearDown. They are zeroed
        // before the base's SetUp, so that what it builds starts from the same state for each
        // test.
        m_savedPageView = GetMainApp().m_nPageView;
        m_savedColourView = GetMainApp().m_nColorView;
        GetMainApp().m_nPageView = 0;
        GetMainApp().m_nColorView = 0;
        GraphicObjectsTest::SetUp();
        // The filter takes the view by reference, so this has to wait until the base's SetUp has
        // run.
        m_filter = std::make_unique<CAcceleratorFilter>(*view);
        view->installEventFilter(m_filter.get());
        // Insert voice adds one voice over or under the active one; any
        // other dialog is cancelled.
        SetModalRunner([this](QDialog& dialog) {
            // The side comes from Pick, so it belongs to the seeded sequence like the commands do.
            // IDOK makes the caller go on with the voice just set in the dialog.
            if (auto* voices = dynamic_cast<CInsertVoiceDialog*>(&dialog)) {
                voices->AddVoice(Pick(2) == 0);
                return int(IDOK);
            }
            return int(IDCANCEL);
        });
    }
    // Undoes SetUp from its end. The runner holds a pointer to this fixture and the filter a
    // reference to the view, so both go before the base takes its things down; the application's
    // settings come back last.
    void TearDown() override
    {
        SetModalRunner({});
        view->removeEventFilter(m_filter.get());
        GraphicObjectsTest::TearDown();
        GetMainApp().m_nPageView = m_savedPageView;
        GetMainApp().m_nColorView = m_savedColourView;
    }

    // A number from 0 to n - 1. For n of 0 or less the result is 0 and the generator doesn't
    // advance. The remainder of the raw generator is used because the C++ standard fixes its
    // output, but not that of the library's distributions.
    int Pick(int n) { return n > 0 ? int(m_random() % unsigned(n)) : 0; }

    // The idle work can ask for repaints, so the queued events are handled after it; in the other
    // order a comparison could see the window before its last paint.
    void Idle()
    {
        RunIdle();
        QApplication::processEvents();
    }

    // Runs one command under its name.
    void Run(const std::string& name, const std::function<void()>& command)
    {
        // The name goes in before the command runs, so the size of the list is the number of the
        // command just run. A random round that finds no suitable point returns without calling
        // Run and leaves the number as it was.
        m_commands.push_back(name);
        command();
        Idle();
    }

    // The window against a full repaint; false, with the report, on a
    // difference.
    // The full repaint, drawn as if no part of the score had drawn on a
    // window before, so that leaving out what lies away from the repainted
    // area cannot hide a part; afterwards the parts keep what the window's
    // own repaints noted of them.
    QImage FullRepaint()
    {
        // Pairs of the place where a part keeps its ink and a copy of what stood there. Nothing
        // between here and the restoring loop adds or removes systems or staves, so the pointers
        // stay good.
        std::vector<std::pair<CScreenInk*, CScreenInk>> kept;
        for (CSystem* system : score->GetSystems()) {
            kept.emplace_back(&system->GetJoinsScreenInk(), system->GetJoinsScreenInk());
            for (int s = 0; s < system->GetStaffCount(); ++s)
                kept.emplace_back(&system->GetStaff(s)->GetScreenInk(), system->GetStaff(s)->GetScreenInk());
            // Has to come after the copies of this system's ink are made, or they would hold the
            // outdated state and the window's later repaints would start from something else than
            // without the comparison.
            system->OutdateScreenInk();
        }
        // Drawing may note ink on the parts too; the loop below overwrites that with the copies,
        // so a comparison leaves no trace in the following commands.
        const QImage fresh = view->DrawIntoFreshSurface();
        for (auto& [ink, was] : kept)
            *ink = was;
        return fresh;
    }

    // what: the seed, or the case, for the report.
    bool SameAsFullRepaint(const std::string& what)
    {
        // The window's picture is taken first, so nothing that the full repaint does can get into
        // it.
        const QImage shown = Surface(view);
        const QImage fresh = FullRepaint();
        // QImage compares size and pixels, not whether both share the same data.
        if (shown == fresh)
            return true;
        std::ostringstream list;
        for (size_t i = 0; i < m_commands.size(); ++i)
            list << "  " << i + 1 << ". " << m_commands[i] << "\n";
        // The name goes into file names, so its blanks become hyphens: "seed 3" after 12 commands
        // gives repaint-seed-3-step12 with the endings .window.png, .full.png and .diff.png.
        std::string name = what;
        std::replace(name.begin(), name.end(), ' ', '-');
        const std::string base = "repaint-" + name + "-step" + std::to_string(m_commands.size());
        // Makes the parent folders too and does no harm when the folder is there already; QImage's
        // save doesn't create folders.
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        const QString folder = QStringLiteral(MELVORA_TEST_OUTPUT_DIR "/");
        shown.save(folder + QString::fromStdString(base + ".window.png"));
        fresh.save(folder + QString::fromStdString(base + ".full.png"));
        DifferencePicture(shown, fresh).save(folder + QString::fromStdString(base + ".diff.png"));
        // The names of the steps that undo and redo would take next, which tell what the last
        // change was when the command's name alone doesn't.
        std::string undo, redo;
        score->GetUndoName(undo);
        score->GetRedoName(redo);
        // Notes a failure but doesn't leave the test, so the caller decides by the result:
        // ASSERT_TRUE or a return stops there, EXPECT_TRUE goes on.
        ADD_FAILURE() << what << ": after command " << m_commands.size() << " the window differs from a "
                      << "full repaint: " << DiffText(shown, fresh) << "\ncommands:\n"
                      << list.str() << "undo step: \"" << undo << "\", redo step: \"" << redo << "\"\n"
                      << "pictures: " << MELVORA_TEST_OUTPUT_DIR << "/" << base << ".*.png";
        return false;
    }

    // ---- what the commands work on

    Score& TheScore() { return *score; }
    CVoice* CursorVoice() { return score->GetVoice(view->GetSelection().GetEnd()); }

    // Collects the graphic objects hanging on the notes and rests, in the order of system, staff,
    // voice and item. The pointers belong to the score and can go stale with the next command, so
    // RandomCommand asks for a new list each time.
    std::vector<CGraphicObject*> Objects()
    {
        std::vector<CGraphicObject*> objects;
        for (CSystem* system : score->GetSystems())
            for (int s = 0; s < system->GetStaffCount(); ++s)
                for (int v = 0; v < system->GetStaff(s)->GetVoiceCount(); ++v) {
                    CVoice* voice = system->GetStaff(s)->GetVoice(v);
                    for (int i = 0; i < voice->GetCount(); ++i)
                        if (auto* d = dynamic_cast<CDurationItem*>(voice->GetAt(i)); d && d->GetGraphics())
                            for (int n = 0; n < d->GetGraphics()->GetCount(); ++n)
                                objects.push_back(d->GetGraphicAt(n));
                }
        return objects;
    }
    bool OnClient(CPoint pixel) const { return view->GetClientRect().PtInRect(pixel); }

    // A window point where the view finds the object under the pointer.
    bool ObjectPoint(const CGraphicObject* object, CPoint& pixel)
    {
        // Tries a grid of 9 by 9 points from edge to edge; for a width of 80 pixels they lie 10
        // apart. A point counts when the score's own hit test names this very object, so places
        // covered by another one are passed over. On failure pixel keeps its value, which the
        // click command relies on.
        const CRect r = Pixels(object->GetRect());
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                const CPoint p(r.left + r.Width() * i / 8, r.top + r.Height() * j / 8);
                if (OnClient(p) && score->GraphicFromPoint(p, view->GetMapping()) == object) {
                    pixel = p;
                    return true;
                }
            }
        return false;
    }
    // A window point over no object, away from the marked ones' handles.
    bool EmptyPoint(CPoint& pixel)
    {
        // Tries 81 points at the tenths of the window, edges left out: in a window 800 wide, x
        // runs from 80 to 720.
        const CRect client = view->GetClientRect();
        for (int j = 1; j <= 9; ++j)
            for (int i = 1; i <= 9; ++i) {
                const CPoint p(client.left + client.Width() * i / 10, client.top + client.Height() * j / 10);
                if (score->GraphicFromPoint(p, view->GetMapping()))
                    continue;
                bool nearHandle = false;
                for (CGraphicTracker* tracker : view->m_markedObjects) {
                    // Handles can reach beyond the object's rectangle, so 12 pixels around it are
                    // avoided as well. An object's rectangle can have its edges swapped, and
                    // growing it works as meant only once it is normalised.
                    CRect around = Pixels(tracker->GetObject()->GetRect());
                    around.NormalizeRect();
                    around.InflateRect(12, 12);
                    nearHandle = nearHandle || around.PtInRect(p);
                }
                if (!nearHandle) {
                    pixel = p;
                    return true;
                }
            }
        return false;
    }

    // A window point on the body of the marked object, found with its
    // tracker's own hit test.
    bool BodyPoint(CGraphicTracker& tracker, CPoint& pixel)
    {
        // The grid here is in document units, because the tracker's hit test takes a document
        // point; the result is turned into window pixels afterwards. Unlike in ObjectPoint, pixel
        // may have been changed even when the answer is false.
        CRect r = tracker.GetObject()->GetRect();
        r.NormalizeRect();
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) {
                const CPoint doc(r.left + r.Width() * i / 8, r.top + r.Height() * j / 8);
                if (tracker.HitTest(doc, view->GetMapping()) == CGraphicTracker::HitBody) {
                    pixel = Pixel(doc);
                    if (OnClient(pixel))
                        return true;
                }
            }
        return false;
    }

    // A point on a staff of a random system that the window shows.
    bool StaffPoint(CPoint& pixel)
    {
        // Gathers the candidates first and picks one afterwards, so a point is found whenever one
        // of them shows in the window.
        std::vector<CPoint> points;
        for (CSystem* system : score->GetSystems())
            for (int s = 0; s < system->GetStaffCount(); ++s) {
                const CRect r = system->GetStaff(s)->GetRect();
                for (int i = 1; i <= 6; ++i) {
                    // Six places at the sevenths of the staff's width, each moved up or down by
                    // -400 to 400 document units in steps of 100. Pick is called for points
                    // outside the window too, so a staff uses up six random numbers wherever the
                    // view is scrolled.
                    const CPoint p = Pixel(CPoint(r.left + (r.right - r.left) * i / 7,
                                                  system->GetStaff(s)->GetOrigin().y + (Pick(9) - 4) * 100));
                    if (OnClient(p))
                        points.push_back(p);
                }
            }
        if (points.empty())
            return false;
        pixel = points[size_t(Pick(int(points.size())))];
        return true;
    }

    void TypeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        Key(key, modifiers, text);
    }
    // A letter typed with the left Shift key held: an octave down.
    void LeftShiftLetter(char upper)
    {
        // Qt's Shift modifier is the same for both Shift keys, so the key itself has to go down
        // before the letter and come up after it.
        PressShift(true);
        Key(QtKeyOf(upper), Qt::ShiftModifier, QString(QChar(upper)));
        ReleaseShift(true);
    }
    // A letter held while another key goes down and up.
    void HoldLetter(char letter, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The letter must be given in upper case: the text sent with it is made by adding the
        // distance to the small letters, 'O' giving 'o'. Its release comes last, so that the other
        // key arrives while the letter is down.
        const int qt = QtKeyOf(letter);
        Press(qt, Qt::NoModifier, QString(QChar(letter + ('a' - 'A'))));
        Key(key, modifiers);
        Release(qt, Qt::NoModifier, QString(QChar(letter + ('a' - 'A'))));
    }
    void Wheel(int delta)
    {
        const QPointF at(100, 100);
        // The turn is given as an angle delta, where 120 is one notch of a usual wheel and a
        // positive value turns away from the user; the pixel delta stays empty. The event goes to
        // the viewport, which is where a scroll area gets its wheel events.
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    }

    // One command of the sequence, chosen at random among those that can
    // run now.
    void RandomCommand()
    {
        // While lyrics are edited, letters and signs are text for the syllable, so a different set
        // of keys is used until the mode is left.
        if (view->IsLyricsEditing()) {
            RandomLyricsKey();
            return;
        }
        // The chance of being chosen, as a share of the sum of the weights, and the action. An
        // action may return without calling Run when the score or the window offers nothing to
        // work on.
        struct Command {
            int weight;
            std::function<void()> run;
        };
        const std::string letters = "cdefgah";
        // Drawn in each round, whether or not the chosen command uses it.
        const char letter = letters[size_t(Pick(7))];
        const char upper = char(letter - 'a' + 'A');
        // The objects and the count of marks are taken before the choice. The actions refer to
        // these locals, which is fine as they run before this method returns.
        const std::vector<CGraphicObject*> objects = Objects();
        const int marked = view->GetMarkedCount();
        // A weight of 0 takes a command out of the draw, so the actions below may rely on their
        // condition: objects isn't empty, or just one object is marked. With no objects and no
        // marks the weights add up to 94, and a small letter is typed in 14 of 94 rounds.
        const Command commands[] = {
            {14, [&] { Run(std::string("type ") + letter, [&] { Type(std::string(1, letter)); }); }},
            {5, [&] { Run(std::string("type ") + upper, [&] { Type(std::string(1, upper)); }); }},
            {5, [&] { Run(std::string("left Shift+") + letter, [&] { LeftShiftLetter(upper); }); }},
            {4, [&] {
                 // The 4 stands twice in the string and so comes twice as often as another digit.
                 const char digit = "1248634"[Pick(7)];
                 Run(std::string("digit ") + digit, [&] { Type(std::string(1, digit)); });
             }},
            {3, [&] {
                 const char sign = "+-*_0.,:;"[Pick(9)];
                 Run(std::string("sign ") + sign, [&] { Type(std::string(1, sign)); });
             }},
            {2, [&] { Run("space (rest)", [&] { Type(" "); }); }},
            {2, [&] { Run("= (tie)", [&] { Type("="); }); }},
            {3, [&] { Run("Insert (chord mode)", [&] { TypeKey(Qt::Key_Insert); }); }},
            {4, [&] {
                 static const std::pair<int, const char*> shifts[] = {
                     {Qt::Key_Up, "Up"}, {Qt::Key_Down, "Down"}, {Qt::Key_PageUp, "PgUp"}, {Qt::Key_PageDown, "PgDown"}};
                 const auto& s = shifts[Pick(4)];
                 // O is held in two of three cases, P in the third.
                 const char held = Pick(3) == 0 ? 'P' : 'O';
                 Run(std::string(1, held) + " held, " + s.second, [&] { HoldLetter(held, s.first); });
             }},
            {6, [&] {
                 static const std::pair<int, const char*> keys[] = {
                     {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"}, {Qt::Key_Up, "Up"},
                     {Qt::Key_Down, "Down"}, {Qt::Key_Home, "Home"},   {Qt::Key_End, "End"}};
                 const auto& k = keys[Pick(6)];
                 const bool shift = Pick(4) == 0;
                 Run(std::string(shift ? "Shift+" : "") + k.second,
                     [&] { TypeKey(k.first, shift ? Qt::ShiftModifier : Qt::NoModifier); });
             }},
            {3, [&] { Run("Del", [&] { TypeKey(Qt::Key_Delete); }); }},
            {3, [&] { Run("Backspace", [&] { TypeKey(Qt::Key_Backspace); }); }},
            {7, [&] { Run("Ctrl+Z", [&] { TypeKey(Qt::Key_Z, Qt::ControlModifier); }); }},
            {3, [&] { Run("Ctrl+Y", [&] { TypeKey(Qt::Key_Y, Qt::ControlModifier); }); }},
            {2, [&] { Run("Ctrl+L (lyrics)", [&] { TypeKey(Qt::Key_L, Qt::ControlModifier); }); }},
            {1, [&] {
                 Run("Shift+Ctrl+Ins (insert voice)",
                     [&] { TypeKey(Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier); });
             }},
            {1, [&] { Run("Ctrl+Del (delete voice)", [&] { TypeKey(Qt::Key_Delete, Qt::ControlModifier); }); }},
            {2, [&] { Run("Return (split system)", [&] { TypeKey(Qt::Key_Return); }); }},
            {2, [&] { Run("Ctrl+Backspace (join systems)", [&] { TypeKey(Qt::Key_Backspace, Qt::ControlModifier); }); }},
            {1, [&] { Run("F7 (treble clef)", [&] { TypeKey(Qt::Key_F7); }); }},
            {1, [&] { Run("F8 (bass clef)", [&] { TypeKey(Qt::Key_F8); }); }},
            {1, [&] {
                 const uint8_t key = uint8_t(Pick(15));
                 Run("key signature " + std::to_string(key),
                     [&] { view->ApplySignatures(Score::NoClefChange, key, Score::NoMeterChange, false); });
             }},
            {1, [&] {
                 // The report shows the value in decimal: 0x20003 appears as 131075 and 0x30006 as
                 // 196614.
                 const uint32_t meter = Pick(2) ? 0x20003 : 0x30006;
                 Run("time signature " + std::to_string(meter),
                     [&] { view->ApplySignatures(Score::NoClefChange, Score::NoKeyChange, meter, false); });
             }},
            {4, [&] {
                 static const std::pair<unsigned, const char*> kinds[] = {
                     {ID_TUPLET_BRACKET, "tuplet bracket"}, {ID_SLUR, "slur"},        {ID_LINE, "line"},
                     {ID_CRESCENDO, "crescendo"},          {ID_RECTANGLE, "rectangle"}, {ID_REPEAT_BOX, "repeat box"},
                     {ID_STAVES, "stave lines"}};
                 const auto& k = kinds[Pick(7)];
                 // Goes straight to OnCommand, without the structure commands that the accelerator
                 // filter asks first.
                 Run(std::string("insert ") + k.second, [&] { view->OnCommand(k.first); });
             }},
            // The pointer comes to the object first, as a hand brings it,
            // and stays on it or moves off after the click.
            {objects.empty() ? 0 : 5, [&] {
                 CGraphicObject* object = objects[size_t(Pick(int(objects.size())))];
                 // Shift+click is used only when something is marked already, so that it meets an
                 // existing selection.
                 const bool shift = marked > 0 && Pick(2) == 0;
                 // The centre is the fallback: when ObjectPoint finds no free place, at stays
                 // there, and the click may then hit an object lying in front.
                 CPoint at = Centre(object);
                 ObjectPoint(object, at);
                 if (!OnClient(at))
                     return;
                 const bool off = Pick(2) == 0;
                 CPoint away;
                 // The free place is looked for before the click, so it keeps clear of the objects
                 // marked until now, not of the one about to be marked.
                 const bool hasAway = off && EmptyPoint(away);
                 Run(std::string(shift ? "Shift+click" : "click") + " on a " + object->GetTypeName()
                         + (hasAway ? ", pointer moved off" : ", pointer left on it"),
                     [&] {
                         MoveTo(at);
                         Click(at, shift ? Qt::ShiftModifier : Qt::NoModifier);
                         if (hasAway)
                             MoveTo(away);
                     });
             }},
            {objects.empty() ? 0 : 3, [&] {
                 CGraphicObject* object = objects[size_t(Pick(int(objects.size())))];
                 CPoint at;
                 if (!ObjectPoint(object, at))
                     return;
                 Run(std::string("pointer onto a ") + object->GetTypeName(), [&] { MoveTo(at); });
             }},
            {2, [&] {
                 CPoint away;
                 if (!EmptyPoint(away))
                     return;
                 Run("pointer moved away", [&] { MoveTo(away); });
             }},
            {marked == 1 ? 6 : 0, [&] {
                 CGraphicTracker* tracker = view->m_markedObjects.front();
                 const int handles = tracker->GetHandleCount();
                 // 0 stands for the object's body and 1 up to the count for a handle, as
                 // GetHandlePoint takes numbers from 1 here. With 8 handles the body is taken once
                 // in 9 drags.
                 const int handle = Pick(handles + 1);
                 CPoint from;
                 if (handle == 0) {
                     if (!BodyPoint(*tracker, from))
                         return;
                 } else {
                     from = Pixel(tracker->GetHandlePoint(handle));
                     if (!OnClient(from))
                         return;
                 }
                 // Moves by up to 60 pixels sideways and 40 up or down. The end isn't checked
                 // against the window, so a drag may also end outside it.
                 const CPoint to(from.x + Pick(121) - 60, from.y + Pick(81) - 40);
                 Run((handle == 0 ? std::string("drag the marked object by ")
                                  : "drag handle " + std::to_string(handle) + " by ")
                         + std::to_string(to.x - from.x) + "," + std::to_string(to.y - from.y),
                     [&] { Drag(from, to); });
             }},
            {marked >= 2 ? 4 : 0, [&] { Run("group", [&] { view->OnCommand(ID_GROUP); }); }},
            {marked == 1 ? 2 : 0, [&] { Run("ungroup", [&] { view->OnCommand(ID_UNGROUP); }); }},
            {4, [&] {
                 CPoint at;
                 if (!StaffPoint(at))
                     return;
                 Run("click at " + std::to_string(at.x) + "," + std::to_string(at.y), [&] { Click(at); });
             }},
            {2, [&] {
                 static const std::pair<int, const char*> keys[] = {
                     {Qt::Key_PageDown, "Ctrl+PgDown"}, {Qt::Key_PageUp, "Ctrl+PgUp"}, {Qt::Key_Home, "Ctrl+Home"}};
                 const auto& k = keys[Pick(3)];
                 Run(k.second, [&] { TypeKey(k.first, Qt::ControlModifier); });
             }},
            {2, [&] {
                 const int delta = Pick(2) ? 120 : -120;
                 Run("wheel " + std::to_string(delta), [&] { Wheel(delta); });
             }},
            {2, [&] {
                 static const int zooms[] = {5000, 7500, 10000, 15000, 20000};
                 // Zoom is counted in hundredths of a percent, so 5000 is 50 % and the report
                 // divides by 100.
                 const int zoom = zooms[Pick(5)];
                 Run("zoom " + std::to_string(zoom / 100) + " %", [&] { view->ApplyZoom(zoom); });
             }},
            {1, [&] { Run("Shift+F11 (page view)", [&] { TypeKey(Qt::Key_F11, Qt::ShiftModifier); }); }},
            {1, [&] { Run("F11 (colour information)", [&] { TypeKey(Qt::Key_F11); }); }},
        };
        int total = 0;
        for (const Command& c : commands)
            total += c.weight;
        // A number below the total, from which the weights are taken off in turn until it falls
        // within one. For 20 the first three weights 14, 5 and 5 leave 6, then 1, and 1 is below
        // the third 5: the letter with left Shift runs. A weight of 0 can't be hit, since the
        // number isn't below 0.
        int chosen = Pick(total);
        for (const Command& c : commands) {
            if (chosen < c.weight) {
                c.run();
                return;
            }
            chosen -= c.weight;
        }
    }

    // Of 20 numbers, 9 type a letter or a blank, 2 a hyphen or an underscore, 4 erase, 1 goes
    // left, 1 undoes and 3 send Ctrl+L. So about one key in seven asks to leave the mode, which
    // gives runs long enough to build syllables and erase them again.
    void RandomLyricsKey()
    {
        const int n = Pick(20);
        if (n < 9) {
            // The blank is one of the nine characters; y and g reach below the line of the text.
            const char c = "lay gxoei"[Pick(9)];
            Run(std::string("lyric '") + c + "'", [&] { Type(std::string(1, c)); });
        } else if (n < 11) {
            const char c = Pick(2) ? '-' : '_';
            Run(std::string("lyric '") + c + "'", [&] { Type(std::string(1, c)); });
        } else if (n < 15) {
            Run("lyric Backspace", [&] { TypeKey(Qt::Key_Backspace); });
        } else if (n < 16) {
            Run("lyric Left", [&] { TypeKey(Qt::Key_Left); });
        } else if (n < 17) {
            Run("lyric Ctrl+Z", [&] { TypeKey(Qt::Key_Z, Qt::ControlModifier); });
        } else {
            Run("Ctrl+L (lyrics off)", [&] { TypeKey(Qt::Key_L, Qt::ControlModifier); });
        }
    }

    // The random test seeds it with its parameter. The single cases leave it at the generator's
    // default seed, which is fixed too, so they repeat as well.
    std::mt19937 m_random;
    std::vector<std::string> m_commands;

private:
    std::unique_ptr<CAcceleratorFilter> m_filter;
    int m_savedPageView = 0;
    int m_savedColourView = 0;
};

// TEST_P needs a fixture that carries a parameter; a class of its own keeps the single cases below
// free of it.
class RandomRepaint : public ScoreViewRepaintTest, public ::testing::WithParamInterface<int> {};

TEST_P(RandomRepaint, AfterEveryCommandTheWindowEqualsAFullRepaint)
{
    const int seed = GetParam();
    const std::string what = "seed " + std::to_string(seed);
    const int steps = EnvironmentNumber("MELVORA_REPAINT_STEPS", 250);
    m_random.seed(uint32_t(seed));
    // The first release lets mouse moves count.
    view->OnLButtonUp(0, CPoint(0, 0));
    // Gives the sequence some notes to work on, and checks that window and full repaint agree
    // before the first random step.
    Run("type cdefg", [&] { Type("cdefg"); });
    ASSERT_TRUE(SameAsFullRepaint(what));
    for (int i = 0; i < steps; ++i) {
        RandomCommand();
        // Stops at the first difference, which SameAsFullRepaint has reported already. Later steps
        // would mostly show the same wrong pixels again and write more pictures.
        if (!SameAsFullRepaint(what))
            return;
    }
}

// The upper end of Range isn't included: with the default of 8 the seeds are 1 to 8. Google Test
// numbers the cases from 0, so the test ending in /2 is the one with seed 3.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRepaint, ::testing::Range(1, 1 + EnvironmentNumber("MELVORA_REPAINT_SEEDS", 8)));

// ---- the cases seen in the program, each on its own

TEST_F(ScoreViewRepaintTest, UndoingALowNoteTakesItsLedgerLinesAway)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("type c", [&] { Type("c"); });
    Run("left Shift+c", [&] { LeftShiftLetter('C'); });
    // The note just typed is the last item of the voice.
    const CChord* low = ChordAt(Voice()->GetCount() - 1);
    ASSERT_NE(low, nullptr);
    // Steps count the notes of the scale, seven to an octave, so two octaves down from 0 is -14.
    // That is far enough below the staff to need ledger lines, which the case is about.
    ASSERT_EQ(low->GetHead(0).GetStep(), -14) << "two octaves below the treble's C";
    ASSERT_TRUE(SameAsFullRepaint("low C"));
    Run("Ctrl+Z", [&] { TypeKey(Qt::Key_Z, Qt::ControlModifier); });
    // Two items stand before the first note, so the first c makes three, and the undo must have
    // taken the low one and nothing else.
    EXPECT_EQ(Voice()->GetCount(), 3);
    EXPECT_TRUE(SameAsFullRepaint("low C undone"));
}

TEST_F(ScoreViewRepaintTest, ShiftingAChordWithALowHeadLeavesNothingOfItsOldPlace)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    // A chord of the C above middle C and a low E flat, in chord mode.
    Run("Insert", [&] { TypeKey(Qt::Key_Insert); });
    Run("type C", [&] { Type("C"); });
    // The sign is typed before the letter it applies to, and both count as one command in the
    // report.
    Run("- and left Shift+e", [&] {
        Type("-");
        LeftShiftLetter('E');
    });
    Run("Insert", [&] { TypeKey(Qt::Key_Insert); });
    // Index 2 is the first note or chord, after the two items at the start of the voice.
    const CChord* chord = ChordAt(2);
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->GetHeadCount(), 2);
    ASSERT_TRUE(SameAsFullRepaint("chord"));
    // The lower of the two heads is looked for, so the case doesn't depend on the order in which
    // the chord keeps them.
    const int lowest = std::min(chord->GetHead(0).GetStep(), chord->GetHead(1).GetStep());
    CursorAt(2);
    for (int i = 0; i < 3; ++i) {
        Run("O held, Up", [&] { HoldLetter('O', Qt::Key_Up); });
        ASSERT_TRUE(SameAsFullRepaint("chord shifted"));
        // Puts the cursor back on the chord, so that the next shift works on the same one.
        CursorAt(2);
    }
    // Asked for again instead of using the earlier pointer, which the shifts may have left
    // pointing at a chord that was replaced. Three shifts by one step each must add up to 3.
    const CChord* shifted = ChordAt(2);
    EXPECT_EQ(std::min(shifted->GetHead(0).GetStep(), shifted->GetHead(1).GetStep()), lowest + 3);
}

TEST_F(ScoreViewRepaintTest, BackspaceInALyricTakesItsDescenderAndExtenderAway)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("type cdefg", [&] { Type("cdefg"); });
    CursorAt(2);
    Run("Ctrl+L", [&] { TypeKey(Qt::Key_L, Qt::ControlModifier); });
    ASSERT_TRUE(view->IsLyricsEditing());
    // Starting at item 2, "la" goes to the first of three chords, the blank leads to the next one
    // for "le", and the hyphen to item 4 for "lo". The underscore asks for an extender, and x and
    // y follow. The comparison after each letter also catches a fault that the next letter would
    // draw over.
    for (char c : std::string("la le-lo_xy")) {
        Run(std::string("lyric '") + c + "'", [&] { Type(std::string(1, c)); });
        ASSERT_TRUE(SameAsFullRepaint("lyrics typed"));
    }
    // Three steps back take the y, the x and the underscore, so that "lo" is left without its
    // extender.
    for (int i = 0; i < 3; ++i) {
        Run("Backspace", [&] { TypeKey(Qt::Key_Backspace); });
        ASSERT_TRUE(SameAsFullRepaint("lyrics erased"));
    }
    CLyricSyllable syllable;
    ChordAt(4)->GetSyllable(0, syllable);
    EXPECT_EQ(syllable.m_strSyllable, "lo") << "the extender went with the y and the x";
    EXPECT_FALSE(syllable.m_bExtender);
}

TEST_F(ScoreViewRepaintTest, UndoingAVoiceDeletionLaysTheSystemOut)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("type cdefgah", [&] { Type("cdefgah"); });
    Run("Shift+Ctrl+Ins (a voice under)", [&] {
        // Replaces the fixture's runner, which would choose the side at random: this case needs
        // the voice under the active one. It stays in place until TearDown clears it.
        SetModalRunner([](QDialog& dialog) {
            auto* voices = dynamic_cast<CInsertVoiceDialog*>(&dialog);
            if (!voices)
                return int(IDCANCEL);
            voices->AddVoice(false);
            return int(IDOK);
        });
        TypeKey(Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier);
    });
    // Kept over the deletion and the undo, which change the staff's voices.
    CStaff* staff = score->GetSystem(0)->GetStaff(0);
    ASSERT_EQ(staff->GetVoiceCount(), 2);
    ASSERT_TRUE(SameAsFullRepaint("voice inserted"));
    Run("Ctrl+Del", [&] { TypeKey(Qt::Key_Delete, Qt::ControlModifier); });
    ASSERT_EQ(staff->GetVoiceCount(), 1);
    ASSERT_TRUE(SameAsFullRepaint("voice deleted"));
    Run("Ctrl+Z", [&] { TypeKey(Qt::Key_Z, Qt::ControlModifier); });
    ASSERT_EQ(staff->GetVoiceCount(), 2);
    EXPECT_TRUE(SameAsFullRepaint("voice back"));
    // The system stands as a layout of it now places it: nothing of the
    // layout without the voice is left.
    auto places = [&] {
        // Gathers the x positions of the elements in all voices and the system's line width, which
        // is what a layout decides here.
        std::vector<int> xs;
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            for (const CVoiceItem* element : staff->GetVoice(v)->GetElements())
                xs.push_back(element->GetPosition().x);
        xs.push_back(score->GetSystem(0)->GetLineWidth());
        return xs;
    };
    const std::vector<int> after = places();
    // Laying out again must move nothing. If the undo had left positions from the layout with one
    // voice, this call would shift them and the lists would differ, even where the window and a
    // full repaint agree on the wrong places.
    score->GetSystem(0)->Format();
    EXPECT_EQ(places(), after);
}

TEST_F(ScoreViewRepaintTest, MovingAGroupWithATupletBracketTakesItsHooksAlong)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("type cdefg", [&] { Type("cdefg"); });
    CursorAt(3);
    Run("insert a tuplet bracket and a line", [&] {
        view->OnCommand(ID_TUPLET_BRACKET);
        view->OnCommand(ID_LINE);
    });
    // Both objects hang on the chord under the cursor. Grouping replaces them by one group in the
    // same list, hence the count of 1 below, and the group is then the one marked object.
    ASSERT_EQ(ChordAt(3)->GetGraphics()->GetCount(), 2);
    ASSERT_TRUE(view->MarkObject(ChordAt(3)->GetGraphicAt(0)));
    ASSERT_TRUE(view->MarkObject(ChordAt(3)->GetGraphicAt(1)));
    Run("group", [&] { view->OnCommand(ID_GROUP); });
    ASSERT_EQ(ChordAt(3)->GetGraphics()->GetCount(), 1);
    ASSERT_TRUE(ChordAt(3)->GetGraphicAt(0)->IsGroup());
    ASSERT_EQ(view->GetMarkedCount(), 1);
    ASSERT_TRUE(SameAsFullRepaint("grouped"));
    CPoint from;
    // The point must lie on the body, as a drag from a handle would change the size instead of
    // moving the group.
    ASSERT_TRUE(BodyPoint(*view->m_markedObjects.front(), from));
    Run("drag the group", [&] { Drag(from, CPoint(from.x + 40, from.y - 30)); });
    EXPECT_TRUE(SameAsFullRepaint("group moved"));
    // Starts where the first drag ended, since the group went along with the pointer. The way is
    // 60 left and 55 down, past its first place, so that both old places must be cleared.
    Run("drag it back down", [&] { Drag(CPoint(from.x + 40, from.y - 30), CPoint(from.x - 20, from.y + 25)); });
    EXPECT_TRUE(SameAsFullRepaint("group moved again"));
}

TEST_F(ScoreViewRepaintTest, APageViewsStaffRepaintLeavesTheDeskBesideTheSheet)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("Shift+F11 (page view)", [&] { TypeKey(Qt::Key_F11, Qt::ShiftModifier); });
    ASSERT_TRUE(view->IsPageLayout());
    // At half size the sheet leaves room in the window for the desk beside it, which is looked at
    // below.
    Run("zoom 50 %", [&] { view->ApplyZoom(5000); });
    Run("type cdefg", [&] { Type("cdefg"); });
    EXPECT_TRUE(SameAsFullRepaint("notes typed in the page view"));
    const CRect sheet = PageLayout::GetPageRect(*score, 0);
    ASSERT_LE(score->GetSystem(0)->GetRect().right, sheet.right) << "the system fits its sheet";
    // Level with the staff right of the sheet: the grey desk, nothing of
    // the staff's repaint.
    CRect beside = Pixels(score->GetSystem(0)->GetStaff(0)->GetRect());
    // A strip 40 pixels wide at the height of the staff. It starts 2 pixels past the sheet, so the
    // sheet's own edge isn't counted.
    beside.left = Pixels(sheet).right + 2;
    beside.right = beside.left + 40;
    const QImage shown = Surface(view);
    int seen = 0;
    int notDesk = 0;
    // The strip is cut to the surface, as reading a pixel outside an image gives no valid colour.
    for (int y = std::max(0, beside.top); y < std::min(shown.height(), beside.bottom); ++y)
        for (int x = std::max(0, beside.left); x < std::min(shown.width(), beside.right); ++x) {
            ++seen;
            // The mask drops the alpha byte; the comparison adds 1 for each pixel that isn't the
            // desk's grey.
            notDesk += (shown.pixel(x, y) & 0xFFFFFF) != 0x808080;
        }
    // Without a pixel looked at, the count of wrong ones would be 0 as well, and the case would
    // pass without having tested anything.
    ASSERT_GT(seen, 0) << "the window shows the desk beside the sheet";
    EXPECT_EQ(notDesk, 0);
}

TEST_F(ScoreViewRepaintTest, APageViewDrawsASystemLongerThanItsSheetTheSameInEveryRepaint)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("Shift+F11 (page view)", [&] { TypeKey(Qt::Key_F11, Qt::ShiftModifier); });
    ASSERT_TRUE(view->IsPageLayout());
    Run("zoom 50 %", [&] { view->ApplyZoom(5000); });
    const CRect sheet = PageLayout::GetPageRect(*score, 0);
    // The condition is handed over as a function, so that it can be asked again while the system
    // grows.
    Run("a long system as a file brings it", [&] {
        GrowPastTheSheetAsAFileBringsIt([&] { return score->GetSystem(0)->GetRect().right > sheet.right; });
    });
    ASSERT_TRUE(SameAsFullRepaint("long system"));
    ASSERT_GT(score->GetSystem(0)->GetRect().right, sheet.right) << "the system runs past the sheet";
    // Beside the sheet the staff shows on the desk, as a full repaint draws it.
    Run("Home", [&] { TypeKey(Qt::Key_Home); });
    Run("type d", [&] { Type("d"); });
    EXPECT_TRUE(SameAsFullRepaint("note typed at the start"));
    CRect beside = Pixels(score->GetSystem(0)->GetStaff(0)->GetRect());
    beside.left = Pixels(sheet).right + 2;
    const QImage shown = Surface(view);
    int ink = 0;
    for (int y = std::max(0, beside.top); y < std::min(shown.height(), beside.bottom); ++y)
        for (int x = std::max(0, beside.left); x < std::min(shown.width(), beside.right); ++x)
            ink += qGray(shown.pixel(x, y)) < 60;
    EXPECT_GT(ink, 0);
}

TEST_F(ScoreViewRepaintTest, StaffLinesBesideTheSheetShowInTheColourTheyHaveOnIt)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("Shift+F11 (page view)", [&] { TypeKey(Qt::Key_F11, Qt::ShiftModifier); });
    ASSERT_TRUE(view->IsPageLayout());
    Run("zoom 50 %", [&] { view->ApplyZoom(5000); });
    const CRect sheet = PageLayout::GetPageRect(*score, 0);
    const CStaff& staff = *score->GetSystem(0)->GetStaff(0);
    Run("a long system as a file brings it", [&] {
        // Twenty staff spaces beyond the sheet leave a stretch wide enough for the commonest
        // colour of a row to be the line's and not a note's.
        GrowPastTheSheetAsAFileBringsIt(
            [&] { return score->GetSystem(0)->GetRect().right > sheet.right + 20 * staff.GetSpace(); });
    });
    const int sheetRight = Pixels(sheet).right;
    // The system may run on past the window, but pixels can be read only up to the window's edge.
    const int systemRight = std::min(Pixels(score->GetSystem(0)->GetRect()).right, view->GetClientRect().right);
    ASSERT_GT(systemRight, sheetRight + 20) << "the system runs well past the sheet";

    // The commonest colour of a pixel row between two columns: the line's
    // (or the ground's) where notes take only a few of them.
    const QImage shown = Surface(view);
    // Counts the colours of one row, without alpha, in the columns from the first up to but not
    // including the last. There must be at least one column, since the greatest entry is read
    // without a check; the assertion above sees to that for the stretch beside the sheet.
    auto commonest = [&](int y, int from, int to) {
        std::map<QRgb, int> counts;
        for (int x = std::max(0, from); x < std::min(shown.width(), to); ++x)
            ++counts[shown.pixel(x, y) & 0xFFFFFF];
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    // The staff's left end in pixels, or the window's edge when it lies further left.
    const int onSheet = std::max(0, Pixels(CRect(staff.GetOrigin(), CSize(0, 0))).left);
    // The five lines lie around the staff's origin, which is the middle one; p counts them
    // upwards, hence the minus.
    for (int p = -2; p <= 2; ++p) {
        CPoint at(0, staff.GetOrigin().y - p * staff.GetSpace());
        view->GetMapping().DocToDevicePoint(at);
        // The row of the line: the darkest of the rows around its place.
        int row = at.y;
        // Rounding to pixels can put the drawn line a row away from the computed place, so its two
        // neighbours are tried as well.
        for (int y = at.y - 1; y <= at.y + 1; ++y)
            if (qGray(commonest(y, onSheet, sheetRight)) < qGray(commonest(row, onSheet, sheetRight)))
                row = y;
        const QRgb line = commonest(row, onSheet, sheetRight);
        // Makes sure that a line was found; two equal stretches of bare ground would otherwise
        // pass the comparison below.
        ASSERT_LT(qGray(line), 200) << "line " << p << " shows on the sheet";
        EXPECT_EQ(commonest(row, sheetRight + 2, systemRight), line) << "line " << p << " beside the sheet";
    }
    // Between the lines the ground is the sheet's.
    CPoint gap(0, staff.GetOrigin().y - staff.GetSpace() / 2);
    // Half a space above the middle line is midway between two lines.
    view->GetMapping().DocToDevicePoint(gap);
    EXPECT_EQ(commonest(gap.y, sheetRight + 2, systemRight), commonest(gap.y, onSheet, sheetRight));
}

TEST_F(ScoreViewRepaintTest, AnObjectAboveTheFirstSystemShowsInTheContinuousView)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    ASSERT_FALSE(view->IsPageLayout());
    Run("type cdefg", [&] { Type("cdefg"); });
    CursorAt(2);
    Run("insert a line", [&] { view->OnCommand(ID_LINE); });
    // The pointer is used again after the drag, to ask for the place of the same object.
    CGraphicObject* line = ChordAt(2)->GetGraphicAt(0);
    ASSERT_NE(line, nullptr);
    Run("click on it", [&] { Click(Centre(line)); });
    ASSERT_EQ(view->GetMarkedCount(), 1);
    CPoint from;
    ASSERT_TRUE(BodyPoint(*view->m_markedObjects.front(), from));
    // Up past the window's top: above the first system, and the document's.
    Run("drag it far up", [&] { Drag(from, CPoint(from.x, from.y - 400)); });
    Run("Ctrl+Home", [&] { TypeKey(Qt::Key_Home, Qt::ControlModifier); });
    EXPECT_TRUE(SameAsFullRepaint("line above the first system"));
    const CRect shown = Pixels(line->GetRect());
    EXPECT_GE(shown.top, 0) << "within the window, not cut off above the document";
    // The view stands at its very top, so the object shows there without a scroll to a place above
    // the start.
    EXPECT_EQ(view->GetScrollPosition().y, 0);
}

// Marking by a click where the pointer already rests on the object: the
// hover highlight goes, and the handles are drawn once, whether the pointer
// then moves away or stays on the object.
TEST_F(ScoreViewRepaintTest, MarkingAnObjectUnderThePointerLeavesNoHoverAndHandlesDrawnOnce)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("zoom 200 %", [&] { view->ApplyZoom(20000); });
    Run("type cdefg", [&] { Type("cdefg"); });
    // Leaves a selection reaching over several notes, for the slur and the crescendo to span.
    Run("Left, Left, Shift+Left three times", [&] {
        TypeKey(Qt::Key_Left);
        TypeKey(Qt::Key_Left);
        for (int i = 0; i < 3; ++i)
            TypeKey(Qt::Key_Left, Qt::ShiftModifier);
    });
    Run("insert a slur and a crescendo", [&] {
        view->OnCommand(ID_SLUR);
        view->OnCommand(ID_CRESCENDO);
    });
    std::vector<CGraphicObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    // Told apart by type, so the order of the list doesn't matter.
    CGraphicObject* slur = objects[0]->GetType() == graphicSlur ? objects[0] : objects[1];
    CGraphicObject* crescendo = slur == objects[0] ? objects[1] : objects[0];
    CPoint empty, onSlur, onCrescendo;
    // The three points are looked up once and used in all cases, so nothing in the loop may
    // scroll, zoom or move the objects.
    ASSERT_TRUE(EmptyPoint(empty));
    ASSERT_TRUE(ObjectPoint(slur, onSlur));
    ASSERT_TRUE(ObjectPoint(crescendo, onCrescendo));
    const auto moveAndClick = [&](const std::string& name, CPoint at, Qt::KeyboardModifiers modifiers) {
        Run(name, [&] {
            MoveTo(at);
            Click(at, modifiers);
        });
    };
    struct Case {
        const char* name;
        bool shift;
        bool toCrescendo;
        bool pointerLeft;  // the pointer moves away afterwards
    };
    // The pointer is left on the object in some cases and taken away in others, and a second
    // object is added with Shift, since hovering and marking are drawn in different combinations.
    const Case cases[] = {
        {"click the slur, pointer away", false, false, true},
        {"click the slur, pointer left on it", false, false, false},
        {"click the crescendo, pointer away", false, true, true},
        {"Shift+click the crescendo, pointer left on it", true, true, false},
        {"Shift+click the crescendo, pointer away", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the marks of the case before, so each one starts with nothing marked.
        moveAndClick("click an empty place", empty, Qt::NoModifier);
        ASSERT_EQ(view->GetMarkedCount(), 0);
        // Gives Shift+click a first marked object to add to, which makes the 2 expected below.
        if (c.shift)
            moveAndClick("click the slur", onSlur, Qt::NoModifier);
        const CPoint at = c.toCrescendo ? onCrescendo : onSlur;
        moveAndClick(c.name, at, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(view->GetMarkedCount(), c.shift ? 2 : 1);
        if (c.pointerLeft)
            Run("move the pointer away", [&] { MoveTo(empty); });
        EXPECT_TRUE(SameAsFullRepaint(c.name));
    }
}

// An object in front of the music that stands right of its staff's end,
// shown while the staff itself lies left of the window: the first drawing
// after a layout change (a system split) must draw it, or the window shows
// half of it once a scroll brings the staff in and keeps the object's
// pixels.
TEST_F(ScoreViewRepaintTest, AnObjectPastItsStaffsEndShowsWhileTheStaffIsLeftOfTheWindow)
{
    view->OnLButtonUp(0, CPoint(0, 0));
    Run("zoom 200 %", [&] { view->ApplyZoom(20000); });
    Run("type cdefgah", [&] { Type("cdefgah"); });
    const int last = Voice()->GetCount() - 1;
    ASSERT_NE(ChordAt(last), nullptr);
    CGraphicObject* box = AddBox(last, CRect(3000, -1400, 3600, -900));
    ASSERT_FALSE(box->IsBehindNotes());
    // The box was added outside Run, so the window has to catch up here.
    Idle();
    const CRect staff = Pixels(score->GetSystem(0)->GetStaff(0)->GetRect());
    const CRect shown = Pixels(box->GetRect());
    // The gap must be more than the 5 pixels used below, or the box would leave the window
    // together with the staff.
    ASSERT_GT(shown.left, staff.right + 10);
    // The staff's end just left of the window, the box in it.
    const int dx = DocX(CPoint(staff.right + 5, 0)) - view->GetScrollPosition().x;
    Run("scroll right", [&] { view->OnScrollBy(CSize(dx, 0), true); });
    ASSERT_LT(Pixels(score->GetSystem(0)->GetStaff(0)->GetRect()).right, 0);
    ASSERT_GT(Pixels(box->GetRect()).left, 0);
    ASSERT_TRUE(SameAsFullRepaint("box right of the window's edge"));
    // As a split leaves the system that takes the notes after the cursor:
    // its staff has not drawn on any window yet.
    Run("the staff new to the windows", [&] {
        // Clears what the staff has noted, outdates the system's ink and has the whole window
        // drawn again, which makes it the staff's first drawing.
        score->GetSystem(0)->GetStaff(0)->GetScreenInk().Clear();
        score->GetSystem(0)->OutdateScreenInk();
        view->Invalidate(true);
    });
    const CRect now = Pixels(box->GetRect());
    // Reads the middle of the box, away from its border, for the colour of its filling.
    EXPECT_EQ(Surface(view).pixel(now.CenterPoint().x, now.CenterPoint().y), qRgb(255, 160, 160))
        << "the box is drawn";
    // Goes back a quarter of the way, so the staff comes into the window from the left while the
    // box moves right and its pixels are kept.
    Run("scroll back a little", [&] { view->OnScrollBy(CSize(-dx / 4, 0), true); });
    EXPECT_TRUE(SameAsFullRepaint("scrolled back"));
}
