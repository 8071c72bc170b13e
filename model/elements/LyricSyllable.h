#pragma once
// One syllable of one verse under a chord: the text, the verse label shown
// before the first verse line, and how it joins the next syllable.
#include <cstdint>
#include <string>

class CArchive;

class CLyricSyllable {
public:
    std::string m_strSyllable;
    std::string m_strLabel;
    uint8_t m_bAlignLeft = 0;
    uint8_t m_bExtender = 0;
    uint8_t m_bHyphen = 0;

    // Nothing to show and nothing to join: such a syllable is not kept.
    bool IsEmpty() const
    {
        return m_strSyllable.empty() && m_strLabel.empty() && !m_bAlignLeft && !m_bExtender && !m_bHyphen;
    }

    // A flags byte (align left, extender, hyphen, label follows, syllable
    // follows), then the label and the syllable as strings.
    void Write(CArchive& ar) const;
    void Read(CArchive& ar);

    friend bool operator==(const CLyricSyllable&, const CLyricSyllable&) = default;
};
