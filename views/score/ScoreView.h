#pragma once
// The editing view of a score window: the pages of its score, zoomed and
// scrolled, and the user's place in the score as a selection of score
// addresses, shown as a caret and an inverted region. Screen-only overlays
// (the hover highlight of a graphic object, the rubber band of a stave
// spacing drag, the ledger-line guide of mouse entry, the crosshair) are
// drawn by inversion so that drawing them twice erases them; every repaint
// erases them before the pages and draws them again after.
//
// The view owns no score data: every change goes through the document and
// its undo history.
#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "graphics/TrackerHost.h"
#include "model/containers/SystemView.h"
#include "model/selection/Selection.h"
#include "model/time/Duration.h"
#include "platform/dc/Region.h"
#include "resources/CommandIds.h"
#include "views/MapView.h"
#include "views/score/SelectionFacts.h"
// ---- playback and printing
#include "sound/playback/PlaybackController.h"

#include <memory>
#include <optional>
// ---- end of playback and printing

#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CChord;
class CGraphicObject;
class CGraphicTracker;
class CMidiOutPort;
class QAction;
class QMenu;
class QPoint;
class QWheelEvent;
// ---- printing
struct CPrintInfo;
// ---- end of printing
class CStaff;
class CVoice;
class CVoiceItem;

// Mouse message flags.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

class ScoreView : public CMapView, public CSystemView, public CScoreSelectionView, public CTrackerHost {
public:
    static constexpr const char* ClassName = "ScoreView";
    static constexpr int TimerInterval = 250;  // ms
    // Fit choices of the zoom dialog after its eight presets.
    static constexpr int ZoomChoicePageWidth = 8;
    static constexpr int ZoomChoiceFullPage = 9;
    static constexpr int ZoomChoiceAllPages = 10;

    explicit ScoreView(QWidget* parent = nullptr);
    ~ScoreView() override;

    Score* GetScore() const;

    // Framework.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    void OnUpdate(CDocumentView* sender, int hintCode, uint32_t hintValue) override;
    void OnDraw(CDC* dc) override;
    bool OnEraseBkgnd(CDC* dc) override;
    void OnSize(int cx, int cy) override;
    bool OnCommand(unsigned id) override;
    // The state of the view's own commands that are always at hand (zoom,
    // the beep, the keyboard scrolling); false for any other.
    bool GetViewCommandState(unsigned id, bool& enabled) const;
    void OnSetFocus() override;
    void OnKillFocus() override;
    CSize GetDocExtent() const override;
    void OnVertThumbTrack(int32_t position, bool final) override;

    // What the systems need to paint straight into this view.
    CDC* GetWindowDC() override;
    void ReleaseWindowDC(CDC* dc) override;
    void RepaintArea(const CRect& area) override;
    const CViewMapping& GetMapping() const override { return CMapView::GetMapping(); }
    CViewMapping& GetMapping() { return CMapView::GetMapping(); }
    CRect GetClientRect() const override { return CView::GetClientRect(); }
    CStaffViewFlags GetStaffViewFlags() const override;

    // Drawing and the screen.
    void DrawView(CDC* dc);
    void RefreshScreen();
    void UpdateCaret(bool show);
    void InvertSelection(CDC* dc = nullptr);
    // The selection setter: callers store the old selection as the previous
    // one, change the selection, then call this. The window's marking is
    // brought to the selection's region.
    void UpdateSelectionDisplay(CDC* dc = nullptr);
    // What the marking of the selection inverts on the window now (device
    // pixels); every inversion of it goes through InvertMarking.
    const CRgn& GetShownMarking() const { return m_marking; }
    bool GetSelectionRegion(const CSelection& selection, CRgn& region) const;
    void ShowCursorInfo();
    void ScrollCursorIntoView();
    void ClearMarkedObjects();
    // Both draw on the view's window, or on dc (a repaint's, clipped to
    // what it repaints).
    void ToggleDragFeedback(CDC* dc = nullptr);
    void ToggleLedgerGuide(CDC* dc = nullptr);
    // Takes the ledger guide of mouse entry off this view's window and
    // forgets it.
    void RemoveLedgerGuide();
    // Mouse entry mode switched: the pointer follows, and the guide goes
    // when the mode is left.
    void OnMouseEntryModeChanged(bool on);
    void DrawCrosshair(CDC* dc, bool exclusiveOr);
    void ToggleRubberBand();
    // Drops everything that may name objects an undo, a redo or a
    // structural change has swapped or freed: marks, hover and context.
    void DropObjectState();
    // The same for every score view of the document.
    static void DropObjectStateOfViews(Score& score);
    // Before an entry or paste closes its step: the system it put music
    // into laid out at once, and broken where that made it run past the
    // printable width (Score::BreakGrownSystem); the selection and the
    // other addresses follow the music, and the views drop what named the
    // old systems.
    static void LayOutEntry(Score& score, int system, CSelection& selection,
                            std::initializer_list<ScoreAddress*> also = {},
                            Score::CaretSide side = Score::CaretSide::onElement);
    // After an entry that leaves the cursor behind what it put in.
    static void LayOutEntryBehind(Score& score, int system, CSelection& selection)
    {
        LayOutEntry(score, system, selection, {}, Score::CaretSide::behindPrevious);
    }
    // The same for every system of a range an edit changed, the last first.
    static void LayOutRange(Score& score, const CSelection& range, CSelection& selection);

