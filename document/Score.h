#pragma once
// The score document: one score with its systems, template system, gallery,
// page graphics, information texts and score-wide settings. It reads and
// writes the score file (ScoreFile.h), keeps the timed backup copy
// (BackupCopy.h) and spreads the reformat and repaint of the system being
// edited over idle time, one system format or one staff repaint per step.
#include "document/MapDocument.h"
#include "document/ScoreTicks.h"
#include "document/SystemReach.h"
#include "graphics/GraphicObjectList.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/app/AppState.h"
#include "model/fonts/FontHandle.h"
#include "model/selection/PlaybackScore.h"
#include "model/selection/ScoreSystems.h"
#include "model/templates/TemplateSystem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CArchive;
class CDurationItem;
class CGraphicObject;
class CPageAnchor;
class CSelection;
class CSystem;
class CUpdateHint;

class Score : public CMapDocument, public CSystemOwner, public CPlaybackScore, public CStaffTemplateIndexes {
public:
    static constexpr const char* ClassName = "Score";
    static constexpr int32_t DefaultWidth = 50000;
    static constexpr int32_t DefaultHeight = 240000;
    static constexpr uint32_t NewScoreMeter = 0x20004;  // 4/4
    static constexpr int SpacingTableSize = 9;           // breve ... 1/128

    Score();
    ~Score() override;

    static std::unique_ptr<CDocument> CreateObject();
    const char* GetClassName() const override { return ClassName; }

    // Framework.
    bool OnNewDocument() override;
    void DeleteContents() override;
    void SetModifiedFlag(bool modified = true) override;
    // Opening checks the file kind first; a file that cannot be read
    // leaves the document as it was.
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // A score's title is its file's name without ".qnd".
    std::string TitleOfPath(const std::string& path) const override;
    // The whole score file, in the archive's direction. Reading builds the
    // new score aside and takes it over only when every record was read, so
    // a damaged file changes nothing; then the archive error is passed on.
    void Serialize(CArchive& ar);
    void WriteBody(CArchive& ar);
    void ReadBody(CArchive& ar);
    // Systems first ... last - 1 (last -1: to the end); answers last.
    int WriteSystems(CArchive& ar, int first = 0, int last = -1);
    // Reads a count and that many systems, inserted at index; a damaged
    // record leaves the score unchanged. Answers the count.
    int ReadSystems(CArchive& ar, int index);
    // A version-2 score (variant 0, 1 or 2), from after its magic
    // (Version2Reader.cpp). Read aside like the current format: a damaged
    // file raises the format error and changes nothing; a read file marks
    // the document as loaded from version 2.
    void ReadVersion2Score(CArchive& ar, int variant);
    // One 56-byte font record; answers the bytes read.
    static int ReadVersion2Font(CArchive& ar, CFontRecord& font);
    // One picture record; a picture in it goes to the owner (none: it is
    // dropped). Answers the bytes read.
    static int ReadVersion2Picture(CArchive& ar, CDurationItem* owner);

    // Save commands.
    void OnFileSave();
    // The save of File/Save and of the question before a close: under the
    // score's path, or through Save as when it has none yet or its file is
    // read-only.
    bool DoFileSave();
    // Whether the score's file is there and the user may not write it (read
    // from its mode and owner as the file replacement reads it, so the
    // super-user is held to it too): the save commands take it as read-only.
    bool IsFileReadOnly() const;
    bool OnFileSaveAs();
    // No path: ask for one (replace: start from the title when there is
    // no path yet).
    bool DoSave(const std::string* path, bool replace = true);
    // The file dialog of Save as: given the proposed name, the chosen path
    // or none when cancelled. Tests and the shell install it.
    using SaveDialogHook = std::function<std::optional<std::string>(const std::string& proposed)>;
    static SaveDialogHook SetSaveDialogHook(SaveDialogHook hook);
    // The linked MIDI file's export (the sequencer link); true on success.
    using MidiExportHook = std::function<bool(Score&, const std::string& path)>;
    static MidiExportHook SetMidiExportHook(MidiExportHook hook);
    // Page layout and bar renumbering are installed by the page code;
    // until then pages stay as they are.
    using PageLayoutHook = std::function<void(Score&, bool replaceStaves)>;
    static PageLayoutHook SetPageLayoutHook(PageLayoutHook hook);
    using RenumberHook = std::function<void(Score&)>;
    static RenumberHook SetRenumberHook(RenumberHook hook);
    void LayoutPages(bool replaceStaves);
    // The music-symbol style a style tag in the commentary names; the
    // application's loader when none is installed.
    using StyleLoader = std::function<void(const std::string& name)>;
    static StyleLoader SetStyleLoader(StyleLoader loader);

