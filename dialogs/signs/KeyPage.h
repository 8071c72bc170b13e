#pragma once
// "Key": a key signature from seven flats to seven sharps, or unchanged,
// chosen on a circle of fifths that the page paints into its own client
// area. Every choice goes straight into the one field; the painting shows
// it. The Alt shortcuts of five keys stay usable through buttons placed
// outside the page.
#include "dialogs/PropertyPageX.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <climits>

class CDC;

inline constexpr int IDD_PAGE_KEY = 137;

class CDlgPageKey : public CPropertyPageX {
public:
    static constexpr int Unchanged = INT_MIN;

    CDlgPageKey();

    bool OnInitDialog() override;

    // -7 (seven flats) ... 7 (seven sharps); below -7: unchanged.
    int m_nKey = Unchanged;

    // Every change of the key goes through here.
    void SelectKey(int key);
    // "&R" one fifth clockwise, "&L" counterclockwise; both go to C from
    // unchanged.
    void RotateRight();
    void RotateLeft();
    // A left click at a point of the page (client pixels).
    void HitTest(CPoint point);

    // The circle's geometry, recomputed from the client rectangle.
    struct Geometry {
        CRect square;
        int cx = 0, cy = 0;
        int R = 0, Rm = 0, Ri = 0;
    };
    Geometry GetGeometry() const;
    // The centre of key k's button.
    CPoint GetKeyButtonCentre(int key) const;
    // The whole page as the paint event draws it.
    void Paint(CDC& dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawKeyButton(CDC& dc, const Geometry& g, int key, bool selected) const;
    void DrawCentre(CDC& dc, const Geometry& g) const;
    bool InPicture(int id, CPoint point) const;
    COLORREF PageFace() const;
};