    // ---- structure commands (ScoreViewStructure.cpp): split and join the
    // system at the cursor, delete its voice, and Del's command.
    bool OnStructureCommand(unsigned id);
    bool GetStructureCommandState(unsigned id, bool& enabled) const;
    // ---- end of structure commands

    // ---- signs and format sheets (ScoreViewSigns.cpp,
    // ScoreViewFormatSheets.cpp)
    bool OnSignCommand(unsigned id);
    bool GetSignCommandState(unsigned id, bool& enabled) const;
    // Inserts or replaces the signatures at the moving end, or with
    // allVoices in every voice of the system that has an element starting
    // at the anchor's time; one step, then the cursor moves one on.
    void ApplySignatures(uint8_t clef, uint8_t key, uint32_t meter, bool allVoices);
    bool OnFormatSheetCommand(unsigned id);
    bool GetFormatSheetCommandState(unsigned id, bool& enabled) const;
    void OnFormatStave();
    void OnFormatVoice();
    void OnFormatSystem();
    // ---- end of signs and format sheets

    // ---- structure dialogs, marking and view switches
    // (ScoreViewStructureCommands.cpp)
    bool OnStructureDialogCommand(unsigned id);
    // enabled and the check mark (page layout, crosshair, lyrics editing).
    bool GetStructureDialogState(unsigned id, bool& enabled, int& check) const;
    bool OnViewSwitchCommand(unsigned id);
    void OnTemplateSystem();
    void OnInsertVoice();
    void OnInsertStave();
    void OnWrapAround();
    void OnLyricsInWindow();
    void OnFixedBarline();
    void OnMultiRest();
    void OnMarkAll();
    void OnMarkSystem();
    bool IsCrosshairOn() const { return m_bCrosshair != 0; }
    bool IsLyricsEditing() const { return m_bLyricsEditing != 0; }
    // The shell's switch to the template-system view of the document, given
    // the selection to hand over; without one the command stays disabled.
    // The selection the template-system view hands back; the first
    // activation's cursor placement does not run over it.
    void TakeSelection(const CSelection& selection);
    using TemplateViewHook = std::function<void(ScoreView& view, const CSelection& selection)>;
    static TemplateViewHook SetTemplateViewHook(TemplateViewHook hook);
    // ---- end of structure dialogs, marking and view switches

    // ---- the clipboard (ScoreViewClipboard.cpp)
    // Copy and Cut take one marked graphic object, a range of one voice or
    // whole systems; Cut deletes only what Copy handed to the clipboard.
    // Paste takes systems before notes before a graphic object.
    bool OnClipboardCommand(unsigned id);
    bool GetClipboardCommandState(unsigned id, bool& enabled) const;
    bool OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    // ---- end of the clipboard

