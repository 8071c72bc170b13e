#pragma once
// One staff of a system: the voices written on one stave template line, the
// staff's meter, colour and extra spaces, and the vertical metrics the
// system placement computes. The staff owns its voices and deletes them;
// RemoveVoiceAt hands a voice to the caller.
#include "model/codes/ClefCode.h"
#include "model/codes/Meter.h"
#include "model/draw/ScreenInk.h"
#include "model/time/Duration.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

class CArchive;
class CDC;
class CStaveTemplate;
class CSystem;
class CTemplateSystem;
class CViewMapping;
class CVoice;

// What the staff drawing needs to know of the view it draws for; the view
// fills it in (printing and exports pass the defaults).
struct CStaffViewFlags {
    // The view's colour-information flag (inactive voices in grey, margin
    // marker). Ignored on a printer.
    bool colorInformation = false;
    // The active view shows the page layout: the margin marker moves into
    // the page margin.
    bool pageView = false;
    // A TIFF export is being rendered: no margin marker.
    bool tiffExport = false;
};

// The flags of the view whose window a device context draws on, for the
// drawing that is not handed them (the pages of a full repaint). The views
// install the lookup; without one, and for any other context, the defaults.
using StaffViewFlagsLookup = CStaffViewFlags (*)(const CDC& dc);
void SetStaffViewFlagsLookup(StaffViewFlagsLookup lookup);
CStaffViewFlags GetStaffViewFlagsOf(const CDC& dc);

class CStaff {
public:
    static constexpr uint8_t LeadByte = 86;  // 'V'

    // No voice.
    explicit CStaff(CSystem* owner = nullptr);
    // One empty voice; with the flag it starts with a treble clef.
    CStaff(CSystem* owner, bool withClef);
    // The structural copy: the other staff's colour, template index and
    // extra spaces, and one empty voice per voice with that voice's
    // settings.
    CStaff(CSystem* owner, const CStaff& other);
    CStaff(const CStaff&) = delete;
    CStaff& operator=(const CStaff&) = delete;
    virtual ~CStaff();

    CStaff* Clone() const;

