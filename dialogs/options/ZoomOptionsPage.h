#pragma once
// "Zoom" of the Options sheet: the eight preset zoom factors the zoom box
// and the zoom dialog offer, and the three short-cut zooms (Alt+F12, F12,
// Ctrl+F12), each in percent. A value holder.
#include "dialogs/PropertyPageX.h"

inline constexpr int IDD_OPTIONS_ZOOM = 409;

class CDlgPageZoom : public CPropertyPageX {
public:
    static constexpr int PresetCount = 8;
    static constexpr int ShortcutCount = 3;
    static constexpr int ValueCount = PresetCount + ShortcutCount;

    CDlgPageZoom();

    void DoDataExchange(CDataExchange* pDX) override;

    // Edits 1301-1308 the presets, 1309-1311 the short-cuts A, B and C.
    int m_nValue[ValueCount] = {};
};
