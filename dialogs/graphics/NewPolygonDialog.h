#pragma once
// "New Polygon": the number of corners of a polygon the insert command is
// about to make, 3 to 100.
#include "dialogs/DialogX.h"

inline constexpr int IDD_NEW_POLYGON = 211;

class CNewPolygonDialog : public CDialogX {
public:
    static constexpr int MinCorners = 3;
    static constexpr int MaxCorners = 100;
    explicit CNewPolygonDialog(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nCorners = 0;
};
