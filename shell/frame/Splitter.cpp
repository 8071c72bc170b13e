#include "shell/frame/Splitter.h"

#include "document/MapDocument.h"
#include "views/MapView.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

// The small box at the start of a shared bar: dragging it out splits the
// window at the place where it is let go.
class CSplitterWnd::CSplitBox : public QWidget {
public:
    CSplitBox(CSplitterWnd* owner, bool rowBox) : QWidget(owner), m_owner(owner), m_rowBox(rowBox)
    {
        setCursor(rowBox ? Qt::SplitVCursor : Qt::SplitHCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.button());
        p.setPen(pal.light().color());
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(pal.dark().color());
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_dragging = true;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_dragging)
            return;
        m_dragging = false;
        const QPoint p = mapTo(m_owner, e->position().toPoint());
        m_owner->BoxDragged(m_rowBox, m_rowBox ? p.y() : p.x());
    }

private:
    CSplitterWnd* m_owner;
    bool m_rowBox;
    bool m_dragging = false;
};

namespace {
int BarExtent()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
}  // namespace

CSplitterWnd::CSplitterWnd(CMapDocument* document, ViewFactory factory, CSize minPane, QWidget* parent)
    : QWidget(parent), m_pDocument(document), m_factory(std::move(factory)),
      m_minPane(CSize(std::max(1, minPane.cx), std::max(1, minPane.cy)))
{
    for (int i = 0; i < MaxRows; ++i) {
        m_rowBars[i] = new QScrollBar(Qt::Vertical, this);
        m_rowBars[i]->hide();
        QObject::connect(m_rowBars[i], &QAbstractSlider::actionTriggered, this,
                         [this, i](int action) { OnBarAction(true, i, action); });
        QObject::connect(m_rowBars[i], &QAbstractSlider::sliderReleased, this,
                         [this, i] { OnBarReleased(true, i); });
    }
    for (int i = 0; i < MaxCols; ++i) {
        m_colBars[i] = new QScrollBar(Qt::Horizontal, this);
        m_colBars[i]->hide();
        QObject::connect(m_colBars[i], &QAbstractSlider::actionTriggered, this,
                         [this, i](int action) { OnBarAction(false, i, action); });
        QObject::connect(m_colBars[i], &QAbstractSlider::sliderReleased, this,
                         [this, i] { OnBarReleased(false, i); });
    }
    m_rowBox = new CSplitBox(this, true);
    m_colBox = new CSplitBox(this, false);
    setMinimumSize(m_minPane.cx + BarExtent(), m_minPane.cy + BarExtent());
}

CSplitterWnd::~CSplitterWnd()
{
    // The panes detach from their document and forget their host before
    // the bars they use go.
    for (auto& row : m_panes)
        for (CMapView*& pane : row) {
            if (pane) {
                pane->removeEventFilter(this);
                pane->SetPaneHost(nullptr);
                delete pane;
                pane = nullptr;
            }
        }
}

CMapView* CSplitterWnd::MakePane(CMapView* neighbour)
{
    if (!m_factory)
        return nullptr;
    CMapView* view = m_factory(this);
    if (!view)
        return nullptr;
    view->setParent(this);
    view->SetPaneHost(this);
    view->installEventFilter(this);
    if (m_pDocument && !view->GetDocument())
        m_pDocument->AddView(*view);
    (void)neighbour;  // the view takes its neighbour's zoom and place itself
    view->show();
    return view;
}

bool CSplitterWnd::CreateFirstPane()
{
    if (m_nRows)
        return true;
    CMapView* view = MakePane(nullptr);
    if (!view)
        return false;
    m_panes[0][0] = view;
    m_nRows = m_nCols = 1;
    m_pActive = view;
    LayoutPanes();
    view->OnInitialUpdate();
    return true;
}

CMapView* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    return m_panes[row][col];
}

CMapView* CSplitterWnd::GetActivePane() const { return m_pActive; }

void CSplitterWnd::SetActivePane(int row, int col)
{
    if (CMapView* pane = GetPane(row, col)) {
        const bool changed = pane != m_pActive;
        m_pActive = pane;
        pane->setFocus(Qt::OtherFocusReason);
        if (changed && m_onActivePaneChanged)
            m_onActivePaneChanged(pane);
    }
}

