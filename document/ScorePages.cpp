// Drawing the pages of the score: page frames (screen only), the page-level
// graphics behind and in front of the music, the systems and the optional
// separator between systems; and the same drawing recorded into a metafile.
#include "document/ScorePages.h"

#include "document/PageLayout.h"
#include "model/app/AppState.h"
#include "model/containers/System.h"
#include "model/draw/DrawPrimitives.h"
#include "model/draw/DrawSwitches.h"
#include "model/draw/ViewMapping.h"
#include "model/elements/PageAnchor.h"
#include "model/elements/VoiceItem.h"
#include "platform/dc/DC.h"
#include "platform/dc/GdiConstants.h"
#include "platform/dc/Region.h"
#include "platform/dc/SysColor.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr COLORREF FrameLight = RGB(0xE0, 0xE0, 0xE0);
constexpr COLORREF FrameDark = RGB(0x80, 0x80, 0x80);
// Systems are drawn when their rectangle grown by this much meets the clip:
// slurs, graphics and lyrics reach well past a system's own rectangle.
// Windows know better: the systems' drawings there (CSystem::GetScreenReach).
constexpr int32_t SystemClipMargin = 10000;

int g_nPrintedPage = -1;

// Saves a value and puts it back whatever way the scope is left.
template <class T>
class CRestore {
public:
    CRestore(T& target, T value) : m_target(target), m_saved(std::exchange(target, value)) {}
    ~CRestore() { m_target = m_saved; }
    CRestore(const CRestore&) = delete;
    CRestore& operator=(const CRestore&) = delete;

private:
    T& m_target;
    T m_saved;
};

// One pixel light at the top and left, dark at the bottom and right, just
// inside rect.
void Draw3dFrame(CDC& dc, const CRect& rect, COLORREF light, COLORREF dark)
{
    const int w = rect.Width();
    const int h = rect.Height();
    dc.FillSolidRect(rect.left, rect.top, w - 1, 1, light);
    dc.FillSolidRect(rect.left, rect.top, 1, h - 1, light);
    dc.FillSolidRect(rect.right - 1, rect.top, 1, h, dark);
    dc.FillSolidRect(rect.left, rect.bottom - 1, w, 1, dark);
}

