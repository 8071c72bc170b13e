#pragma once
// Page layout of the score document: which systems stand on which page and
// how far down, how the pages lie in the document's coordinate space for
// display (sheets side by side in page view, one continuous strip
// otherwise), the extent the views scroll over, the geometry drawing, hit
// testing and printing ask of a page, and the bar numbers of the systems.
//
// Lengths are document units (1/100 mm). A page's content origin is the
// corner of its top and left margins; each system's y is measured from the
// content origin of its page.
#include "document/SystemReach.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class CSystem;
class Score;

namespace PageLayout {

// Between pages and around them in page view.
constexpr int32_t PageGap = 200;
// The strip is this many printable widths wide, room for systems that the
// user drags to the right.
constexpr int32_t StripWidthFactor = 10;

// What arranging the pages needs of a view: whether it shows sheets of
// paper and how wide its client area is in document units.
struct ArrangeView {
    bool pageView = false;
    int32_t clientWidth = 0;
};

// The active view's facts, or none while no score view is active (a dialog
// or the piano has the focus). The view layer installs it; without it the
// pages are arranged as without a view. Answers the previous provider.
using ActiveViewProvider = std::function<std::optional<ArrangeView>(const Score&)>;
ActiveViewProvider SetActiveViewProvider(ActiveViewProvider provider);

// Distributes the systems onto pages, justifies each page vertically as the
// template system asks, and arranges the pages without a view. With
// placeStaves every system first places its staves again. Every system gets
// its page and y; a system taller than a page still gets a page of its own.
// An empty score has no pages. Answers the arrangement's result.
bool LayoutPages(Score& score, bool placeStaves);

// Places the pages for display with the given view, else the active one,
// else as one column. The view's page-view mode becomes the document's.
// Hands the new extent to every view; true when the pages per row changed.
// Objects of the first page's systems that reach above its content get the
// room they need above the first pages (in page view beyond the top margin
// and the gap), so that every view can show them.
bool ArrangePages(Score& score, const ArrangeView* view = nullptr);
// How far (document units) the graphic objects of the first page's systems
// reach above its content origin; 0 when none does.
int32_t ReachAboveFirstPage(const Score& score);
// The top of the highest ink of the system's graphic objects as they stand
// now; from when nothing reaches higher.
int32_t HighestObjectInk(const CSystem& system, int32_t from);
// How far the ink of the system's chords, as last formatted, and of the
// graphic objects of its notes and rests reaches above the system's top and
// below its bottom edge. Each object is measured against the staff it
// hangs on, so the reach does not depend on where the pages lay when it
// was measured.
SystemReach ReachOfSystem(const CSystem& system);
// How far the ink of the system's chords alone reaches above its top.
int32_t ChordReachAbove(const CSystem& system);
// The room two systems one under the other on a page need beyond the
// system distance: what reaches below the upper and above the lower.
int32_t RoomBetween(const SystemReach& above, const SystemReach& below);
// Whether the system's ink no longer reaches as far above or below it as
// when the pages were laid out (an object on it came, went or moved, or its
// notes were formatted anew), or the system is no longer as tall (its
// staves moved apart or together for their ink): its place, the room
// beside its neighbours and its page then change, and the pages are laid
// out again.
bool SystemReachChanged(const Score& score, const CSystem& system);
// Whether that holds for any system.
bool AnySystemReachChanged(const Score& score);
// Arranges the pages again when that reach is no longer the one they were
// arranged for (an object above the first system was added or moved);
// true when it did.
bool ArrangeWhenFirstPageReachChanged(Score& score);

// With bar numbering on: every system's first bar number and bar count,
// counted on from the system before unless the system restarts the count.
void RenumberBars(Score& score);
// The first bar number of a system that follows bars up to next - 1 (its
// restart and correction counted), given to it; answers it.
int64_t NumberSystem(CSystem& system, int64_t next);

// Page geometry for page n (outside the pages: as for an empty page at the
// document's origin).
CPoint GetPagePosition(const Score& score, int page);
// The paper's top-left corner in page view, the content origin in the
// strip.
CPoint GetPageOrigin(const Score& score, int page);
CSize GetPaperSize(const Score& score);
CRect GetPageRect(const Score& score, int page);
// The printable width across; down, the paper less the margins in page
// view, the page's strip height in the strip.
CRect GetPageContentRect(const Score& score, int page);
// The first and last system of the page.
std::pair<int, int> GetPageSystems(const Score& score, int page);
// The highest page from 1 on whose origin lies left of and above the
// point, else 0.
int PageFromPoint(const Score& score, CPoint point);
// Paper width less the left and right margins.
int32_t GetPrintableWidth(const Score& score);

}  // namespace PageLayout
