#pragma once
// The zoom-and-scroll base of the score window's views: a zoom factor, the
// mapping from document units (1/100 mm) to device pixels, the document
// extent, and scroll bars that count document units. The scroll positions
// are the document point at the client area's top-left corner and the
// mapping's origin always equals them.
//
// Panes of one splitter share their zoom; a pane that joins starts at the
// zoom and position of one already there.
#include "document/MapDocument.h"
#include "model/draw/ViewMapping.h"
#include "views/MapViewCommands.h"
#include "views/PaneHost.h"
#include "views/framework/View.h"

#include <cstdint>
#include <vector>

class QScrollBar;

class CMapView : public CView, public CMapDocumentView {
public:
    static constexpr const char* ClassName = "CMapView";
    // Zoom limits in 1/100 % (1 % to 5000 %).
    static constexpr int32_t MinZoom = 100;
    static constexpr int32_t MaxZoom = 500000;

    explicit CMapView(QWidget* parent = nullptr);
    ~CMapView() override;

    // The document side (CDocumentView reaches it through either base).
    CMapDocument* GetMapDocument() const;

    // Operations of this class.
    virtual CSize GetDocExtent() const = 0;
    // While the vertical thumb is dragged (final false) and when it is let
    // go (final true); position in document units.
    virtual void OnVertThumbTrack(int32_t position, bool final);
    virtual bool OnScroll(unsigned scrollCode, int32_t position, bool doScroll);
    virtual bool OnScrollBy(CSize size, bool doScroll);

    // Framework operations.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    bool OnCommand(unsigned id) override;
    void OnSize(int cx, int cy) override;
    void OnSetFocus() override;
    void OnKillFocus() override;

    // Scroll-bar messages (codes SB_...); the splitter forwards those of
    // shared bars here. thumbDragged is false for a move of the slider that
    // is no drag of its thumb (Qt moves it for a wheel turn over the bar):
    // the view follows without tracking a thumb.
    void OnHScroll(int code, int32_t position);
    void OnVScroll(int code, int32_t position, bool thumbDragged = true);
    // The scroll code of a Qt slider action, or -1.
    static int ScrollCodeFromAction(int action);

    void SetZoom(int32_t zoom);
    int32_t GetZoom() const { return m_nZoom; }
    void SetDocExtent(int32_t width, int32_t height) override;
    CSize GetStoredDocExtent() const { return m_docExtent; }
    CPoint GetScrollPosition() const { return m_scrollPos; }
    CSize GetClientSizeDoc() const;
    void RecalcScrollSizes();
    bool ScrollIntoView(const CRect& rect, bool centre);

    const CViewMapping& GetMapping() const { return m_mapping; }
    CViewMapping& GetMapping() { return m_mapping; }
    CSize GetLineStep() const { return m_lineStep; }
    CSize GetPageStep() const { return m_pageStep; }

    // The zoom bar's notifications (views/ZoomBarCodes.h); true when the
    // view handled the code. The base handles none.
    virtual bool OnZoomBarNotify(int code, int32_t zoom);
    // The zoom of a page-fit entry of the zoom box (list positions 8 to
    // 13); 100 % for a view without pages.
    virtual int32_t GetZoomFitAt(int position) const;

    bool IsActive() const { return m_bActive != 0; }
    bool HasFocus() const { return m_bHasFocus != 0; }
    bool IsColorInfo() const { return m_bColorInfo != 0; }
    bool IsPageLayout() const { return m_bPageLayout != 0; }
    // The exports switch the colour display and page view for their time
    // and put them back; nothing is redrawn here.
    void SetColorInfo(bool on) { m_bColorInfo = on ? 1 : 0; }
    void SetPageLayout(bool on) { m_bPageLayout = on ? 1 : 0; }

    // The active view of the program's frame, or none; the shell installs
    // the lookup, and without a frame there is no active view.
    using ActiveViewLookup = CMapView* (*)();
    static void SetActiveViewLookup(ActiveViewLookup lookup);
    static CMapView* FindActiveView();

    // The splitter holding this view as a pane, or none.
    void SetPaneHost(CViewPaneHost* host);
    CViewPaneHost* GetPaneHost() const { return m_pPaneHost; }
    // The bar the view scrolls with (SB_HORZ, SB_VERT), or nullptr.
    QScrollBar* GetScrollBarCtrl(int bar) const;
    // Whether that axis can scroll: its bar is there, shown and enabled.
    bool IsScrollBarActive(int bar) const;
    // The largest scroll position of an axis (0 when it needs no bar).
    int32_t GetScrollLimit(int bar) const;
    // The panes of this view's splitter that show its document, this view
    // included.
    std::vector<CMapView*> GetSplitterPanes();

protected:
    uint8_t m_bColorInfo = 0;
    uint8_t m_bPageLayout = 0;
    int32_t m_bActive = 0;
    int32_t m_bHasFocus = 0;
    int32_t m_nZoom = 10000;
    CViewMapping m_mapping;
    CSize m_docExtent;
    CSize m_pageStep;
    CSize m_lineStep;

private:
    void UpdateBars();
    void SetScrollPos(int bar, int32_t position);
    void ShowScrollBar(int bar, bool show);
    void ConnectOwnBar(int bar);
    void OnOwnBarAction(int bar, int action);
    void OnOwnBarReleased(int bar);

    CViewPaneHost* m_pPaneHost = nullptr;
    CPoint m_scrollPos;        // what the bars hold
    CSize m_scrollRange;       // extent - client where positive, else 0
    bool m_ownBarShown[2] = {false, false};
    bool m_inRecalc = false;
    bool m_recalcAgain = false;
};