    // ---- the commands over the whole score (ScoreViewCommands.cpp and
    // the file of each command)
    bool OnScoreCommand(unsigned id);
    bool GetScoreCommandState(unsigned id, bool& enabled) const;
    // Edit/Undo/Redo steps: the steps chosen in the dialog, one at a time.
    void OnEditUndoSteps();
    // Format/Transposition through the wizard, or with repeat the stored
    // choices without it (ScoreViewTranspose.cpp).
    void OnTranspose(bool repeat);
    // Edit/Search: the melody and the options in the search sheet, then
    // Find next; Find next marks the next match or beeps
    // (ScoreViewSearch.cpp).
    void OnEditSearch();
    void OnFindNext();
    // View/Refresh screen; with Shift held every system is formatted and
    // the pages laid out again first.
    void OnRefreshScreen();
    // File/Info: the score information sheet (ScoreViewInfo.cpp).
    void OnFileInfo();
    // Extras/Part extraction hands the document to the application, which
    // installs the hook; without it the command stays disabled.
    using PartExtractionHook = std::function<void(Score& score)>;
    static PartExtractionHook SetPartExtractionHook(PartExtractionHook hook);
    // ---- end of the commands over the whole score

    // Zoom.
    int32_t GetZoomAllPages() const;
    int32_t GetZoomPagesAcross(int n) const;
    void OnViewZoom();
    void ApplyZoom(int32_t zoom);
    // The zoom bar: a zoom chosen in its box is applied (the pages arranged
    // for it, the cursor scrolled into view); Enter gives the focus back.
    bool OnZoomBarNotify(int code, int32_t zoom) override;
    // Page width, full page, all pages, 2, 3 and 4 pages side by side.
    int32_t GetZoomFitAt(int position) const override;

    // Undo and redo.
    void OnEditUndo();
    void OnEditRedo();
    // The menu text of Undo (Redo); answers whether the item is enabled.
    bool GetUndoMenuText(bool redo, std::string& text) const;

    // Direct formatting (ScoreViewToggles.cpp): true when id is one of its
    // commands. The state answers the menu item's or button's enabling and
    // check mark (2 indeterminate).
    bool OnFormatCommand(unsigned id);
    bool GetFormatCommandState(unsigned id, bool& enabled, int& check) const;

    // Extras/Rhythmic (real time) playing in (ScoreViewPlayingIn.cpp); the
    // item is checked while the dialog runs.
    void OnRhythmicPlayingIn();
    bool GetPlayingInCommandState(unsigned id, bool& enabled, int& check) const;

    // ---- note commands (ScoreViewNoteCommands.cpp, ScoreViewNotesSheet.cpp,
    // ScoreViewNoteColour.cpp): spelling, note values, tuplets, the
    // Notes/Rests sheet, beam slope, colour, repeat, tie, breath mark and
    // grace notes. True when id is one of them.
    bool OnNoteCommand(unsigned id);
    bool GetNoteCommandState(unsigned id, bool& enabled, int& check) const;
    // The selected head spelt with the next note name up (-1) or down (+1).
    void RespellSelectedHead(int direction);
    void EnharmonicChange();
    // Every rest and chord of the range doubled or halved, or the one at a
    // plain cursor lengthened or shortened by a dot step.
    void ChangeNoteValues(bool lengthen);
    // Ctrl+F5: triplets on the range, or back to the regular division when
    // all are triplets; with brackets in one voice.
    void ApplyTriplets();
    // The sheet's tuplet on its range: every rest and chord gets it, and in
    // one voice the brackets are made anew.
    void ApplySheetTuplet(const CSelection& range, CTuplet tuplet);
    void OnFormatNotesRests();
    void OnIrregularDivision();
    void OnBeamSlope();
    void OnNoteColour();
    // The element left of the cursor once more at the cursor, with the
    // entry note value; tie: joined to it by a tie.
    void RepeatChord(bool tie);
    void AddBreathMarkLeft();
    void MakeGraceNotes();
    // ---- end of note commands

    // Mouse (client pixels, MK_ flags).
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    // The context menu of the object under the point (or of the first
    // marked one), or of the score (ScoreViewContextMenu.cpp).
    void OnRButtonUp(unsigned flags, CPoint point);
    void OnTimer();
    // Whether a stave-spacing drag is in progress (the rubber band).
    bool IsStaveSpacingDrag() const { return m_grip.active; }
    // The pointer shape for what lies under the pointer and the entry mode
    // (an id of platform/ui/PointerShapes.h: CursorArrow, CursorIBeam or a
    // resource id); a pending one-shot shape is used once.
    static constexpr int CursorArrow = 0;
    static constexpr int CursorIBeam = -1;
    static constexpr int CursorFourWay = -2;
    static constexpr int CursorBetweenElements = 363;
    static constexpr int CursorOnOtherElement = 364;
    static constexpr int CursorOnChord = 337;
    static constexpr int CursorChordMode = 176;
    int UpdateCursorShape();
    // The pointer id shown last.
    int GetShownPointer() const { return m_nShownPointer; }

