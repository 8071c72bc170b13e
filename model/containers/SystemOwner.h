#pragma once
// What a system asks of the score that holds it: the template system its
// staves are made from, where its page lies, and the score-wide options the
// elements read. The score document implements it; a system without an
// owner (clipboard blocks, tests) uses the defaults below and a process-wide
// default template system.
#include "platform/Geometry.h"

class CFontHandle;
class CSystem;
class CTemplateSystem;

class CSystemOwner {
public:
    virtual ~CSystemOwner() = default;

    virtual CTemplateSystem& GetTemplateSystem() = 0;
    // Document point of the content origin of a page (0, 0 by default).
    virtual CPoint GetPagePosition(int page) const;
    // The content rectangle of a page in document units.
    virtual CRect GetPageContentRect(int page) const;
    // Whether the system is the first of the score (its first staff then
    // reaches up to document y 0).
    virtual bool IsFirstSystem(const CSystem* system) const;
    // The note-spacing entry for a note value -1 ... 7, 1/256 staff space.
    virtual int GetNoteSpacing(int noteValue) const;
    // The options "Move notes to allow for graphics" and "... for lyrics".
    virtual bool MoveNotesForGraphics() const { return true; }
    virtual bool MoveNotesForLyrics() const { return true; }

    // Paper width and the left and right page margins, document units
    // (A4 with 20 mm margins by default).
    virtual int GetPaperWidth() const { return 21000; }
    virtual int GetLeftPageMargin() const { return 2000; }
    virtual int GetRightPageMargin() const { return 2000; }
    // The printable height of a page: paper height less the top and bottom
    // margins (A4 with 20 mm margins by default).
    virtual int GetPageContentHeight() const { return 29700 - 2000 - 2000; }
    // How far the system's ink reaches above its top and below its bottom
    // as the pages measure it (bar number, lyrics and graphic objects with
    // the chords); nothing beyond the system by default.
    virtual void GetInkReach(const CSystem& /*system*/, int& above, int& below) const { above = below = 0; }
    // The note-spacing option "permit compression" of justified systems.
    virtual bool PermitsCompression() const { return false; }
    // The four beam-slope values (tangents times 100): the slope up to
    // which slopes are scaled, its mapped value, the slope from which all
    // are flattened to the last value.
    virtual void GetBeamSlopes(int slopes[4]) const;
    // Whether the score shows bar numbers, and the renumbering of every
    // system's bars after a system's bar count changed.
    virtual bool ShowsBarNumbers() const { return false; }
    virtual void RenumberBars() {}
    // How the bar number above a system's first staff looks: its place
    // right of and above the system origin in half line distances, its
    // frame (0 none, 1 rectangle, 2 ellipse) and its font (the default
    // text font when null).
    virtual int GetBarNumberX() const { return 2; }
    virtual int GetBarNumberY() const { return 7; }
    virtual int GetBarNumberFrame() const { return 0; }
    virtual const CFontHandle* GetBarNumberFont() const { return nullptr; }
    // The system has just been laid out (CSystem::Format).
    virtual void OnSystemFormatted(const CSystem& /*system*/) {}
};

// The template system of a system without an owner: one five-line stave.
CTemplateSystem& GetDefaultTemplateSystem();
