#pragma once
// One system (line of music) of the score: its staves, bar numbering,
// tempo, beam grouping, colour, margin, page position and layout flags. The
// system owns its staves and deletes them; RemoveStaffAt hands a staff to
// the caller.
#include "model/containers/SystemPart.h"
#include "model/draw/ScreenInk.h"
#include "model/time/Duration.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CDC;
class CFontRecord;
class CStaff;
class CSystemOwner;
class CSystemView;
class CTemplateSystem;
class CUpdateHint;
class CViewMapping;
struct CStaffViewFlags;

class CSystem {
public:
    static constexpr uint8_t LeadByte = 83;  // 'S'
    static constexpr uint8_t AutomaticMargin = 255;

    // Flag bits.
    static constexpr uint32_t FlagFormatPending = 0x01;
    static constexpr uint32_t FlagJustify = 0x02;
    static constexpr uint32_t FlagNewPage = 0x04;
    static constexpr uint32_t NamesMask = 0x18;
    static constexpr uint32_t NamesShort = 0x08;
    static constexpr uint32_t NamesLong = 0x10;
    // The system carries on the music of the one before it, where the
    // automatic break of a grown system split it off; not stored, and not
    // given to the second system of any other split.
    static constexpr uint32_t FlagRunsOn = 0x40;
    // The automatic break left the system past the printable width, having
    // found no bar end of all its voices to split at; not stored, and not
    // given to the second system of a split.
    static constexpr uint32_t FlagBreakPending = 0x80;
    // The flag bits a record carries.
    static constexpr uint32_t StoredFlags = 0x1E;
    // Held only while a layout measures the natural width of the music (a
    // wrap-around's candidates): no tighter spacing where it runs past the
    // line. Never stored or copied.
    static constexpr uint32_t FlagNaturalSpacing = 0x20;
    static_assert(((FlagFormatPending | StoredFlags) & (FlagRunsOn | FlagBreakPending | FlagNaturalSpacing)) == 0 &&
                      (FlagRunsOn & (FlagBreakPending | FlagNaturalSpacing)) == 0 &&
                      (FlagBreakPending & FlagNaturalSpacing) == 0,
                  "each flag has a bit of its own");
    // The spacing factors (of 32) a line too wide for the paper tries in
    // turn.
    static constexpr int kTighterFactors[] = {28, 24, 12};

    // Construction modes.
    enum Mode { modeOneStaff = 0, modeEmpty = 1, modeStaffWithoutClef = 2 };

    // Mode 0: one staff whose voice starts with a treble clef, then placed
    // and formatted; mode 2: one staff whose voice has no clef; any other
    // mode: no staff.
    explicit CSystem(CSystemOwner* owner = nullptr, int mode = modeEmpty);
    // The structural copy that follows a split: the other system's settings
    // (names short when it shows any), one structural copy of each staff.
    explicit CSystem(const CSystem& other);
    CSystem& operator=(const CSystem&) = delete;
    ~CSystem();

    // Deep copy of settings and staves.
    CSystem* Clone() const;