bool CSplitterWnd::FindPane(const CMapView* pane, int& row, int& col) const
{
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (pane && m_panes[r][c] == pane) {
                row = r;
                col = c;
                return true;
            }
    return false;
}

unsigned CSplitterWnd::GetPaneId(const CMapView* pane) const
{
    int r = 0, c = 0;
    return FindPane(pane, r, c) ? FirstPaneId + 16u * unsigned(r) + unsigned(c) : 0u;
}

int CSplitterWnd::ClientWidth() const { return std::max(0, width() - BarExtent()); }
int CSplitterWnd::ClientHeight() const { return std::max(0, height() - BarExtent()); }

bool CSplitterWnd::SplitRow(int y)
{
    if (m_nRows != 1 || m_nCols == 0)
        return false;
    const int h = ClientHeight();
    if (y < m_minPane.cy || y > h - SplitterGap - m_minPane.cy)
        return false;
    CMapView* made[MaxCols] = {};
    for (int c = 0; c < m_nCols; ++c) {
        made[c] = MakePane(m_panes[0][c]);
        if (!made[c]) {
            for (int k = 0; k < c; ++k)
                delete made[k];
            return false;
        }
    }
    m_nRowSplit = y;
    m_nRows = 2;
    for (int c = 0; c < m_nCols; ++c)
        m_panes[1][c] = made[c];
    LayoutPanes();
    for (int c = 0; c < m_nCols; ++c)
        made[c]->OnInitialUpdate();
    return true;
}

bool CSplitterWnd::SplitColumn(int x)
{
    if (m_nCols != 1 || m_nRows == 0)
        return false;
    const int w = ClientWidth();
    if (x < m_minPane.cx || x > w - SplitterGap - m_minPane.cx)
        return false;
    CMapView* made[MaxRows] = {};
    for (int r = 0; r < m_nRows; ++r) {
        made[r] = MakePane(m_panes[r][0]);
        if (!made[r]) {
            for (int k = 0; k < r; ++k)
                delete made[k];
            return false;
        }
    }
    m_nColSplit = x;
    m_nCols = 2;
    for (int r = 0; r < m_nRows; ++r)
        m_panes[r][1] = made[r];
    LayoutPanes();
    for (int r = 0; r < m_nRows; ++r)
        made[r]->OnInitialUpdate();
    return true;
}

void CSplitterWnd::DestroyPane(int row, int col)
{
    CMapView*& pane = m_panes[row][col];
    if (!pane)
        return;
    if (pane == m_pActive)
        m_pActive = nullptr;
    pane->removeEventFilter(this);
    pane->SetPaneHost(nullptr);
    delete pane;  // detaches from the document
    pane = nullptr;
}

bool CSplitterWnd::DeleteRow(bool keepSecond)
{
    if (m_nRows != 2)
        return false;
    const int gone = keepSecond ? 0 : 1;
    for (int c = 0; c < m_nCols; ++c) {
        DestroyPane(gone, c);
        if (keepSecond)
            m_panes[0][c] = m_panes[1][c], m_panes[1][c] = nullptr;
    }
    m_nRows = 1;
    if (!m_pActive)
        m_pActive = m_panes[0][0];
    LayoutPanes();
    for (int c = 0; c < m_nCols; ++c)
        m_panes[0][c]->RecalcScrollSizes();
    if (m_onActivePaneChanged)
        m_onActivePaneChanged(m_pActive);
    return true;
}

bool CSplitterWnd::DeleteColumn(bool keepSecond)
{
    if (m_nCols != 2)
        return false;
    const int gone = keepSecond ? 0 : 1;
    for (int r = 0; r < m_nRows; ++r) {
        DestroyPane(r, gone);
        if (keepSecond)
            m_panes[r][0] = m_panes[r][1], m_panes[r][1] = nullptr;
    }
    m_nCols = 1;
    if (!m_pActive)
        m_pActive = m_panes[0][0];
    LayoutPanes();
    for (int r = 0; r < m_nRows; ++r)
        m_panes[r][0]->RecalcScrollSizes();
    if (m_onActivePaneChanged)
        m_onActivePaneChanged(m_pActive);
    return true;
}

