#pragma once
// What an edit-handle tracker needs of the view that shows it: the view's
// mapping, the element under a point, undo records of elements, a device
// context for rubber-band feedback, repaints and the pointer. The score
// view implements it; graphic objects sit below the document and the views
// and reach them only through this interface.
//
// The host only carries out: which elements are recorded, in what order,
// when a step closes and under which name is the tracker's business.
#include "platform/Geometry.h"

#include <memory>
#include <string>

class CDC;
class CViewMapping;
class CVoice;
class CVoiceItem;

// An undo record of one element taken by the host (the document's
// element-replacing action, the clone made when it was taken). The tracker
// either hands it back to be added to the open undo step or drops it.
class CTrackerSnapshot {
public:
    virtual ~CTrackerSnapshot() = default;
};

class CTrackerHost {
public:
    virtual ~CTrackerHost() = default;

    // The view's mapping between document units and its window pixels.
    virtual const CViewMapping& TrackerMapping() const = 0;
    // The element under a document point (the score's element hit test),
    // or null.
    virtual CVoiceItem* TrackerElementAt(CPoint docPoint) const = 0;

    // A record of element as it is now, standing at index of voice. With
    // clearCursors its selection records stay empty; otherwise they hold
    // the view's selection. Never null.
    virtual std::unique_ptr<CTrackerSnapshot> SnapshotElement(CVoice* voice, const CVoiceItem* element, int index,
                                                              bool clearCursors) = 0;
    // Adds a record to the document's open undo step, as performed.
    virtual void AddToUndoStep(std::unique_ptr<CTrackerSnapshot> snapshot) = 0;
    // Names the open step with the text of a string-table id, or with a text,
    // a blank and the text of an id, and closes it.
    virtual void CloseUndoStep(unsigned stringId) = 0;
    virtual void CloseUndoStepTextAndId(const std::string& text, unsigned stringId) = 0;

    // A device context on the window's surface for exclusive-or feedback
    // between paints, or null when there is none; handed back with
    // ReleaseTrackerDC.
    virtual CDC* AcquireTrackerDC() = 0;
    virtual void ReleaseTrackerDC(CDC* dc) = 0;
    // Repaints a rectangle of window pixels, or the whole window.
    virtual void InvalidatePixels(const CRect& rect, bool erase) = 0;
    virtual void InvalidateWindow() = 0;
    // Shows a pointer shape (an id of platform/ui/PointerShapes.h).
    virtual void SetTrackerPointer(int pointerId) = 0;
};
