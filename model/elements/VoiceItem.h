#pragma once
// The voice element: the abstract base of everything a voice holds (rests,
// chords, clefs, key and time signatures, barlines, bar markers and the page
// anchor). The voice, the layout, the drawing and the file format treat all
// elements alike through the virtual operations declared here.
//
// Every element record starts with the record head written by
// CVoiceItem::Serialize: the extension block of the stream's context (a
// compact length and that many bytes), present from file revision 2 on.
#include "model/codes/ClefCode.h"
#include "model/codes/Key.h"
#include "model/codes/Meter.h"
#include "model/time/Duration.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <cstdint>

class CArchive;
class CDC;
class CViewMapping;
class CVoice;
class CStaff;
class CSystem;

class CVoiceItem {
public:
    // Type codes, as stored before each element record. Bar markers are
    // computed by the bar grouping and never stored.
    enum Type {
        typeRest = 0,
        typeChord = 1,
        typeClef = 2,
        typeKeySig = 3,
        typeTimeSig = 4,
        typeBarline = 5,
        typeBarMarker = 6,
        typePageAnchor = 7,
    };

    // Ordering ranks among elements that start at the same time.
    enum SortRank {
        rankNoValue = 0,    // notes and rests that take no time
        rankClef = 1,
        rankBarMarker = 2,
        rankKeySig = 3,
        rankTimeSig = 4,
        rankNoteOrRest = 6,
    };

    CVoiceItem() = default;
    CVoiceItem(const CVoiceItem&) = delete;
    CVoiceItem& operator=(const CVoiceItem&) = delete;
    // Deletes the attached chain.
    virtual ~CVoiceItem();

    // The record head; each class's Serialize calls it before its own fields.
    virtual void Serialize(CArchive& ar);
    // A full copy, including the attached chain, graphics and lyrics.
    virtual CVoiceItem* Clone() const = 0;
    virtual int GetType() const = 0;
    virtual bool HasDuration() const { return false; }
    virtual bool IsChord() const { return false; }
    bool IsTimed() const { return HasDuration(); }
    virtual bool IsNoteOrRest() const { return false; }
    // Where graphic objects attach, in layout units from the element's
    // position; kind and side as the attaching object asks.
    virtual CPoint GetAttachPoint(int kind, int side) const;
    // The stored x; duration elements add their offset when asked.
    virtual int GetX(bool withOffset) const;
    // Spacing metrics in layout units, measured from x.
    virtual int GetLeftExtent() const = 0;
    virtual int GetRightExtent() const = 0;
    virtual int GetLeftSpace() const = 0;
    virtual int GetRightSpace() const = 0;
    virtual int GetSortRank() const = 0;
    virtual CDuration GetDuration() const;
    // Paints what the drawing passes in force select (SetItemDrawPasses).
    virtual void Draw(CDC& dc, const CViewMapping& mapping) = 0;
    // Lets attached graphic objects follow the notes.
    virtual void UpdateGraphics() {}
    // The element's part of the layout, run by the voice re-index.
    virtual void LayoutPass() {}

    // Position in the system, in layout units from the system's left edge.
    void SetX(int x) { m_x = x; }
    int GetStoredX() const { return m_x; }

    // The voice that holds the element (not owned).
    CVoice* GetOwner() const { return m_pOwner; }
    // Also gives the attached chain the same owner.
    void SetOwner(CVoice* voice);

    // Computed by the voice timing.
    CDuration GetStart() const { return m_start; }
    void SetStart(CDuration start) { m_start = start; }
    CClefCode GetClef() const { return m_clef; }
    void SetClef(CClefCode clef) { m_clef = clef; }
    CKey GetKey() const { return m_key; }
    void SetKey(CKey key) { m_key = key; }
    CMeter GetMeter() const { return m_meter; }
    void SetMeter(CMeter meter) { m_meter = meter; }
    // Position in the voice, set by the re-index.
    unsigned GetIndex() const { return m_nIndex; }
    void SetIndex(unsigned index) { m_nIndex = uint16_t(index); }

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }

    // The computed element hung on this one (a bar marker), owned; it may
    // carry one of its own.
    CVoiceItem* GetAttachedItem() const { return m_pAttached; }
    // Deletes a chain already attached, then attaches the element (null
    // leaves none) with this element's owner voice.
    void SetAttachedItem(CVoiceItem* item);
    // Hands the attached chain to the caller without deleting it.
    CVoiceItem* DetachAttachedItem();
    void DeleteAttachedChain();

    // Document point: the element's x on the staff's reference line.
    CPoint GetPosition() const;
    // Around GetPosition: the wider of space and extent on each side, and
    // three staff spaces above and below.
    CRect GetBoundingRect() const;
    // Index of the owner voice in its staff; 0 when not found.
    int GetVoiceIndex() const;

    // What the element reads of its surroundings (see ItemEnvironment.h).
    int GetStaffSpace() const;
    CPoint GetStaffOrigin() const;

protected:
    // Copies x, owner, start, context codes and colour, and clones the
    // attached chain; the index is not copied.
    void CopyBaseTo(CVoiceItem& target) const;

    int m_x = 0;
    CVoice* m_pOwner = nullptr;
    CDuration m_start;
    CClefCode m_clef;
    CKey m_key;
    CMeter m_meter;
    uint16_t m_nIndex = 0;
    CVoiceItem* m_pAttached = nullptr;
    COLORREF m_color = 0;
};

// A new element of a stored type code, in its default form (rest and chord
// a quarter, clef treble, key signature none, time signature 4/4, barline
// kind 0); null for the bar marker and unknown codes.
CVoiceItem* CreateVoiceItem(int type);

// The drawing passes every element's Draw obeys: the graphic objects behind
// the notes, the element's own symbols, the graphic objects in front. At
// start background is off, music and foreground on; every drawing function
// that switches them leaves all three on when it ends.
void SetItemDrawPasses(bool background, bool music, bool foreground);
bool IsBackgroundPass();
bool IsMusicPass();
bool IsForegroundPass();

// Set by the staff drawing: whether display colours mark tuplets, invisible
// elements and bar markers (screen only), and whether the voice being drawn
// is the staff's current voice.
void SetItemColorDisplay(bool on);
bool IsItemColorDisplay();
void SetItemCurrentVoice(bool on);
bool IsItemCurrentVoice();