    // Settings.
    CSystemOwner* GetOwner() const { return m_pOwner; }
    void SetOwner(CSystemOwner* owner) { m_pOwner = owner; }
    const CTemplateSystem& GetTemplateSystem() const;
    int GetBarNumberCorrection() const { return m_nBarCorrection; }
    void SetBarNumberCorrection(int correction) { m_nBarCorrection = correction; }
    bool IsNumberingReset() const { return m_nResetNumbering != 0; }
    void SetNumberingReset(bool reset) { m_nResetNumbering = reset ? 1 : 0; }
    int GetFirstBarNumber() const { return m_nFirstBarNumber; }
    void SetFirstBarNumber(int number) { m_nFirstBarNumber = number; }
    int GetStoredBarCount() const { return m_nBarCount; }
    void SetStoredBarCount(int count) { m_nBarCount = uint16_t(count); }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    int GetBeamGrouping() const { return m_nBeamGrouping; }
    void SetBeamGrouping(int mode) { m_nBeamGrouping = mode; }
    int GetTempo() const { return m_nTempo; }
    void SetTempo(int tempo) { m_nTempo = tempo; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    void SetLeftMargin(int margin) { m_nLeftMargin = uint8_t(margin); }
    int GetXOffset() const { return m_nXOffset; }
    void SetXOffset(int x)
    {
        m_nXOffset = x;
        OutdateScreenInk();
    }
    int GetYOffset() const { return m_nYOffset; }
    void SetYOffset(int y)
    {
        m_nYOffset = y;
        OutdateScreenInk();
    }
    int GetPage() const { return m_nPage; }
    void SetPage(int page) { m_nPage = page; }
    int GetLineWidth() const { return m_nLineWidth; }
    void SetLineWidth(int width)
    {
        m_nLineWidth = width;
        OutdateScreenInk();
    }
    uint32_t GetFlags() const { return m_nFlags; }
    void SetFlags(uint32_t flags) { m_nFlags = flags; }
    // 0 none, 1 short, 2 long.
    int GetNameMode() const { return int((m_nFlags & NamesMask) >> 3); }
    void SetNameMode(int mode) { m_nFlags = (m_nFlags & ~NamesMask) | ((uint32_t(mode) << 3) & NamesMask); }

    // Staves.
    int GetStaffCount() const { return int(m_staves.size()); }
    // Null outside 0 ... count - 1.
    CStaff* GetStaff(int n) const;
    int IndexOfStaff(const CStaff* staff) const;
    // Inserts before index (past the end appends); the system becomes the
    // staff's owner.
    void InsertStaffAt(int index, CStaff* staff);
    // Takes the staff out without deleting it.
    CStaff* RemoveStaffAt(int index);
    // The staff for a stave template the system lacks (null when it has
    // one); with either flag it takes the first staff's meter and leading
    // key and time signatures.
    CStaff* InsertStaff(int templateIndex, bool withSignatures, bool secondFlag = false);
    int MatchStaff(int n, const CSystem& other) const;
    bool MapTemplateRange(int& first, int& last) const;
    int StaffFromY(int y) const;
    int GetVoiceCount() const;

    // Geometry, in document units.
    CPoint GetOrigin() const;
    int GetIndent() const { return m_nXOffset; }
    int GetHeight() const;
    CRect GetRect() const;
    bool IsFirstOfScore() const;

    // Across the voices.
    // The bars of the first voice of the first staff, or of the first voice
    // that goes on longest when that one ends earlier.
    int GetBarCount() const;
    bool IsCommonOnset(CDuration time) const;
    bool HasEqualVoiceLengths() const;
    int GetXAtTime(CDuration time) const;
    int SnapTimeBackward(CDuration& time, int rank) const;
    int SnapTimeForward(CDuration& time, int rank) const;
    // A time inside the music at which the system can be split without
    // cutting a bar: every voice of every staff that goes on past it ends a
    // bar there (after a barline or a computed bar marker, or before a key
    // or time signature that draws the bar line itself). x: where the
    // right-most of those bar lines stands as the system is laid out now.
    // staff, voice, element: the place whose start time and rank
    // Score::SplitSystem splits every voice at, chosen so that the notes go
    // apart at the time and the signs stay with their bars.
    struct CommonBarEnd {
        CDuration time;
        int x = 0;
        int staff = 0;
        int voice = 0;
        int element = 0;
    };
    // In time order; the end of the music is none. Reads the bar markers of
    // the last format.
    std::vector<CommonBarEnd> GetCommonBarEnds() const;

    // The system record.
    void Serialize(CArchive& ar);

    // Layout entry points, run by the constructors and InsertStaff.
    // PlaceStaves sets every staff's vertical metrics from the stave
    // templates; Format lays the system out completely and clears the
    // pending flag. An installed hook replaces either (see
    // SystemLayoutHooks.h).
    void PlaceStaves();
    void Format();

    // The horizontal layout Format runs. SpaceHorizontally places every
    // element in one common time order with the wanted spaces scaled by
    // factor / 32 and answers the x of the first note or rest (-1 without
    // one) and the natural width. Justify stretches the music after the
    // first note onto the line. CentreRests centres rests that stand alone
    // between signs or bar lines.
    void SpaceHorizontally(int& firstNoteX, int& naturalWidth, int factor);
    void Justify(int firstNoteX, int naturalWidth);
    void CentreRests();
    // The room between neighbouring staves where the ink of one (its
    // chords with their ledger lines, accidentals, stems, flags and beams,
    // or its staff lines) would come within a quarter line distance of the
    // other's at the same x: each staff's ink room. Staves whose ink keeps
    // apart get none; staves a cross-staff chord joins get none; the rooms
    // shrink alike where they would make the system, with the reach of its
    // ink above and below, taller than the page. True when a room changed
    // (the staves are then to be placed again).
    bool FitStaveRoom();
    // The width the music may take: paper width less the margins and the
    // indent.
    int GetAvailableWidth() const;
    // Where the formatted music ends on the paper, from the origin: the end
    // of its staff lines (the line width) or the right edge of its chords,
    // rests and signs beyond; a barline at its x.
    int GetMusicEnd() const;

    // Drawing, in document units mapped to the device. Every drawing entry
    // point leaves all three element drawing passes on.
    //
    // The braces and brackets of the template system's joins, the opening
    // line of a system of two or more staves and the bar number.
    void DrawJoins(CDC& dc, const CRect& clip, const CViewMapping& mapping) const;
    // The document rectangle the bar number takes over the first staff,
    // with its frame, measured at 1:1; false when the system shows none.
    bool GetBarNumberRect(CRect& rect) const;
    // The whole system: the graphic objects behind the music of every
    // staff, then the staves' music, the joins, and the graphic objects in
    // front. With erase the system rectangle is filled with the window
    // colour first.
    void Draw(CDC& dc, const CViewMapping& mapping, const CRect& clip, bool erase) const;
    void Draw(CDC& dc, const CViewMapping& mapping, const CRect& clip, bool erase,
              const CStaffViewFlags& flags) const;
    // The whole system drawn anew in the view's window, with everything
    // else the window shows there (as a repaint hint of kind 0 does), in
    // one repaint: one device context.
    void DrawToWindow(CSystemView& view) const;
    // The whole system into a 1 x 1 bitmap, so that elements bring the
    // metrics their drawing computes up to date.
    void DrawForMetrics(CSystemView& view) const;
    // The part of the system a repaint hint names, drawn anew in the view's
    // window: the view repaints the area the part covers now and covered
    // on the windows before, as a full repaint draws it, so that the window
    // shows what a full repaint would. Kind 0 is the whole system, 2 one
    // staff, 3 the joins; the staff's repaint draws its three passes in
    // their order, so that kinds 4 to 6 find nothing left to draw.
    void Redraw(CSystemView& view, const CUpdateHint& hint) const;
    // Around a hint's repaint in every view of the document: afterwards the
    // parts it names show on the windows only what the repaint drew.
    void BeginHintRepaint(const CUpdateHint& hint) const;
    void EndHintRepaint(const CUpdateHint& hint) const;
    // Around the idle work's hints of the staves and the joins after one
    // layout: each view repaints the whole system once, at the first of
    // them, and the others find it drawn. One repaint where each hint's own
    // would draw its neighbours again; in between, the parts collect what
    // they draw, as during one hint's repaint.
    void BeginRepaintRound() const;
    void EndRepaintRound() const;
    // Every part of the system: its staves top to bottom, then the joins.
    template <class F>
    void ForEachPart(F&& f) const
    {
        for (int s = 0; s < GetStaffCount(); ++s)
            f(CSystemPart::Staff(s));
        f(CSystemPart::Joins());
    }
    // Where a part (a staff of the system, or the joins) has drawn itself
    // on the windows.
    CScreenInk& GetScreenInk(CSystemPart part) const;
    CScreenInk& GetJoinsScreenInk() const { return GetScreenInk(CSystemPart::Joins()); }
    // The document area a drawing of the system on a window may touch: its
    // rectangle and what its parts drew on the windows, with a margin; a
    // wide one while a part has not been drawn there since its layout
    // changed.
    CRect GetScreenReach() const;
    // The layout changed: what the parts drew on the windows no longer
    // tells how far they reach (it still tells what to clear).
    void OutdateScreenInk() const;

private:
    // The placement itself (model/layout/SystemPlacement.cpp).
    void RunPlaceStaves();
    // Steps 2 to 5 of Draw: the passes without erasing.
    void DrawPasses(CDC& dc, const CViewMapping& mapping, const CRect& clip, const CStaffViewFlags& flags) const;
    // The document area of a hint's repaint (empty for kinds that draw
    // nothing).
    CRect GetHintArea(const CUpdateHint& hint) const;
    // The document area a repaint of the part by hint draws anew (empty
    // for a staff the system lacks).
    CRect GetRepaintArea(CSystemPart part) const;
    CRect GetJoinsRepaintArea() const;
    void DrawBarNumber(CDC& dc, const CViewMapping& mapping) const;
    // Whether the system shows its bar number: then its text, its font and
    // the document point where its baseline starts.
    bool GetBarNumberPlace(std::string& text, CFontRecord& font, CPoint& baseline) const;
    // The format sequence itself (model/layout/SystemFormat.cpp).
    void RunFormat();
    // Each voice's lyric lines below its staff's notes
    // (model/layout/VoiceLyricLines.cpp).
    void PlaceLyricLines();
    void DeleteStaves();
    // Every voice of every staff, top to bottom.
    template <class F>
    void ForEachVoice(F&& f) const;

    int m_nBarCorrection = 0;
    uint8_t m_nResetNumbering = 0;
    int m_nFirstBarNumber = 1;
    uint16_t m_nBarCount = 0;
    COLORREF m_color = 0;
    int m_nBeamGrouping = 3;
    int m_nTempo = 120;
    CSystemOwner* m_pOwner = nullptr;
    std::vector<CStaff*> m_staves;
    uint8_t m_nLeftMargin = AutomaticMargin;
    int m_nXOffset = 0;
    int m_nYOffset = 0;
    int m_nPage = 0;
    int m_nLineWidth = 0;
    uint32_t m_nFlags = NamesLong;
    mutable CScreenInk m_joinsInk;
    // The views that have repainted the system in the present round.
    mutable std::vector<const CSystemView*> m_roundViews;
    mutable bool m_bRepaintRound = false;
};