void CSplitterWnd::MoveRowSplit(int y)
{
    if (m_nRows != 2)
        return;
    const int h = ClientHeight();
    if (y < m_minPane.cy)
        DeleteRow(true);
    else if (y > h - SplitterGap - m_minPane.cy)
        DeleteRow(false);
    else {
        m_nRowSplit = y;
        LayoutPanes();
    }
}

void CSplitterWnd::MoveColumnSplit(int x)
{
    if (m_nCols != 2)
        return;
    const int w = ClientWidth();
    if (x < m_minPane.cx)
        DeleteColumn(true);
    else if (x > w - SplitterGap - m_minPane.cx)
        DeleteColumn(false);
    else {
        m_nColSplit = x;
        LayoutPanes();
    }
}

void CSplitterWnd::BoxDragged(bool rowBox, int position)
{
    if (rowBox)
        SplitRow(position);
    else
        SplitColumn(position);
}

QScrollBar* CSplitterWnd::GetRowScrollBar(int row) const
{
    return (row >= 0 && row < MaxRows) ? m_rowBars[row] : nullptr;
}

QScrollBar* CSplitterWnd::GetColumnScrollBar(int col) const
{
    return (col >= 0 && col < MaxCols) ? m_colBars[col] : nullptr;
}

QScrollBar* CSplitterWnd::GetPaneScrollBar(const CMapView* pane, int bar)
{
    int r = 0, c = 0;
    if (!FindPane(pane, r, c))
        return nullptr;
    return bar == SB_VERT ? m_rowBars[r] : m_colBars[c];
}

bool CSplitterWnd::DoScrollBy(CMapView* pane, CSize size, bool doScroll)
{
    int r = 0, c = 0;
    if (!FindPane(pane, r, c))
        return pane ? pane->OnScrollBy(size, doScroll) : false;
    const bool moved = pane->OnScrollBy(size, doScroll);
    if (!doScroll)
        return moved;
    // The pane in the same row follows vertically, the one in the same
    // column horizontally; each from its own old position.
    if (size.cy)
        for (int k = 0; k < m_nCols; ++k)
            if (k != c && m_panes[r][k])
                m_panes[r][k]->OnScrollBy(CSize(0, size.cy), true);
    if (size.cx)
        for (int k = 0; k < m_nRows; ++k)
            if (k != r && m_panes[k][c])
                m_panes[k][c]->OnScrollBy(CSize(size.cx, 0), true);
    return moved;
}

void CSplitterWnd::OnBarAction(bool vertical, int index, int action)
{
    QScrollBar* bar = vertical ? m_rowBars[index] : m_colBars[index];
    const int code = CMapView::ScrollCodeFromAction(action);
    const int track = bar->sliderPosition();
    // The bar does not move itself: every pane that shares it scrolls and
    // the bar takes the position they settle on.
    CMapView* first = nullptr;
    const int count = vertical ? m_nCols : m_nRows;
    for (int k = 0; k < count; ++k) {
        CMapView* pane = vertical ? GetPane(index, k) : GetPane(k, index);
        if (!pane)
            continue;
        if (!first)
            first = pane;
        if (code < 0)
            continue;
        if (vertical)
            pane->OnVScroll(code, track, bar->isSliderDown());
        else
            pane->OnHScroll(code, track);
    }
    if (first)
        bar->setSliderPosition(vertical ? first->GetScrollPosition().y : first->GetScrollPosition().x);
}

void CSplitterWnd::OnBarReleased(bool vertical, int index)
{
    const int count = vertical ? m_nCols : m_nRows;
    for (int k = 0; k < count; ++k) {
        CMapView* pane = vertical ? GetPane(index, k) : GetPane(k, index);
        if (!pane)
            continue;
        const CPoint pos = pane->GetScrollPosition();
        if (vertical)
            pane->OnVScroll(SB_THUMBPOSITION, pos.y);
        else
            pane->OnHScroll(SB_THUMBPOSITION, pos.x);
    }
}

