#pragma once
// The commands of a score document, taken in the routing chain after the
// active view's own, so that they work from either window of the document
// (the score window and the template-system window): File/Close closes the
// active window (its frame asks the save question when it is the
// document's last), File/Save and Save as save the document, File/Print
// prints its pages, and its accelerator clears the undo history.
class CCmdTarget;
class CMapView;

// The shared target for the document of a view; null when the view shows
// no score.
CCmdTarget* DocumentCommandTarget(CMapView* view);
