#pragma once
// The placement record every graphic object carries: what its position
// refers to and in which stem and voice situations it is shown. The object
// does not interpret the references; it hands the record to its owner
// element, which answers the point the object hangs on.
#include <cstdint>

class CArchive;

class CGraphicAttributes {
public:
    // Horizontal references.
    static constexpr uint8_t RefNotes = 0;
    static constexpr uint8_t RefStems = 1;
    // Vertical references.
    static constexpr uint8_t RefStaveLines = 0;
    static constexpr uint8_t RefOuterNote = 1;
    static constexpr uint8_t RefInnerNote = 2;
    static constexpr uint8_t RefStemEnd = 3;
    static constexpr uint8_t RefTop = 4;
    static constexpr uint8_t RefBottom = 5;
    // Largest minimum distance, in half line distances.
    static constexpr uint8_t MaxMinDistance = 8;

    // Flag bits.
    static constexpr uint8_t AnchorToLine = 0x01;
    static constexpr uint8_t VisibleStemUp = 0x02;
    static constexpr uint8_t VisibleStemDown = 0x04;
    static constexpr uint8_t VisibleUpperVoice = 0x08;
    static constexpr uint8_t VisibleMainVoice = 0x10;
    static constexpr uint8_t VisibleLowerVoice = 0x20;
    static constexpr uint8_t VisibilityMask = 0x3E;
    static constexpr uint8_t DefaultFlags = VisibilityMask;

    CGraphicAttributes() = default;
    CGraphicAttributes(uint8_t horzRef, uint8_t vertRef, uint8_t minDistance, uint8_t flags)
        : m_nHorzRef(horzRef), m_nVertRef(vertRef), m_nMinDistance(minDistance), m_bFlags(flags)
    {
    }
    virtual ~CGraphicAttributes() = default;
    CGraphicAttributes(const CGraphicAttributes&) = default;
    CGraphicAttributes& operator=(const CGraphicAttributes&) = default;

    // Four raw bytes: horizontal reference, vertical reference, minimum
    // distance, flags. Values are kept as stored.
    virtual void Serialize(CArchive& ar);

    bool IsVisibleEverywhere() const { return (m_bFlags & VisibilityMask) == VisibilityMask; }

    friend bool operator==(const CGraphicAttributes& a, const CGraphicAttributes& b)
    {
        return a.m_nHorzRef == b.m_nHorzRef && a.m_nVertRef == b.m_nVertRef &&
               a.m_nMinDistance == b.m_nMinDistance && a.m_bFlags == b.m_bFlags;
    }

    uint8_t m_nHorzRef = RefNotes;
    uint8_t m_nVertRef = RefStaveLines;
    uint8_t m_nMinDistance = 0;
    uint8_t m_bFlags = DefaultFlags;
};