void CSplitterWnd::LayoutPanes()
{
    const int bar = BarExtent();
    const int w = ClientWidth();
    const int h = ClientHeight();
    int rowTop[MaxRows] = {0, 0}, rowHeight[MaxRows] = {h, 0};
    int colLeft[MaxCols] = {0, 0}, colWidth[MaxCols] = {w, 0};
    if (m_nRows == 2) {
        m_nRowSplit = std::clamp(m_nRowSplit, 0, std::max(0, h - SplitterGap));
        rowHeight[0] = m_nRowSplit;
        rowTop[1] = m_nRowSplit + SplitterGap;
        rowHeight[1] = std::max(0, h - rowTop[1]);
    }
    if (m_nCols == 2) {
        m_nColSplit = std::clamp(m_nColSplit, 0, std::max(0, w - SplitterGap));
        colWidth[0] = m_nColSplit;
        colLeft[1] = m_nColSplit + SplitterGap;
        colWidth[1] = std::max(0, w - colLeft[1]);
    }
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (m_panes[r][c])
                m_panes[r][c]->setGeometry(colLeft[c], rowTop[r], colWidth[c], rowHeight[r]);
    // The split boxes sit at the start of the first bars while the window
    // is not split that way.
    const int box = SplitBoxSize;
    for (int r = 0; r < MaxRows; ++r) {
        const bool shown = r < m_nRows;
        m_rowBars[r]->setVisible(shown);
        if (!shown)
            continue;
        int top = rowTop[r], height = rowHeight[r];
        if (r == 0 && m_nRows == 1) {
            top += box;
            height -= box;
        }
        m_rowBars[r]->setGeometry(w, top, bar, std::max(0, height));
    }
    for (int c = 0; c < MaxCols; ++c) {
        const bool shown = c < m_nCols;
        m_colBars[c]->setVisible(shown);
        if (!shown)
            continue;
        int left = colLeft[c], width = colWidth[c];
        if (c == 0 && m_nCols == 1) {
            left += box;
            width -= box;
        }
        m_colBars[c]->setGeometry(left, h, std::max(0, width), bar);
    }
    m_rowBox->setVisible(m_nRows == 1);
    m_rowBox->setGeometry(w, 0, bar, box);
    m_colBox->setVisible(m_nCols == 1);
    m_colBox->setGeometry(0, h, box, bar);
    update();
}

void CSplitterWnd::resizeEvent(QResizeEvent*)
{
    LayoutPanes();
}

void CSplitterWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().button().color();
    if (m_nRows == 2)
        p.fillRect(0, m_nRowSplit, width(), SplitterGap, face);
    if (m_nCols == 2)
        p.fillRect(m_nColSplit, 0, SplitterGap, height(), face);
    p.fillRect(ClientWidth(), ClientHeight(), BarExtent(), BarExtent(), face);
}

void CSplitterWnd::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (m_nRows == 2 && p.y() >= m_nRowSplit && p.y() < m_nRowSplit + SplitterGap)
        m_nDragging = 1;
    else if (m_nCols == 2 && p.x() >= m_nColSplit && p.x() < m_nColSplit + SplitterGap)
        m_nDragging = 2;
}

void CSplitterWnd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (!m_nDragging) {
        if (m_nRows == 2 && p.y() >= m_nRowSplit && p.y() < m_nRowSplit + SplitterGap)
            setCursor(Qt::SplitVCursor);
        else if (m_nCols == 2 && p.x() >= m_nColSplit && p.x() < m_nColSplit + SplitterGap)
            setCursor(Qt::SplitHCursor);
        else
            unsetCursor();
    }
}

void CSplitterWnd::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (m_nDragging == 1)
        MoveRowSplit(p.y());
    else if (m_nDragging == 2)
        MoveColumnSplit(p.x());
    m_nDragging = 0;
}

bool CSplitterWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* pane = dynamic_cast<CMapView*>(watched); pane && pane != m_pActive) {
            int r = 0, c = 0;
            if (FindPane(pane, r, c)) {
                m_pActive = pane;
                if (m_onActivePaneChanged)
                    m_onActivePaneChanged(pane);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
