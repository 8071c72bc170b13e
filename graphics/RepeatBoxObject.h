#pragma once
// The bracket over first and second endings (volta): a horizontal line with
// an optional hook at each end, solid or dashed, the hooks pointing down
// (or up, for an ottava-bassa style line), with the ending numbers written
// under its start.
#include "graphics/SpanObject.h"

#include <string>

class CRepeatBoxObject : public CSpanObject {
public:
    // Flags byte of the record.
    static constexpr uint8_t FlagLeftClosed = 0x01;
    static constexpr uint8_t FlagRightClosed = 0x02;
    static constexpr uint8_t FlagBroken = 0x04;
    static constexpr uint8_t FlagIndividually = 0x08;
    static constexpr uint8_t FlagOpenUpward = 0x10;

    explicit CRepeatBoxObject(CVoiceItem* owner = nullptr);

    // Base record, ends, height, colour, flags byte, number byte (first in
    // the low four bits, last in the high four).
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    // The line and the hooks' band, whether the hooks are shown or not.
    CRect GetRect() const override;
    // Both hooks and the line, each a band one handle size wide; a hook
    // switched off still belongs to it.
    void GetRegion(const CViewMapping& mapping, CRgn& region) const override;

    bool IsLeftClosed() const { return m_bLeftClosed != 0; }
    bool IsRightClosed() const { return m_bRightClosed != 0; }
    bool IsBroken() const { return m_bBroken != 0; }
    bool IsOpenUpward() const { return m_bOpenUpward != 0; }
    bool IsIndividually() const { return m_bIndividually != 0; }
    void SetLeftClosed(bool on) { m_bLeftClosed = on ? 1 : 0; }
    void SetRightClosed(bool on) { m_bRightClosed = on ? 1 : 0; }
    void SetBroken(bool on) { m_bBroken = on ? 1 : 0; }
    void SetOpenUpward(bool on) { m_bOpenUpward = on ? 1 : 0; }
    void SetIndividually(bool on) { m_bIndividually = on ? 1 : 0; }
    // 0 to 15; a last number below the first means no number.
    int GetFirstNumber() const { return m_nFirst; }
    int GetLastNumber() const { return m_nLast; }
    void SetNumbers(int first, int last);

    // The text under the start: "1.", "1. - 3." or "1. 2. 3."; empty when
    // the box shows no number.
    std::string GetNumberText() const;

protected:
    CRepeatBoxObject(const CRepeatBoxObject& other) = default;

private:
    // Height of the hooks' ends in object units.
    int HookHeight() const { return m_bOpenUpward ? m_nHeight - 64 : m_nHeight + 64; }

    uint8_t m_bLeftClosed = 1;
    uint8_t m_bRightClosed = 1;
    uint8_t m_bBroken = 0;
    uint8_t m_bOpenUpward = 0;
    uint8_t m_bIndividually = 0;
    uint8_t m_nFirst = 1;
    uint8_t m_nLast = 0;
};

// Its outline: the line from end to end.
class CRepeatBoxTracker : public CSpanTracker {
public:
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;
};

// Draws from a to b (device pixels, a vertical or horizontal run) in dashes
// and gaps each u long, beginning with a dash at a; the last dash is cut at
// b.
void DrawDashedRun(CDC& dc, CPoint a, CPoint b, int u);
