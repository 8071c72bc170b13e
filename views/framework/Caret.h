#pragma once
// The text caret: one per application, as on the system the program comes
// from. It belongs to one view at a time, is created hidden, and shows only
// when every HideCaret has been matched by a ShowCaret. It is never drawn
// into a view's surface: the view inverts it while copying the surface to the
// screen, so overlays and page drawing can neither corrupt nor erase it.
#include "platform/Geometry.h"

class CView;
class QTimer;

class CCaret {
public:
    // A caret of the given size in device pixels (0 becomes 1) for owner,
    // replacing any caret of any view. It starts hidden at (0, 0).
    static void Create(CView* owner, int width, int height);
    // Removes the caret; the hide count starts afresh with the next one.
    static void Destroy();
    static CView* Owner();

    // These act only for the owner, like their system counterparts.
    static bool SetPos(const CView* owner, CPoint pos);
    static bool Show(const CView* owner);
    static bool Hide(const CView* owner);
    // Moves the caret with scrolled window contents.
    static void Offset(const CView* owner, int dx, int dy);

    static CPoint GetPos();
    static CSize GetSize();
    // The caret's rectangle in the owner's device pixels.
    static CRect GetRect();
    // Shown: created and not hidden. On: shown and in the visible half of
    // its blink.
    static bool IsShown();
    static bool IsOn();
    // One half period of the blink: what the blink timer does.
    static void Blink();

    // A view going away takes its caret with it.
    static void OwnerGone(const CView* view);

private:
    static void Refresh();
    static void RestartBlink();
};