    // Page setup and score format commands (ScoreCommands.cpp; the dialogs
    // come through the runners of ScoreCommands.h).
    // File/Page setup: margins, first page number and orientation, not
    // recorded for undo; margins inside the printer's unprintable border
    // bring a question whose Yes opens the dialog again.
    void OnFilePageSetup();
    // Format/Score: one undo step "Format score" of a bar-numbering and a
    // layout action.
    void OnFormatScore();
    // The same sheet opened at its bar-numbering page.
    void OnExtrasBarNumbering();
    // Clears the undo history; the modified flag stays.
    void OnClearUndo();
    // Applies an orientation: the flag, the application's printer, the
    // page metrics read again, every system reformatted, the pages laid out
    // without re-placing staves and every view repainted.
    void SetLandscape(bool landscape);

    // Idle work: one step; true while more remains.
    bool OnIdle();
    void SetActiveSystem(int system, int staff);
    // Every score view is repainted in full (a restored selection, a repaint
    // of all views): counted, so that an undo does not ask for another.
    void NoteScoreViewsRepainted() { ++m_nViewRepaints; }
    int GetActiveSystem() const { return m_nActiveSystem; }
    int GetActiveStaff() const { return m_nActiveStaff; }
    int GetIdleState() const { return m_nIdleState; }
    // The timed backup part of the idle step alone; true when a copy was
    // written.
    bool BackupIfDue(uint32_t now);

    // Note spacing.
    void BuildSpacingTable();
    const std::array<int32_t, SpacingTableSize>& GetSpacingTable() const { return m_spacing; }
    void CountTemplateUse();

    // Systems. Every removal goes through RemoveSystemAt or DeleteSystems,
    // which keep the active system on the system it named.
    int GetSystemCount() const override { return int(m_systems.size()); }
    const std::vector<CSystem*>& GetSystems() const { return m_systems; }
    void InsertSystemAt(int index, CSystem* system);
    // Hands the system over without deleting it; null outside the array.
    CSystem* RemoveSystemAt(int index);
    void DeleteSystems();
    // Every system justified to the line width, formatted and laid out: a
    // model to start from fills its lines, as a musician expects.
    void JustifySystems();

    // The element of the page system's voice that carries the page-level
    // objects; found there each time, since an undo record of it puts its
    // copy in its place.
    CPageAnchor* GetPageAnchor() const;
    CSystem* GetPageSystem() const { return m_pPageSystem.get(); }
    CTemplateSystem& GetTemplate() { return *m_pTemplate; }
    const CTemplateSystem& GetTemplate() const { return *m_pTemplate; }
    CGraphicObjectList& GetGallery() { return *m_pGallery; }
    void GetTemplateViewExtent(CSize& size) const;

    // The system owner.
    CTemplateSystem& GetTemplateSystem() override { return *m_pTemplate; }
    CPoint GetPagePosition(int page) const override;
    CRect GetPageContentRect(int page) const override;
    bool IsFirstSystem(const CSystem* system) const override;
    int GetNoteSpacing(int noteValue) const override;
    bool MoveNotesForGraphics() const override { return m_bMoveForGraphics != 0; }
    bool MoveNotesForLyrics() const override { return m_bMoveForLyrics != 0; }
    int GetPaperWidth() const override { return CMapDocument::GetPaperWidth(); }
    int GetLeftPageMargin() const override { return GetLeftMargin(); }
    int GetRightPageMargin() const override { return GetRightMargin(); }
    int GetPageContentHeight() const override { return GetPaperHeight() - GetTopMargin() - GetBottomMargin(); }
    void GetInkReach(const CSystem& system, int& above, int& below) const override;
    bool PermitsCompression() const override { return m_bCompression != 0; }
    void GetBeamSlopes(int slopes[4]) const override;
    bool ShowsBarNumbers() const override { return m_bShowBarNumbers != 0; }
    // Where and how the systems draw their bar numbers.
    int GetBarNumberX() const override { return m_nBarNumberX; }
    int GetBarNumberY() const override { return m_nBarNumberY; }
    int GetBarNumberFrame() const override { return m_nBarNumberFrame; }
    const CFontHandle* GetBarNumberFont() const override { return &m_barNumberFont; }
    void RenumberBars() override;
    // The active system laid out after its edit (as the entry does to keep
    // the cursor in view) leaves the idle work no layout to make.
    void OnSystemFormatted(const CSystem& system) override;
    // Formats systems first to last (clamped to the score). A system whose
    // bar count changes asks for the bars to be counted again; here that
    // happens once, after the last system, not after each: the numbers
    // come out the same and a long score costs linear time.
    void FormatSystems(int first, int last);
    // Whether the first view's initial format of every system would change
    // nothing: true once, for the score's only view, right after a file of
    // the current format was opened, when nothing it formats with changed
    // since the read formatted the systems (the style its commentary names,
    // the fonts) and nothing in the score changed. Answering clears it.
    bool TakeFormatOfOpen();

