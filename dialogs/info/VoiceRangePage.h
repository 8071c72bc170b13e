#pragma once
// The voice range page of the score information sheet: for every stave
// template a bar from its lowest to its highest sounding pitch on a
// keyboard-wide scale, and below them one guide range of the settings
// (General/Voices) to compare with. The rows scroll when there are more
// templates than fit.
#include "dialogs/PropertyPageX.h"

#include <cstdint>
#include <string>
#include <vector>

class CDC;
class COwnerDrawButton;
class QScrollBar;

struct GuideRange {
    std::string name;
    int low = 60;
    int high = 84;
};
// The guide ranges of General/Voices: the count, then name, low and high
// of each range; at least one ("Sopran", 60 to 84 by default).
std::vector<GuideRange> ReadGuideRanges();

class CDlgPageInfoVoices : public CPropertyPageX {
public:
    static constexpr int IdList = 1501;
    static constexpr int IdFiller = 1502;
    static constexpr int IdRanges = 1503;
    static constexpr int IdGuide = 1601;
    static constexpr int IdScroll = 2512;
    static constexpr int RowHeight = 21;

    CDlgPageInfoVoices();
    bool OnInitDialog() override;

    // Set before the run, one entry per stave template: the names and
    // the lowest and highest sounding pitches (0 and 0 without notes).
    std::vector<std::string> m_names;
    std::vector<uint16_t> m_low;
    std::vector<uint16_t> m_high;

    // The scroll bar's codes, as its arrows, track and thumb send them.
    enum ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };
    void OnVScroll(int code, int position);
    // ">>": the instrument and vocal range dialog; after OK the guide
    // ranges are read again (combo, first entry, layout).
    void OnRanges();
    int FirstRow() const { return m_nFirst; }
    int VisibleRows() const { return m_nRows; }
    // The list drawn at its size (for looking at it and for tests).
    void DrawList(CDC& dc);
    // The x of a pitch on the scale, and of middle C.
    int PitchX(int pitch) const { return m_x0 + (m_f * pitch) / 12; }
    int MiddleCX() const { return m_xC; }
    int RowsBottom() const { return m_nRowsBottom; }

private:
    void FillGuides();
    void Layout();
    void DrawRow(CDC& dc, int row, int low, int high, const std::string& name, uint32_t color);
    int Entries() const { return int(m_names.size()); }

    std::vector<GuideRange> m_guides;
    COwnerDrawButton* m_list = nullptr;
    QScrollBar* m_scroll = nullptr;
    int m_nScrollHeight = 0;  // the scroll bar's full height from the template
    int m_nRows = 1;
    int m_nFirst = 0;
    int m_nRowsBottom = 0;
    int m_f = 1, m_xC = 0, m_x0 = 0;
    bool m_bSetting = false;
};
