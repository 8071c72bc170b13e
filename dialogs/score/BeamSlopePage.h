#pragma once
// "Beam slope" of the Format/Score sheet: the rule that turns the slope of
// a beamed group of notes into the slope of its beam, a curve through two
// break points drawn as a graph. The user drags the two red boxes or picks
// one of five quick settings. The four values are whole degrees: x1, y1
// (first break point) and x2, y2 (second).
#include "dialogs/PropertyPageX.h"
#include "platform/Geometry.h"
#include "resources/StringIds.h"

inline constexpr int IDD_PAGE_BEAMS = 410;

class CDC;

class CDlgPageBeams : public CPropertyPageX {
public:
    static constexpr int QuickSettingCount = 5;
    // The rows of the quick settings 1401-1405: classical, Melvora 2,
    // standard, modern, horizontal.
    static const int QuickSettings[QuickSettingCount][4];
    // The axes' spans in degrees.
    static constexpr int HorizontalSpan = 65;
    static constexpr int VerticalSpan = 50;

    CDlgPageBeams();

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nX1 = 0, m_nY1 = 0, m_nX2 = 0, m_nY2 = 0;

    // The mouse, in page pixels.
    void OnLButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnLButtonUp(CPoint point);
    // A quick setting (0..4) copied into the values.
    void OnQuickSetting(int index);
    // Unchecks the five radios, then checks the one whose row equals the
    // values, if any.
    void UpdateQuickSettings();

    // The graph rectangle (the placeholder's rectangle in the page) and the
    // boxes' places as the next paint puts them.
    CRect GraphRect() const;
    CPoint BoxPosition(int box) const;
    int DragMode() const { return m_nDragMode; }
    // Draws the graph with its labels into dc, whose origin is the page's.
    void DrawGraph(CDC& dc) const;
    // The part of the page the graph draws on: the rectangle widened for
    // the labels.
    CRect GraphArea() const;
    // Whether the pointer at this place is over a box (shows the hand).
    bool IsOverBox(CPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The boxes onto the values, as a paint puts them.
    void PlaceBoxes() const;
    void InvalidateGraph();

    int m_nDragMode = 0;        // 0 none, 1 first box, 2 second box
    bool m_bCaptured = false;
    CPoint m_press;
    CPoint m_boxStart;
    // The boxes while dragged; the values rule at every paint.
    mutable CPoint m_box[2];
};