    // Hit testing and cursor navigation (ScoreHitTest*.cpp).
    // Points are document units unless named device points; addresses
    // are written, never the score.
    //
    // The system under a point: on the page under it, the last system whose
    // origin lies above the point, else the page's first; -1 without
    // systems.
    int SystemFromPoint(CPoint point) const;
    // System, staff, voice under the point and the first element at or
    // right of it.
    void CursorFromPoint(ScoreAddress& address, CPoint point) const;
    // The element nearest to the point in the voice under it (the page
    // anchor for its marker in page view); null at a voice's end.
    CVoiceItem* ElementFromPoint(const CViewMapping& mapping, CPoint point) const;
    // The element of the staff's current voice nearest to the point; true
    // when it is a chord, with the head nearest to the point's y.
    bool ChordFromPoint(const CViewMapping& mapping, CPoint point, ScoreAddress& address, class CChord*& chord,
                        int& line) const;
    // The graphic object under a device point: those of the systems around
    // the point, then in page view the page-level objects where each page
    // shows them. Leaves the page offset (GraphicPageOffset.h) of the page
    // the object was found on.
    CGraphicObject* GraphicFromPoint(CPoint devicePoint, const CViewMapping& mapping) const;
    // The lyric syllable and character under the point, searched in the
    // staff under it and the staves below and above.
    bool HitTestLyrics(const CViewMapping& mapping, CPoint point, ScoreAddress& address, int& verse,
                       int& character) const;

    // Carets. Cursor point modes: -1 the element's left edge, 0 its x, 1
    // its right space, 2 the x of its start time across the system.
    CPoint GetCursorPoint(const ScoreAddress& address, int mode) const;
    CSize GetCaretSize() const;
    // Device rectangle: a chord's lyric caret, else the note caret.
    CRect GetCaretRect(const CViewMapping& mapping, const ScoreAddress& address, int verse, int character) const;

    // Address movement. ClampCursor cuts every index into range, the
    // element to 0 ... count (the end position).
    void ClampCursor(ScoreAddress& address) const;
    // Modes: 0 by elements, 1 by bars, 2 to an end, 3 to the next common
    // onset of the system; answers the step taken.
    int MoveInVoice(ScoreAddress& address, int n, int mode) const;
    // Modes: 0 by voices, 1 by staves (n = +-1), 2 by systems; the element
    // follows the x position. The address is clamped first. Answers n
    // (mode 2: n clamped to the score).
    int MoveCursor(ScoreAddress& address, int n, int mode) const;
    // Moves a lyrics caret (character position, verse) by characters (mode
    // 0), syllables (1) or to the line's ends (2) in direction -1 or 1.
    // The position 2147483647 stands for the syllable's end.
    static constexpr int LyricEndPosition = 2147483647;
    void MoveInLyrics(ScoreAddress& address, int& position, int verse, int direction, int mode) const;

