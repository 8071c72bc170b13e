#pragma once
// Swap actions over settings of a voice, staff, system or the score. Each
// holds the other state of its values; Redo exchanges them with the
// document's, and Undo (the base's) exchanges them back.
#include "document/UndoAction.h"
#include "document/actions/ActionPaths.h"
#include "model/fonts/FontHandle.h"
#include "platform/Color.h"

#include <cstdint>
#include <string>

class CStaff;
class CVoice;
class Score;

// Add performed: copies of the voice's lyric baseline, verse distance,
// stem mode and lyrics font. Always places and reformats the voice's system
// and repaints all.
class CVoicePropertiesAction : public CUndoAction {
public:
    CVoicePropertiesAction(Score& score, CVoice* voice);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

private:
    Score& m_score;
    CVoicePath m_voice;
    int8_t m_nLyricBaseline = 0;
    int8_t m_nVerseDistance = 0;
    int8_t m_nStemMode = 0;
    CFontHandle m_lyricsFont;
};

// Run and add: the new extra spaces above and below (each clamped to
// 0 ... 100 when put into the staff) and colour. Always places and
// reformats the staff's system; when last, lays out (0 pages) and repaints
// all.
class CStaffSpacingAction : public CUndoAction {
public:
    CStaffSpacingAction(Score& score, CStaff* staff, int spaceAbove, int spaceBelow, COLORREF color);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

private:
    Score& m_score;
    CStaffPath m_staff;
    int m_nAbove = 0;
    int m_nBelow = 0;
    COLORREF m_color = 0;
};

// Add performed: copies of system index's justify, page-break and
// reset-numbering flags, name mode, left margin, bar-number correction, beam
// grouping, colour and tempo. Reformats it; when last, renumbers bars, lays
// out (0 pages) and repaints all.
class CSystemPropertiesAction : public CUndoAction {
public:
    CSystemPropertiesAction(Score& score, int systemIndex);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

private:
    Score& m_score;
    int m_nSystem = 0;
    uint32_t m_nFlags = 0;  // justify, page break and name mode bits
    uint8_t m_nResetNumbering = 0;
    int m_nLeftMargin = 0;
    int m_nBarCorrection = 0;
    int m_nBeamGrouping = 0;
    COLORREF m_color = 0;
    int m_nTempo = 0;
};

// The four bar-numbering bytes and the bar-number font, zero and the
// default font at first. The command's first Redo (last false) moves the
// document's values in; the command then sets the new ones in the document
// and adds the action. When last, renumbers bars and repaints all.
class CBarNumberingAction : public CUndoAction {
public:
    explicit CBarNumberingAction(Score& score);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

    uint8_t m_bShowBarNumbers = 0;
    uint8_t m_nBarNumberFrame = 0;
    uint8_t m_nBarNumberX = 0;
    uint8_t m_nBarNumberY = 0;
    CFontHandle m_font;

private:
    Score& m_score;
};

// Add performed: construction copies the current layout values (justify
// mode, the two notation flags and the separator flag of the template
// system, note spacing and its three options, beam slopes); the command may
// set them itself before it changes the document. Redo exchanges them, rebuilds the spacing
// table, reformats every system and lays out (re-placing staves); always
// repaints all.
class CScoreLayoutAction : public CUndoAction {
public:
    explicit CScoreLayoutAction(Score& score);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

    uint8_t m_templateOptions[4] = {};
    int32_t m_nRelativeSpacing = 0;
    int32_t m_nSpacingStep = 0;
    uint8_t m_bMoveForGraphics = 0;
    uint8_t m_bCompression = 0;
    uint8_t m_bMoveForLyrics = 0;
    int32_t m_nBeamSlope[4] = {};

private:
    Score& m_score;
};

// The three information texts, empty; the command copies the current
// texts in before setting the new ones. Exchanges references, commentary
// and author text.
class CScoreInfoAction : public CUndoAction {
public:
    explicit CScoreInfoAction(Score& score);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

    std::string m_strReferences;
    std::string m_strCommentary;
    std::string m_strAuthor;

private:
    Score& m_score;
};
