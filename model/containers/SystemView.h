#pragma once
// What a system needs of a view to repaint itself in the view's window (the
// progressive idle repaint) or to bring drawing-time metrics up to date: a
// repaint of an area of the window, the window's device context on its
// persistent surface, the view's mapping and client area, and the view's
// drawing flags. The views implement it.
#include "model/containers/Staff.h"
#include "platform/Geometry.h"

class CDC;
class CViewMapping;

class CSystemView {
public:
    virtual ~CSystemView() = default;

    // A device context on the window's surface, usable outside a paint
    // event; every one obtained is given back with ReleaseWindowDC.
    virtual CDC* GetWindowDC() = 0;
    // Draws the window's whole picture anew within the area (device
    // pixels), as a paint of the window after an invalidation with erasing
    // draws it: the background, the pages and the view's own marks. Done
    // when it returns.
    virtual void RepaintArea(const CRect& area) = 0;
    virtual void ReleaseWindowDC(CDC* dc) = 0;
    virtual const CViewMapping& GetMapping() const = 0;
    // The client area in device pixels.
    virtual CRect GetClientRect() const = 0;
    virtual CStaffViewFlags GetStaffViewFlags() const { return {}; }
};