    // Structural edits (ScoreStructure*.cpp).
    // Puts system in place of the one at index (staves placed, formatted)
    // and hands the old one over; null outside the array, where the caller
    // keeps system.
    CSystem* ReplaceSystemAt(int index, CSystem* system);
    // Splits the system at the address, which moves to the new system
    // behind its leading signatures; an empty score gets its first system.
    // Neither records undo. A run of splits formatted once at its end passes
    // format false: both halves then only get their times, and the pages
    // are not laid out. False for an address that names no voice.
    bool SplitSystem(ScoreAddress& address, bool format = true);
    // Appends the address's system to the one above it; the address follows
    // the music it named. False for system 0 or an address outside. A run of
    // joins that is formatted once at its end (the wrap-around) passes
    // format false: the joined system is then neither formatted nor the
    // pages laid out, and the address is left on the join's system.
    bool JoinSystems(ScoreAddress& address, bool format = true);
    // Takes the voice out through undo actions in the open step, with its
    // staff and system when they are left empty. The caller closes the step.
    void DeleteVoice(int system, int staff, int voice);
    // The view's Delete: one closed undo step; nothing for a cursor or a
    // single head.
    // Kinds 2 and 6 end with the break of a grown system (below), which
    // moves the addresses of follow with the music when given.
    void DeleteMarkedArea(const CSelection& selection, CSelection* follow = nullptr);
    // Extracting parts: keeps, per stave template, the voices whose digit
    // ('1' for voice 0) is in that template's string; a template without a
    // string keeps none. Not undoable: the history is cleared.
    void KeepVoices(const std::vector<std::string>& voicesPerTemplate);

    // Automatic wrap-around (ScoreWrapAround.cpp). Both look at voice 0
    // of staff 0 of system n and split it, then go on with the remainder
    // in the next system until it fits; neither records undo (the command
    // keeps a document snapshot). Uniform: k bars per system; false when
    // nothing was split. Optimal: as many bars as best fill the printable
    // width, keeping a remainder of up to one and a half widths whole.
    bool RunScoreWrapAroundUniform(int n, int k);
    bool RunScoreWrapAround(int n);
    // From system first on, each system takes as many of the following
    // bars (those its voices all end together) as fit the printable width
    // at their natural spacing, up to maxBars (0: no bound); the bars it
    // cannot take go on to the next system. A system that one bar more
    // leaves within the width when it is spaced as tight as a justified
    // system may be takes that bar and is justified; so is a bar wider than
    // the line alone, which stands in a system of its own. One pass, each
    // system laid out with little more than the bars it may take: the time
    // grows with the bars. progress (bars placed, bars in all) after each
    // system. Records no undo; the pages are left to the caller.
    struct FillResult {
        // Systems justified to take their last bar or a bar wider than the
        // line.
        int compressed = 0;
        // Systems of one bar that still end past the width.
        int overwide = 0;
    };
    FillResult FillSystems(int first, int maxBars, const std::function<void(int, int)>& progress = {});
    // After an edit of the open step changed the music of system n (note
    // entry, lyrics, paste, deletion): the system is formatted, and when
    // that makes its music, within the printable width as last laid out,
    // end past it, it is split at the last bar end all its voices share
    // (CSystem::GetCommonBarEnds) whose first part fits; the system that
    // split makes carries on the music (CSystem::FlagRunsOn). A system that
    // carries on the music of the one before comes back into it, and the
    // result is split again the same way, where the edit leaves that
    // music not running on in whole bars at the same time in every voice,
    // or leaves room for its first bar. Each split and join is recorded in
    // the open step; no note changes its time. A system without a bar end
    // that lets its first part fit stays whole. The selection follows the
    // music it named, and so do the other addresses given. Answers the
    // number of splits and joins.
    // A split that falls just at an address leaves it on the element it
    // names (a chord being edited, the first note pasted), or with
    // behindPrevious behind the element before (the note just typed stays
    // left of the cursor, for the tie and repeat keys).
    enum class CaretSide { onElement, behindPrevious };
    int BreakGrownSystem(int n, CSelection& selection, std::initializer_list<ScoreAddress*> also = {},
                         CaretSide side = CaretSide::onElement);
    // The break above is on unless switched off (to compare what it does
    // with what the same edits give without it).
    void SetBreaksGrownSystems(bool on) { m_bBreakGrownSystems = on; }
    // The last bar end all voices of system n share at which a split leaves
    // its first part within the width, tried on copies; none when none does.
    std::optional<CSystem::CommonBarEnd> LastFittingBarEnd(int n, int width);
    // Where the next system carries on the music the break split off
    // (CSystem::FlagRunsOn): the address moves to the first chord of its
    // staff and voice there (direction 1), or, from a system that carries
    // on the one before, to the last chord there (-1), as the lyrics caret
    // goes on in one system.
    bool MoveAcrossRunningOn(ScoreAddress& address, int direction) const;
    bool BreaksGrownSystems() const { return m_bBreakGrownSystems; }

