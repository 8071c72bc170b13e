#pragma once
// The dynamic splitter of a document window: up to two rows and two columns
// of panes showing views of one document. The panes of a row share the
// vertical scroll bar at the right edge, the panes of a column the
// horizontal one at the bottom; split boxes at the start of each bar split
// the window when dragged, and dragging a split line to the edge (closer
// than the minimum pane size) joins the panes again.
#include "platform/Geometry.h"
#include "views/PaneHost.h"

#include <QWidget>

#include <functional>

class CMapView;
class CMapDocument;
class QScrollBar;

class CSplitterWnd : public QWidget, public CViewPaneHost {
public:
    static constexpr int MaxRows = 2;
    static constexpr int MaxCols = 2;
    // The framework's id of the first pane; pane (row, col) has
    // FirstPaneId + 16 * row + col.
    static constexpr unsigned FirstPaneId = 0xE900;
    static constexpr int SplitBoxSize = 7;
    static constexpr int SplitterGap = 4;

    // Makes a new view for a pane, parented to the splitter.
    using ViewFactory = std::function<CMapView*(QWidget* parent)>;

    // minPane: the smallest pane size in pixels (both directions).
    CSplitterWnd(CMapDocument* document, ViewFactory factory, CSize minPane = CSize(10, 10),
                 QWidget* parent = nullptr);
    ~CSplitterWnd() override;

    // Makes the first pane; false when the factory gives no view.
    bool CreateFirstPane();

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    CMapView* GetPane(int row, int col) const;
    // The pane that had the focus last (the first pane until another one
    // was focused), or nullptr when there is no pane.
    CMapView* GetActivePane() const;
    void SetActivePane(int row, int col);
    bool FindPane(const CMapView* pane, int& row, int& col) const;
    // The pane's id (FirstPaneId + 16 * row + col), or 0.
    unsigned GetPaneId(const CMapView* pane) const;

    // Splits at y (x) pixels from the top (left); the new panes start at
    // the zoom and position of their neighbours. False when the window is
    // split that way already, too small, or the factory fails.
    bool SplitRow(int y);
    bool SplitColumn(int x);
    // Joins the rows (columns) again, keeping the first row (column) unless
    // keepSecond.
    bool DeleteRow(bool keepSecond = false);
    bool DeleteColumn(bool keepSecond = false);

    // The shared bars: the vertical bar of a row, the horizontal bar of a
    // column.
    QScrollBar* GetRowScrollBar(int row) const;
    QScrollBar* GetColumnScrollBar(int col) const;
    // Split line positions in pixels (first row height, first column width).
    int GetRowSplit() const { return m_nRowSplit; }
    int GetColumnSplit() const { return m_nColSplit; }
    // Moves a split line; closer to an edge than the minimum pane joins.
    void MoveRowSplit(int y);
    void MoveColumnSplit(int x);

    // CViewPaneHost.
    QScrollBar* GetPaneScrollBar(const CMapView* pane, int bar) override;
    bool DoScrollBy(CMapView* pane, CSize size, bool doScroll) override;

    // Told whenever the active pane changes (the frame retitles, the main
    // frame's active view follows).
    std::function<void(CMapView*)> m_onActivePaneChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CSplitBox;
    friend class CSplitBox;
    CMapView* MakePane(CMapView* neighbour);
    void DestroyPane(int row, int col);
    void LayoutPanes();
    void OnBarAction(bool vertical, int index, int action);
    void OnBarReleased(bool vertical, int index);
    void BoxDragged(bool rowBox, int position);
    int ClientWidth() const;
    int ClientHeight() const;

    CMapDocument* m_pDocument;
    ViewFactory m_factory;
    CSize m_minPane;
    int m_nRows = 0;
    int m_nCols = 0;
    int m_nRowSplit = 0;
    int m_nColSplit = 0;
    CMapView* m_panes[MaxRows][MaxCols] = {};
    CMapView* m_pActive = nullptr;
    QScrollBar* m_rowBars[MaxRows] = {};
    QScrollBar* m_colBars[MaxCols] = {};
    QWidget* m_rowBox = nullptr;   // above the first vertical bar
    QWidget* m_colBox = nullptr;   // left of the first horizontal bar
    int m_nDragging = 0;           // 1 row line, 2 column line
};