    // ---- marked graphic objects (ScoreViewMarks.cpp)
    // Marks the object: its edit-handle tracker is appended and drawn with
    // its handles. An object already marked, or one that makes no tracker,
    // is not marked (again); answers whether it was.
    bool MarkObject(CGraphicObject* object);
    // Every mark removed: trackers deleted, the hover highlight erased, the
    // window invalidated.
    void RemoveMarks();
    bool IsMarked(const CGraphicObject* object) const;
    int GetMarkedCount() const { return int(m_markedObjects.size()); }
    // The object of mark n, or null.
    CGraphicObject* GetMarkedObject(int n) const;
    // Tab (Shift+Tab with backward): the next (previous) graphic object of
    // the cursor's voice becomes the only marked one.
    void MarkNextObject(bool backward);
    // The arrow keys with objects marked: each moves by the nudge distance
    // as one step; false when nothing is marked.
    bool NudgeMarkedObjects(unsigned key);
    // Delete with objects marked: each goes as one step.
    void DeleteMarkedObjects();
    // ---- end of marked graphic objects

    // ---- graphics commands (ScoreViewGraphics*.cpp): inserting objects at
    // the cursor, grouping, editing, mirroring and fitting them, their
    // stacking order, transposable symbols and the gallery. Each change is
    // one undo step.
    static constexpr unsigned IdFirstInsertGraphic = ID_LINE;
    static constexpr unsigned IdLastInsertGraphic = ID_MUSIC_SYMBOL;
    static constexpr unsigned IdFirstGalleryKey = ID_GALLERY_KEY_1;
    static constexpr unsigned IdLastGalleryKey = ID_GALLERY_KEY_30;
    // True when id is one of them (then it has run).
    bool OnGraphicsCommand(unsigned id);
    // The item's enabling and check mark; false for other ids.
    bool GetGraphicsCommandState(unsigned id, bool& enabled, int& check) const;
    // The ids, for the command target.
    static const std::vector<unsigned>& GraphicsCommandIds();
    void OnInsertGraphic(unsigned id);
    void OnEditObjects();
    void OnMirrorSlur();
    void OnAdaptToNotes();
    void ChangeObjectAsOneStep(CGraphicObject& object, unsigned stepString, const std::function<void()>& change);
    void OnOrderCommand(unsigned id);
    void OnCreateTransposingObject();
    void OnArrangeTransposingObjects();
    // The gallery (ScoreViewGallery.cpp).
    void OnGallery(bool openedByCopy = false);
    void OnCopyToGallery();
    void OnInsertGalleryObject(int index);
    // The object a one-object command acts on: the marked one, else the
    // context object; and the object of the stacking-order commands: the
    // marked one, else, while the pointer is over an object, the object at
    // the last mouse point.
    CGraphicObject* CommandObject() const;
    CGraphicObject* OrderObject() const;
    // ---- end of graphics commands

    // ---- the context menu (ScoreViewContextMenu.cpp)
    // What an item's command answers when the menu shows (its update
    // handler), and its run when chosen.
    struct ContextCommandState {
        bool enabled = false;
        bool checkSet = false;
        int check = 0;
    };
    struct ContextCommandRouting {
        std::function<void(ScoreView& view, unsigned id, ContextCommandState& state)> update;
        std::function<void(ScoreView& view, unsigned id)> run;
    };
    // The shell routes the items to the view's command target; without
    // routing the view's own commands answer and the others stay disabled.
    static ContextCommandRouting SetContextCommandRouting(ContextCommandRouting routing);
    // Shows the menu at a screen point and answers the chosen action (null
    // for none); tests replace it.
    using ContextMenuRunner = std::function<QAction*(QMenu& menu, const QPoint& screen)>;
    static ContextMenuRunner SetContextMenuRunner(ContextMenuRunner runner);
    // Command id of a context-menu item (0 for none).
    static unsigned ContextCommandOf(const QAction* action);
    // ---- end of the context menu