    // Element and signature edits, page drawing and metafiles
    // (ScoreSignatures.cpp, ScorePages.cpp).
    // One element in or out at an address through an action of the open
    // step. Inserting takes the element and moves the address on by one;
    // both answer whether the action ran.
    bool InsertElementAt(ScoreAddress& address, CVoiceItem* element);
    bool RemoveElementAt(const ScoreAddress& address);
    // The clef, key and meter in force from the address on; a value that
    // is none (clef shape 5, key 15, numerator 0x7FFF) is left alone. The
    // caller closes the step; the address follows removals before it.
    static constexpr uint8_t NoClefChange = 5;
    static constexpr uint8_t NoKeyChange = 15;
    static constexpr uint32_t NoMeterChange = 0x7FFF;
    void SetSignaturesAt(ScoreAddress& address, uint8_t clef, uint8_t key, uint32_t meter);
    // Every page the clip (document units) touches; on a printer only the
    // page being printed. The second form names printing itself (the
    // bitmap export draws as the screen does, without page aids).
    void DrawPages(CDC& dc, const CRect& clip, const CViewMapping& mapping);
    void DrawPages(CDC& dc, const CRect& clip, const CViewMapping& mapping, bool printing);
    void DrawPage(int page, CDC& dc, const CRect& clip, const CViewMapping& mapping, bool printing = false);
    void DrawTemplateSystem(CDC& dc, const CViewMapping& mapping, const CRect& client) const;
    // The page being printed, set by the print loop (-1: none).
    static int SetPrintedPage(int page);
    static int GetPrintedPage();
    // The rectangle r (document units) as an enhanced metafile or a Windows
    // metafile picture (ScorePages.h); null when the picture is too large.
    struct RenderedMetafile;
    std::unique_ptr<RenderedMetafile> RenderToMetafile(const CRect& r, const CViewMapping& mapping, bool enhanced);

    // ---- playback (ScorePlayback.cpp)
    // The score lock. While the interface thread handles events it holds
    // the lock of every score that has been played, and it lets go whenever
    // its event loop waits; so every change the user makes runs under the
    // lock, and a playback thread gets it between events for one step.
    const CTemplateSystem& GetTemplateSystem() const override { return *m_pTemplate; }
    bool TryLockScore() override;
    void UnlockScore() override;
    bool HasNumberedRepeatBox(const CVoiceItem& element) const override;
    // The interface thread takes the lock now and from then on as above.
    void HoldScoreLockWhileBusy();
    bool IsScoreLockHeldByInterface() const;
    // The score for a playback thread. The share does not own the document:
    // its windows join their playback threads before it is deleted.
    std::shared_ptr<CPlaybackScore> GetPlaybackShare();
    // Whether a repeat box object has a number (last not below first); the
    // repeat-box code installs it, and until then every box counts as
    // numbered.
    using RepeatBoxNumberedHook = std::function<bool(const CGraphicObject&)>;
    static RepeatBoxNumberedHook SetRepeatBoxNumberedHook(RepeatBoxNumberedHook hook);
    // ---- end of playback

    // Template renumbering.
    void RemapTemplateIndexes(const std::function<int(int)>& remap) override;

