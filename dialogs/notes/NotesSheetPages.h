#pragma once
// What the pages of the Notes/Rests sheet share: their template ids, the
// mixed values of their fields, the help-text colouring of the pages with a
// block of key help, and the horizontal shift slider of the General and
// Heads pages.
#include "platform/Color.h"
#include "resources/StringIds.h"

#include <QObject>

class CControlHost;
class CDataExchange;
class QLabel;

inline constexpr int IDD_PAGE_CHORDS_GENERAL = 285;
inline constexpr int IDD_PAGE_RESTS = 287;
inline constexpr int IDD_IRREGULAR_DIVISIONS = 294;
inline constexpr int IDD_PAGE_TUPLETS = 295;
inline constexpr int IDD_PAGE_HEADS = 300;
inline constexpr int IDD_PAGE_NOTES_FRAME = 343;
inline constexpr int IDD_PAGE_NOTES_STEM = 344;
inline constexpr int IDD_PAGE_NOTES_ARTICULATION = 345;
inline constexpr int IDD_PAGE_NOTES_NOTATION = 346;

// The mixed value of a signed field (an empty edit).
inline constexpr int MixedSigned = int(0x80000000u);

// The text colour of a key-help block: every static text at or below the
// top of control 1801 is dark blue; the others keep base.
inline constexpr COLORREF HelpTextColor = 0x800000;
COLORREF HelpBlockColor(const CControlHost& host, QLabel* label, COLORREF base);

// The horizontal shift of the General and Heads pages: slider 1101 with
// its centre at 0, the covers 1801 (a line over the track) and 1802 (a box
// over the centre) shown while the marked objects differ, and button 1504
// "&0". Moving the slider or "&0" makes the shift defined.
class CShiftSlider : public QObject {
public:
    // half: the slider runs from 0 to 2 * half; ticks every tickInterval
    // positions (0: none).
    CShiftSlider(CControlHost& host, int half, int tickInterval, bool& undetermined);
    // Loading: position shift + half, or the centre (and shift 0) while
    // undetermined; saving: shift = position - half.
    void Exchange(CDataExchange* pDX, int& shift);
    void ShowCovers(bool show);

private:
    void Define();

    CControlHost& m_host;
    int m_nHalf;
    bool& m_bUndetermined;
};