    // ---- what the edit-handle trackers ask of the view
    // (ScoreViewTrackerHost.cpp)
    const CViewMapping& TrackerMapping() const override { return CMapView::GetMapping(); }
    CVoiceItem* TrackerElementAt(CPoint docPoint) const override;
    std::unique_ptr<CTrackerSnapshot> SnapshotElement(CVoice* voice, const CVoiceItem* element, int index,
                                                      bool clearCursors) override;
    void AddToUndoStep(std::unique_ptr<CTrackerSnapshot> snapshot) override;
    void CloseUndoStep(unsigned stringId) override;
    void CloseUndoStepTextAndId(const std::string& text, unsigned stringId) override;
    CDC* AcquireTrackerDC() override;
    void ReleaseTrackerDC(CDC* dc) override;
    void InvalidatePixels(const CRect& rect, bool erase) override;
    void InvalidateWindow() override;
    void SetTrackerPointer(int pointerId) override;
    // ---- end of the tracker host

    // Keyboard (ScoreViewKeys.cpp).
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;

    // ---- note entry and editing keys (ScoreViewKeys*.cpp, ScoreViewEntry*.cpp,
    // ScoreViewEditKeys*.cpp)
    // Cursor movement (End, Home, Left, Up, Right, Down) and object nudging.
    void OnArrowKey(unsigned key);
    // Entry from the mouse piano (value change +1, -1 or 0) and from the
    // MIDI keyboard's step entry (kind 0 new chord, 1 add to the chord at
    // the cursor, 2 advance the cursor).
    void EnterPianoNote(int semitone, int valueChange);
    void EnterMidiNote(int semitone, int kind);
    // The keyboard scroll commands: scroll one axis, then place the cursor
    // where a click at the command's point would. True when id is one.
    bool OnKeyScrollCommand(unsigned id);
    // The port audible entry sounds through; the shell installs its own.
    static CMidiOutPort* SetEntryMidiPort(CMidiOutPort* port);
    static CMidiOutPort* GetEntryMidiPort();
    // The first pane of the status bar (Windows-1252 text).
    using StatusTextHook = std::function<void(const std::string& text)>;
    static StatusTextHook SetStatusTextHook(StatusTextHook hook);
    static const StatusTextHook& StatusTextHookRef();
    // The commands on the element left of the cursor that '!', '=' and '/'
    // run (breath mark, tie, repeat note); the editing commands install it.
    using CharCommandHook = std::function<void(ScoreView& view, char command, const ScoreAddress& element)>;
    static CharCommandHook SetCharCommandHook(CharCommandHook hook);

private:
    void EnterLetter(int letter, bool upper);
    void EnterRest(bool shift);
    // After an entry: the caret shown again and scrolled into view.
    void KeepCursorInView();
    void TypeLyrics(unsigned ch);
    void CreateFirstSystem();
    bool OnHeldLetterKey(unsigned key, bool& done);
    void OnLyricsKey(unsigned key);
    void OnEditKey(unsigned key);
    void DeleteKey(bool backspace);
    void DeleteHoveredObject();
    void ResetEntryState();
    void PlaceCursorAtPixel(CPoint point, bool extend);
    // The placing part of a left click at a document point: the cursor (a
    // block with block), the voice under the point made current, the
    // anchor kept with extend.
    void PlaceCursorAtDocPoint(CPoint doc, bool block, bool extend);
    // Changes element index of the voice with an undo record in the open
    // step; change answers whether anything changed.
    bool AdjustElement(CVoice* voice, int index, const std::function<bool(CVoiceItem&)>& change);
    // Inserts a new chord at the moving end as "Insert note"; answers the
    // chord, or null.
    CChord* InsertEnteredChord(int noteValue, int step, int alteration, bool backOnto);
    bool SpellForEntry(int semitone, int preference, int& step, int& alteration);

public:
    // ---- end of note entry and editing keys

