// The whole layout of a system, in the order each step needs the one
// before: times, element layout, bars and beam groups, spacing,
// justification, rest centring, then the beams on the final x positions,
// the lyric lines below the notes, the objects that follow their notes,
// and the score's bar numbers.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemLayoutHooks.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/layout/WaitCursor.h"

void CSystem::Format()
{
    OutdateScreenInk();
    if (const SystemLayoutHook replacement = TestFormatReplacement())
        replacement(*this);
    else
        RunFormat();
    if (m_pOwner)
        m_pOwner->OnSystemFormatted(*this);
}

void CSystem::RunFormat()
{
    CWaitCursor wait;

    for (CStaff* staff : m_staves) {
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            CVoice* voice = staff->GetVoice(v);
            voice->ComputeTimes();
            voice->UpdateElements();
            voice->ComputeBarsAndBeams();
        }
    }

    int firstNoteX = -1, naturalWidth = 0;
    SpaceHorizontally(firstNoteX, naturalWidth, 32);
    const bool justify = (m_nFlags & FlagJustify) != 0;
    // Tighter spacing until the music fits; the last try stands. A line
    // that keeps its natural width is spaced tighter too where the music
    // would run past the paper, but not stretched; only a measurement of
    // the natural width asks for none.
    const int available = GetAvailableWidth();
    if (justify || !(m_nFlags & FlagNaturalSpacing)) {
        for (const int factor : kTighterFactors) {
            if (naturalWidth <= available)
                break;
            SpaceHorizontally(firstNoteX, naturalWidth, factor);
        }
    }
    // Still too wide: a score that permits compression squeezes it onto
    // the line, justified or not.
    if (justify || (naturalWidth > available && !(m_nFlags & FlagNaturalSpacing) && m_pOwner &&
                    m_pOwner->PermitsCompression()))
        Justify(firstNoteX, naturalWidth);
    CentreRests();
    for (CStaff* staff : m_staves)
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            staff->GetVoice(v)->LayoutBeams();
    // The stems and beams stand: the lyric lines go below them.
    PlaceLyricLines();
    for (CStaff* staff : m_staves)
        for (int v = 0; v < staff->GetVoiceCount(); ++v)
            staff->GetVoice(v)->FitGraphicsToNotes();
    // The staves move apart where their ink would meet.
    if (FitStaveRoom())
        RunPlaceStaves();

    // Against the count the numbering was made with, not the count before
    // this pass: a system that a split or join gave its bars before its
    // first format has the same count before and after it.
    if (m_pOwner && m_pOwner->ShowsBarNumbers() && GetBarCount() != GetStoredBarCount())
        m_pOwner->RenumberBars();
    m_nFlags &= ~FlagFormatPending;
}