void DrawPageFrame(CDC& dc, const CRect& page, const CRect& content, bool pageView)
{
    CPen pen(PS_SOLID, 1, GetAppState().m_color[0]);
    const CPen oldPen = dc.SelectObject(pen);
    const CGdiObject oldBrush = dc.SelectStockObject(NULL_BRUSH);
    if (pageView) {
        dc.FillSolidRect(page, GetSysColor(COLOR_WINDOW));
        CRect around = page;
        around.InflateRect(1, 1);
        Draw3dFrame(dc, around, FrameLight, FrameDark);
    }
    dc.Rectangle(content);
    if (pageView) {
        const int x = (content.left + content.right) / 2;
        for (const int y : {content.top, content.bottom}) {
            dc.MoveTo(x, y - 4);
            dc.LineTo(x, y + 5);
        }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

}  // namespace

int Score::SetPrintedPage(int page) { return std::exchange(g_nPrintedPage, page); }
int Score::GetPrintedPage() { return g_nPrintedPage; }

void Score::DrawPages(CDC& dc, const CRect& clip, const CViewMapping& mapping)
{
    DrawPages(dc, clip, mapping, dc.IsPrinting());
}

void Score::DrawPages(CDC& dc, const CRect& clip, const CViewMapping& mapping, bool printing)
{
    // The system being edited shows its latest state. Its repaint goes on:
    // this drawing may cover only part of the windows, and the rest of them
    // still shows the system as it was.
    if (m_nActiveSystem >= 0 && m_nIdleState == 1) {
        if (m_nActiveSystem < GetSystemCount())
            m_systems[size_t(m_nActiveSystem)]->Format();
        m_nIdleState = 2;
    }
    const int pages = std::min({GetPageCount(), int(m_lastSystemOfPage.size()), int(m_pageX.size()),
                                int(m_pageY.size())});
    if (printing) {
        // Paper takes no lightened thin lines.
        CRestore<bool> bright(GetAppState().m_bBrightLines, false);
        if (g_nPrintedPage >= 0 && g_nPrintedPage < pages)
            DrawPage(g_nPrintedPage, dc, clip, mapping, true);
        return;
    }
    for (int n = 0; n < pages; ++n)
        DrawPage(n, dc, clip, mapping, false);
}

void Score::DrawPage(int n, CDC& dc, const CRect& clip, const CViewMapping& mapping, bool printing)
{
    if (n < 0 || n >= GetPageCount() || size_t(n) >= m_lastSystemOfPage.size())
        return;
    const bool pageView = m_bPageView != 0;
    const CRect contentDoc = PageLayout::GetPageContentRect(*this, n);
    const CRect pageDoc = PageLayout::GetPageRect(*this, n);
    const auto [first, last] = PageLayout::GetPageSystems(*this, n);
    const int end = std::min(last, GetSystemCount() - 1);
    // A page far above or below the clip has nothing to draw there, however
    // far its systems run on to the right: a long score's repaints cost what
    // their own pages cost.
    CRect band = pageDoc;
    band.InflateRect(0, SystemClipMargin);
    if (clip.bottom <= band.top || clip.top >= band.bottom)
        return;
    if (pageView || printing) {
        // A system longer than its sheet is drawn whole, beside the sheet
        // too: a repaint of that part draws the page as well, or it would
        // show there only after repaints that meet the sheet.
        CRect reach = pageDoc;
        if (!printing)
            for (int s = std::max(first, 0); s <= end; ++s)
                reach.UnionRect(reach, m_systems[size_t(s)]->GetScreenReach());
        if (!CRect().IntersectRect(clip, reach))
            return;
    }
    CRect content = contentDoc;
    CRect page = pageDoc;
    mapping.DocToDeviceRect(content);
    mapping.DocToDeviceRect(page);

    // The frame, the margin outline and the centre marks are on-screen aids:
    // not on paper, in pictures or in exported bitmaps.
    const bool aids = !printing && !dc.IsPrinting() && !dc.IsMetafile() && !GetAppState().m_bRenderingMetafile &&
                      !IsRenderingForExport();
    if (aids)
        DrawPageFrame(dc, page, content, pageView);

    CPageAnchor* pageAnchor = GetPageAnchor();
    const bool pageGraphics = (pageView || printing) && pageAnchor;
    auto drawPageGraphics = [&] {
        pageAnchor->SetPageIndex(n);
        pageAnchor->SetAnchorPoint(contentDoc.TopLeft());
        SetPageNumberInForce(true, n + m_nFirstPageNumber);
        pageAnchor->Draw(dc, mapping);
        SetPageNumberInForce(false, 0);
    };
    if (pageGraphics) {
        SetItemDrawPasses(true, true, false);
        drawPageGraphics();
    }

    SetItemDrawPasses(true, true, true);
    const CTemplateSystem& tmpl = GetTemplate();
    for (int s = std::max(first, 0); s <= end; ++s) {
        const CSystem* system = m_systems[size_t(s)];
        // On a window the system's drawings there tell how far it reaches;
        // elsewhere a wide margin holds slurs, graphics and lyrics.
        CRect reach = system->GetRect();
        if (dc.GetDeviceKind() == DeviceKind::WindowSurface) {
            reach = system->GetScreenReach();
        } else {
            reach.InflateRect(SystemClipMargin, SystemClipMargin);
        }
        if (CRect().IntersectRect(reach, clip))
            system->Draw(dc, mapping, clip, false);
        if (s == end || !tmpl.m_bSysSep)
            continue;
        const CSystem* next = m_systems[size_t(s) + 1];
        if (next->GetNameMode() != system->GetNameMode())
            continue;
        // Two short rising strokes between the systems, at the next system's
        // left edge.
        const int32_t d = tmpl.m_nNormalLine;
        const int32_t x = next->GetOrigin().x;
        const int32_t m = (system->GetRect().bottom + next->GetRect().top) / 2;
        const int thickness = std::max(1, mapping.ScaleY(d / 3));
        for (const int32_t y : {m - d / 3, m + d / 3}) {
            DrawBeam(&dc, mapping.DocToDeviceX(x - 2 * d), mapping.DocToDeviceY(y + d / 2),
                     mapping.DocToDeviceX(x + 2 * d), mapping.DocToDeviceY(y - d / 2), thickness, 0, 0, RGB(0, 0, 0));
        }
    }

    if (pageGraphics) {
        SetItemDrawPasses(false, false, true);
        drawPageGraphics();
    }
    SetItemDrawPasses(true, true, true);
}

void Score::DrawTemplateSystem(CDC& dc, const CViewMapping& mapping, const CRect& client) const
{
    m_pTemplate->Draw(dc, mapping, client);
}

std::unique_ptr<Score::RenderedMetafile> Score::RenderToMetafile(const CRect& r, const CViewMapping& mapping,
                                                                 bool enhanced)
{
    CRect area = r;
    area.NormalizeRect();
    CRect device = area;
    mapping.DocToDeviceRect(device);
    device.NormalizeRect();
    const CScreenReference screen = ScreenReference();
    CMetafileDC dc(QRect(device.left, device.top, std::max(device.Width(), 1), std::max(device.Height(), 1)),
                   screen.dpiX, screen.dpiY);
    CAppState& app = GetAppState();
    {
        // Every flag comes back however the drawing ends.
        CRestore<bool> rendering(app.m_bRenderingMetafile, true);
        CRestore<bool> bright(app.m_bBrightLines, false);
        const bool clipped = app.m_bWmfClip;
        const bool oldClipped = SetMetafileClipped(clipped);
        struct ClipFlag {
            bool old;
            ~ClipFlag() { SetMetafileClipped(old); }
        } clipFlag{oldClipped};
        const int saved = enhanced ? 0 : dc.SaveDC();
        if (clipped) {
            CRgn region;
            region.CreateRectRgnIndirect(device);
            dc.SelectClipRgn(&region);
        }
        DrawPages(dc, area, mapping, false);
        if (saved)
            dc.RestoreDC(saved);
    }
    auto result = std::make_unique<RenderedMetafile>();
    result->enhanced = enhanced;
    if (enhanced) {
        // Document units are 0.01 mm, the unit of a metafile frame.
        result->emf = WriteEmf(dc.Recording(), area, "Melvora 3.0", screen);
        if (result->emf.empty())
            return nullptr;
        result->recording = dc.Recording();
        return result;
    }
    std::optional<CMetafilePict> picture = MakeMetafilePict(dc.Recording(), screen);
    if (!picture || picture->bits.empty())
        return nullptr;
    result->picture = std::move(*picture);
    result->recording = dc.Recording();
    return result;
}