    // ---- playback (ScoreViewPlayback.cpp)
    // Start or stop; the same command again stops with a port reset.
    void OnVoicePlayback();
    void OnSystemPlayback();
    // True when id is one of the two commands (then it has run).
    bool OnPlaybackCommand(unsigned id);
    // The items' enabling and check mark (1 while their kind plays).
    bool GetPlaybackCommandState(unsigned id, bool& enabled, int& check) const;
    // A position the playback posted: select the element at the address,
    // or without one bring the system into view.
    void OnPlaybackPosition(int system, const std::optional<ScoreAddress>& address);
    // Escape while anything plays: idle, and a note off for every sounding
    // note; the entry state is left alone. False when nothing played.
    bool StopPlaybackForEscape();
    // The port playback sounds through; the shell installs its own. Without
    // one the entry port serves.
    static CMidiOutPort* SetPlaybackMidiPort(CMidiOutPort* port);
    static CMidiOutPort* GetPlaybackMidiPort();
    // The clock playback times with (null: the steady clock); taken when a
    // view first plays.
    static CSoundClock* SetPlaybackClock(CSoundClock* clock);
    CPlaybackController* GetPlaybackController() const { return m_playback.controller.get(); }

protected:
    void customEvent(QEvent* event) override;

private:
    // Stops playback when the view goes (idle, port reset, the threads
    // joined within 1000 ms), before the window is taken down.
    struct PlaybackMembers {
        ~PlaybackMembers();
        std::unique_ptr<CPlaybackController> controller;
    };
    PlaybackMembers m_playback;
    CPlaybackController* EnsurePlaybackController();

public:
    // ---- end of playback

    // ---- printing (ScoreViewPrint.cpp)
    // The print loop's hooks: one document page per printed page at 100 %,
    // program copies and one side of two-sided printing by translating the
    // loop's page counter. The preparation answers false when nothing is to
    // be printed.
    bool OnPreparePrinting(CPrintInfo* info);
    void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    void OnPrint(CDC* dc, CPrintInfo* info);
    void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // The document page the loop's page counter prints (0-based), -1 when
    // it lies outside the document.
    int GetPrintPageOf(unsigned loopPage) const;
    // ---- end of printing

    // ---- go to (ScoreViewGoTo.cpp)
    // Scrolls page index (page set) or system index into view: a page with
    // the gap above and left of it, a system as wide as its lines. An index
    // beyond the score does nothing. A negative index opens the Go to
    // dialog instead, set to pages or to systems.
    void GoToSystemOrPage(int index, bool page);
    // Edit/Go to: the dialog at the remembered choice; OK goes there and
    // remembers the choice.
    void OnEditGoTo();
    // The page system stands on, or -1.
    int GetPageOfSystem(int system) const;
    // ---- end of go to

    // The selection and its facts.
    CSelection& GetSelection() { return m_selection; }
    const CSelection& GetSelection() const { return m_selection; }
    // What undo and redo restore and repaint.
    CSelection& GetViewSelection() override { return m_selection; }
    void InvalidateWithErase() override { Invalidate(true); }
    CSelection& GetPrevSelection() { return m_prevSelection; }
    const CSelectionFacts& GetSelectionFacts() const { return Facts(); }
    // The facts of the selection as it is: folded again when the selection
    // is no longer the one they were folded for, and after a step was
    // undone or redone. The toggles correct their own state through the
    // second form.
    const CSelectionFacts& Facts() const;
    CSelectionFacts& Facts();
    bool IsInitialPlacementPending() const { return m_bInitialPending != 0; }
    // The system the user works in: that of the moving end.
    int GetCurrentSystem() const { return m_selection.GetEnd().system; }
    bool IsTimerRunning() const { return m_timer.isActive(); }

    // The active score view of the program, or none.
    static ScoreView* GetActiveScoreView();

    // Services of the shell the view calls; the shell installs them.
    // The status bar's cursor position (page -1 clears it).
    using CursorPositionHook = std::function<void(CDuration time, int page, int system)>;
    static CursorPositionHook SetCursorPositionHook(CursorPositionHook hook);
    // The main frame leaves template mode when a score view activates.
    using TemplateModeHook = std::function<void(bool on)>;
    static TemplateModeHook SetTemplateModeHook(TemplateModeHook hook);
    // Whether the application is creating a document for File/New from a
    // model, which leaves the cursor placement to a later activation.
    using NewDocumentPendingHook = std::function<bool()>;
    static NewDocumentPendingHook SetNewDocumentPendingHook(NewDocumentPendingHook hook);
    static const CursorPositionHook& CursorPositionHookRef();