    // Fields.
    std::string m_strAuthor;
    std::string m_strReferences;
    std::string m_strCommentary;
    int32_t m_nBeamSlope[4] = {49, 29, 148, 55};
    int32_t m_nRelativeSpacing = 75;
    int32_t m_nSpacingStep = 16;
    uint8_t m_bMoveForGraphics = 1;
    uint8_t m_bCompression = 0;
    uint8_t m_bMoveForLyrics = 1;
    std::vector<std::string> m_galleryNames;
    std::string m_strLinkedFile;
    uint64_t m_nLinkedFileTime = 0;  // 100 ns since 1601; 0 not set
    std::vector<uint32_t> m_pageX;
    std::vector<uint32_t> m_pageY;
    std::vector<uint32_t> m_pageHeights;
    std::vector<uint32_t> m_lastSystemOfPage;
    // How far each system's ink reached above and below it when the pages
    // were laid out.
    std::vector<SystemReach> m_systemReach;
    int32_t m_nPagesPerRow = 1;
    // What the first page's objects reached above it when the pages were
    // last arranged.
    int32_t m_nFirstPageReach = 0;
    uint8_t m_bPageView = 0;
    uint8_t m_bLoadedFromV2 = 0;
    uint32_t m_nLastBackupTime;
    uint32_t m_nLastRefreshTime;
    int32_t m_nFirstPageNumber = 1;
    uint8_t m_bShowBarNumbers = 0;
    uint8_t m_nBarNumberFrame = 0;
    uint8_t m_nBarNumberX = 2;
    uint8_t m_nBarNumberY = 7;
    CFontHandle m_barNumberFont;

protected:
    // The bars are counted afresh after every undo and redo: a step may
    // have put back or taken away systems, staves or voices, and so the
    // voice a system counts its bars in, without any of them being
    // formatted.
    void OnUndoRedoDone() override;
    CSystem* GetSystemAt(int n) const override { return m_systems[size_t(n)]; }
    // Undoing or redoing reformats the system the step made active at once
    // and repaints every view in full (unless an action of the step did):
    // the step may have changed any part of it, and the views' selections
    // with it.
    void OnHistoryStepStarts() override;
    void OnHistoryStepApplied() override;

private:
    friend class ScoreFileReader;
    friend class Version2ScoreReader;
    // Keeps the active system on the system it named after system index
    // left the array.
    void OnSystemRemoved(int index);
    // Reads system records (owner: the systems' owner while they are read).
    std::vector<std::unique_ptr<CSystem>> ReadSystemRecords(CArchive& ar, CSystemOwner& owner);
    // After systems were read: pages, bars, names, and each read system
    // formatted.
    void AfterSystemsRead(int first, int count);
    bool SendIdleHint(int kind, int staff);
    // A repaint hint to every view, with the screen bookkeeping of the
    // parts it names.
    void SendRepaintHint(const CUpdateHint& hint);
    // Ends the idle work's repaint round of a system, if one is open.
    void EndRepaintRound();
    // What measure reads of system n laid out at its natural spacing (tried
    // on a copy when the system is justified, which stretches it).
    int AtNaturalSpacing(int n, const std::function<int(const CSystem&)>& measure);
    void ApplyStyleTag();
    bool SaveFile(const std::string& path);
    // What a system's format reads besides the score: the style in force
    // and the generation of the kept text measures (a font loaded).
    struct FormatInputs {
        CStyleFacts style;
        unsigned textMeasures = 0;
        bool operator==(const FormatInputs&) const = default;
    };
    static FormatInputs CurrentFormatInputs();

    std::unique_ptr<CTemplateSystem> m_pTemplate;
    std::unique_ptr<CGraphicObjectList> m_pGallery;
    std::array<int32_t, SpacingTableSize> m_spacing{};
    std::vector<CSystem*> m_systems;
    std::unique_ptr<CSystem> m_pPageSystem;
    int32_t m_nActiveSystem = -1;
    int32_t m_nIdleState = 0;
    int32_t m_nActiveStaff = 0;
    int32_t m_nIdleStaffCounter = 0;
    // The system whose staves' hints the views repaint as one.
    const CSystem* m_pRepaintRound = nullptr;
    unsigned m_nViewRepaints = 0;
    unsigned m_nViewRepaintsBeforeStep = 0;
    // While a deferral lives, renumbering waits (FormatSystems, the
    // wrap-around).
    int32_t m_nRenumberDeferred = 0;
    bool m_bRenumberPending = false;
    bool m_bBreakGrownSystems = true;
    // The systems changed in order or count since the last renumbering;
    // the next page layout renumbers.
    bool m_bNumberingStale = false;
    // Set by a file's open when its read formatted every system with the
    // inputs below; any change of the score clears it (TakeFormatOfOpen).
    bool m_bFormatOfOpenHolds = false;
    FormatInputs m_formatOfOpen;
    struct RenumberDeferral {
        explicit RenumberDeferral(Score& s) : score(s) { ++score.m_nRenumberDeferred; }
        ~RenumberDeferral() { --score.m_nRenumberDeferred; }
        RenumberDeferral(const RenumberDeferral&) = delete;
        RenumberDeferral& operator=(const RenumberDeferral&) = delete;
        Score& score;
    };
    // ---- playback: the lock, then what holds it for the interface thread
    // (released before the lock goes).
    std::recursive_mutex m_scoreLock;
    std::shared_ptr<void> m_pLockHolder;
    // ---- end of playback
};