    // Settings.
    CSystem* GetOwner() const { return m_pOwner; }
    void SetOwner(CSystem* system) { m_pOwner = system; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    CMeter GetMeter() const { return m_meter; }
    void SetMeter(CMeter meter) { m_meter = meter; }
    int GetTemplateIndex() const { return m_nTemplateIndex; }
    void SetTemplateIndex(int index) { m_nTemplateIndex = uint8_t(index); }
    int GetExtraAbove() const { return m_nExtraAbove; }
    int GetExtraBelow() const { return m_nExtraBelow; }
    void SetExtraSpaces(int above, int below)
    {
        m_nExtraAbove = above;
        m_nExtraBelow = below;
    }
    int GetCurrentVoice() const { return m_nCurrentVoice; }
    void SetCurrentVoice(int voice) { m_nCurrentVoice = voice; }
    // The room the layout adds below the staff, before the next one, where
    // the ink of the two would meet (document units; computed by the
    // system's format, never stored).
    int GetInkRoom() const { return m_nInkRoom; }
    void SetInkRoom(int room) { m_nInkRoom = room; }

    // Vertical metrics (document units from the system origin), written by
    // the system placement.
    struct Metrics {
        int y = 0;
        int spaceAbove = 0;
        int spaceBelow = 0;
        int barlineTop = 0;
        int topLine = 0;
        int barlineBottom = 0;
        int bottomLine = 0;
        int nextTopLine = 0;
    };
    Metrics GetMetrics() const;
    void SetMetrics(const Metrics& metrics);
    int GetY() const { return m_nY; }
    int GetSpaceAbove() const { return m_nSpaceAbove; }
    int GetSpaceBelow() const { return m_nSpaceBelow; }

    // Voices.
    int GetVoiceCount() const { return int(m_voices.size()); }
    // Null outside 0 ... count - 1.
    CVoice* GetVoice(int n) const;
    int IndexOfVoice(const CVoice* voice) const;
    // Inserts before index (past the end appends); the staff becomes the
    // voice's owner.
    void InsertVoiceAt(int index, CVoice* voice);
    // Takes the voice out without deleting it.
    CVoice* RemoveVoiceAt(int index);
    // A new voice starting with a clef (the template's, or with signatures
    // set the first voice's leading clef, key and meter); answers its index.
    int AddVoice(int index, bool withSignatures);
    void SplitAt(CDuration time, int rank, CStaff& other);
    void Append(CStaff& other);

    // Template and geometry.
    const CTemplateSystem& GetTemplateSystem() const;
    // The staff's stave template (the last one when the index is stale).
    const CStaveTemplate& GetTemplate() const;
    CClefCode GetTemplateClef() const;
    // Line distance: the template system's SmallLine for small staves,
    // else NormalLine.
    int GetSpace() const;
    CPoint GetOrigin() const;
    CRect GetRect() const;
    // The ink of the lyric lines of the staff's voices, a box for each
    // chord's syllable of each verse: from its label or its text to the end
    // of its text, or on to the next chord that its hyphen or extender line
    // leads to; from its letters' top to their foot. Layout units: x in the
    // system, y down from the middle line (model/layout/VoiceLyricLines.cpp).
    struct InkBox {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    std::vector<InkBox> GetLyricsInk() const;
    // Voice bands as offsets from the reference line (positive downwards).
    void GetVoiceBand(int n, int& top, int& bottom) const;
    int VoiceFromY(int y) const;
    // The margin marker in device coordinates.
    void GetMarginMetrics(const CViewMapping& mapping, const CStaffViewFlags& flags, int& x0, int& x1, int& top,
                          int& templateTop, int& templateBottom, int& bottom) const;

    // The staff record.
    void Serialize(CArchive& ar);

    // Drawing.
    void DrawLines(CDC& dc, int x, int y, int left, int right, const CViewMapping& mapping, bool erase) const;
    void DrawBackgroundPass(CDC& dc, const CRect& clip, const CViewMapping& mapping) const;
    void DrawForegroundPass(CDC& dc, const CRect& clip, const CViewMapping& mapping) const;
    void Draw(CDC& dc, const CViewMapping& mapping, const CRect& clip, bool erase,
              const CStaffViewFlags& flags = {}) const;
    // Where the staff has drawn itself on the windows since its last repaint
    // by hint (document units); its drawing on a window adds to it.
    CScreenInk& GetScreenInk() const { return m_screenInk; }
    // The document area a repaint of the staff by hint draws anew: what the
    // windows may still show of it, what the repaint has drawn so far, and
    // its band.
    CRect GetRepaintArea() const;
    // Whether a drawing of the staff may touch the document area: no
    // drawing on a window has measured its present layout, or its band or
    // what it drew there meets the area.
    bool MayDrawInto(const CRect& area) const;

private:
    void DeleteVoices();
    int IndexInSystem() const;
    void DrawGraphicsPass(CDC& dc, const CRect& clip, const CViewMapping& mapping, bool background) const;
    void DrawName(CDC& dc, const CViewMapping& mapping) const;
    void DrawMarginMarker(CDC& dc, const CViewMapping& mapping, const CStaffViewFlags& flags) const;

    COLORREF m_color = 0;
    CMeter m_meter;
    uint8_t m_nTemplateIndex = 0;
    int m_nY = 0;
    int m_nBarlineTop = 0;
    int m_nTopLine = 0;
    int m_nTopLine2 = 0;
    int m_nBarlineBottom = 0;
    int m_nBottomLine = 0;
    int m_nNextTopLine = 0;
    CSystem* m_pOwner = nullptr;
    int m_nSpaceAbove = 0;
    int m_nSpaceBelow = 0;
    int m_nExtraAbove = 0;
    int m_nExtraBelow = 0;
    int m_nCurrentVoice = 0;
    int m_nInkRoom = 0;
    std::vector<CVoice*> m_voices;
    mutable CScreenInk m_screenInk;
};