    // The fields, in the order of the view's record.
    std::vector<CGraphicTracker*> m_markedObjects;
    uint8_t m_bCrosshair = 0;
    int32_t m_nCrosshairX = 100;
    int32_t m_nCrosshairY = 100;
    uint8_t m_bCrosshairDragging = 0;
    CSelection m_selection;
    CSelection m_prevSelection;
    uint8_t m_bInitialPending = 1;
    uint8_t m_bLyricsEditing = 0;
    ScoreAddress m_lyricsAddress;
    int32_t m_nLyricsVerse = 0;
    int32_t m_nLyricsPosition = 0;
    mutable CSelectionFacts m_facts;
    // The selection the facts were folded for; none until the first fold
    // and after an undo or redo.
    mutable CSelection m_factsSelection;
    mutable bool m_bFactsFolded = false;

    // What mouse entry found under the pointer at the last move: a place
    // between two elements, or an element that is not a chord.
    uint8_t m_bEntryBetween = 0;
    uint8_t m_bEntryNotChord = 0;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The caret of a plain cursor (or of a single head) in device pixels;
    // false when there is none to show.
    bool ComputeCaretRect(CRect& rect);
    // The marking: inverting a region of it (on dc, or on the window), the
    // region the selection should show (none in a view that is not active
    // or while lyrics are edited), and the inversion of what differs.
    void InvertMarking(const CRgn& region, CDC* dc = nullptr);
    CRgn WantedMarking() const;
    void SyncMarking(CDC* dc = nullptr);
    void OnWindowScrolled(int dx, int dy) override;
    // The edit handles of the marked objects: drawn by a repaint (noting
    // where), where they would be drawn now, and a repaint of where they
    // were and are when the two differ.
    void DrawHandles(CDC& dc, bool wholeWindow);
    CRect HandlesAreaNow() const;
    void SyncHandles();
    // Rectangles of a selection's region in device pixels.
    bool AppendSelectionRects(const CSelection& selection, std::vector<CRect>& rects) const;
    void SetBeamMode(Score& score, int mode, const char* name, int CSelectionFacts::*chosen);
    void ToggleJustification(Score& score);
    // After a format sheet: the systems of the range formatted, the pages
    // laid out again (layOut), every view updated.
    void FormatSheetRange(bool layOut);
    void StartTimer();
    void StopTimer();
    CPoint ToDevice(QPointF logical) const;
    static unsigned MouseFlags(const QMouseEvent& event);

    // ---- mouse (ScoreViewMouse*.cpp)
    // The stave-spacing drag: which staff, which edge, where it started and
    // how far it has come in line distances.
    struct StaveGrip {
        bool active = false;
        int system = 0;
        int staff = 0;
        bool top = true;
        int anchorY = 0;  // pixels: the edge where the drag began
        int limitY = 0;   // pixels: the line the edge stops at
        int startY = 0;   // pixels: the mouse at the press
        int edgeY = 0;    // pixels: the moving edge now
        int left = 0;
        int right = 0;
        int delta = 0;    // line distances
    };
    // Where mouse entry puts a note: the voice under a document point, the
    // insertion index there and whether it falls between two elements.
    struct EntryPlace {
        int system = -1;
        int staff = -1;
        int voice = -1;
        int index = -1;
        bool between = false;
        CStaff* pStaff = nullptr;
        CVoice* pVoice = nullptr;
    };
    bool FindEntryPlace(CPoint doc, EntryPlace& place) const;
    void EnterNoteWithMouse(CPoint doc);
    void MoveLedgerGuide(CPoint doc);
    // The margin marker under a pixel point: answers 1 over its top grip, 2
    // over its bottom grip, 3 elsewhere in it, 0 outside; fills the grip.
    int HitMarginMarker(CPoint point, StaveGrip& grip) const;
    bool StartStaveGrip(CPoint point);
    void MoveStaveGrip(CPoint point);
    void FinishStaveGrip();
    // The hover highlight and the pointer over what lies under the point.
    // The context menu asks for it whether the view has the focus or not.
    void UpdateHover(unsigned flags, CPoint point, bool evenWithoutFocus = false);
    int VoiceBandPointer(CPoint point) const;
    // A drag whose grab ended without a release ends as one at the last
    // point.
    void FinishLostDrag();
    void ShowContextMenu(CGraphicObject* context);

    QTimer m_timer;
    bool m_bCaretCreated = false;
    bool m_bMouseCaptured = false;
    StaveGrip m_grip;
    CPoint m_lastDragPoint;
    unsigned m_nLastDragFlags = 0;
    int m_nShownPointer = 0;
    // The background of the area being repainted has just been filled, so
    // no overlay is left there to erase before the pages.
    bool m_bBackgroundFresh = false;
    CRgn m_marking;
    // Where the window shows edit handles (device pixels), and whether a
    // tracker's drag feedback has drawn there since their last repaint.
    CRect m_handlesArea;
    bool m_bHandlesDirty = false;

    // Around a command of the view: a step it closes keeps the selection
    // of before the command and of after it (CUndoStep::SetSelections), for
    // Undo and Redo to give back. Nested scopes leave it to the innermost;
    // Undo and Redo themselves close no step.
    class StepSelections {
    public:
        explicit StepSelections(ScoreView& view);
        ~StepSelections();
        StepSelections(const StepSelections&) = delete;
        StepSelections& operator=(const StepSelections&) = delete;

    private:
        ScoreView& m_view;
        CSelectionRecord m_before;
        int m_nCurrent = 0;
        int m_nDropped = 0;
        int m_nPasses = 0;
    };
    // Undo and Redo passes run by this view.
    int m_nHistoryPasses = 0;
    // Undo (Redo) of the step next in line: the selection it keeps for
    // that, once the history has run it.
    void RestoreStepSelection(const std::optional<CSelectionRecord>& record);
};

// The state all score views share; there is one interface thread.
struct ScoreViewShared {
    CGraphicObject* hoverObject = nullptr;
    bool hoverWanted = false;
    bool hoverShown = false;
    ScoreView* hoverOwner = nullptr;
    CRect hoverRect;
    CPoint hoverOrigin;
    CPoint hoverAnchor;
    // The region drawn when the highlight went on; erasing inverts it again
    // without asking the object, which an undo may have freed since.
    CRgn hoverRegion;
    // Where the hovered object shows relative to where its geometry lies,
    // in pixels: a page-level object found on a later page.
    CPoint hoverShift;
    CGraphicObject* contextObject = nullptr;
    bool rubberBandShown = false;
    CRect rubberBand;
    ScoreView* rubberBandOwner = nullptr;
    int32_t guideSpacing = 0;
    CPoint guidePoint;
    ScoreView* guideOwner = nullptr;
    unsigned lastMouseFlags = 0;
    CPoint lastMousePoint;
    bool lastMouseValid = false;
    int tipShowCount = 0;
    int oneShotCursor = 0;
};
ScoreViewShared& GetScoreViewShared();

// The keyboard state all score views share (ScoreViewKeys.cpp).
struct ScoreViewKeyState {
    // 1 while the letter's key is down, 'A' ... 'Z'.
    uint8_t heldLetters[26] = {};
    // From the scan codes at key down; the key up of either clears both.
    uint8_t leftShift = 0;
    uint8_t rightShift = 0;
    // Set at every key up: the next O or P first sounds the chord.
    uint8_t firstPress = 0;
    // The held letter's edits added an action to the open step, so its
    // release has a step to close.
    uint8_t holdRecorded = 0;

    bool IsHeld(char letter) const { return letter >= 'A' && letter <= 'Z' && heldLetters[letter - 'A'] != 0; }
};
ScoreViewKeyState& GetScoreViewKeyState();
// The Shift flags as the window system has the keys now (when it knows
// which are held): a release that went to another window is not waited
// for. And a key that comes without Shift means no Shift is held.
void TakeShiftKeysAfresh();
void ForgetShiftWithout(Qt::KeyboardModifiers modifiers);
// ---- note entry and editing keys
// Records a letter key as held or released; for the held-letter modes
// shows their hint (down) or the idle text (up) in the status bar.
void ShowHeldLetterHint(unsigned key, bool down);
bool IsLetterHeld(char letter);
// Audible entry: sounds the semitone as the voice's stave (or the standard
// sound) would, until the next key or button event stops it.
void SoundEnteredNote(Score& score, const CVoice* voice, int semitone);
void StopEntryNotes();
// ---- end of note entry and editing keys
// The pointer shape for the next pointer update.
void SetScoreCursor(int cursor);
// Rounding half away from zero: value / unit, and the multiple of unit
// nearest to value (0 for a unit that is not positive).
int RoundedQuotient(int value, int unit);
int RoundToMultiple(int value, int unit);
// Inverts a band of window pixels with the rubber band's brush; twice
// restores the picture.
void InvertRubberBand(CDC& dc, const CRect& band);
