// Stretching a system to the line and centring rests that fill a bar.
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/VoiceItem.h"
#include "model/layout/PageWidth.h"
#include "platform/MulDiv.h"

#include <vector>

void CSystem::Justify(int firstNoteX, int naturalWidth)
{
    const int line = GetAvailableWidth();
    // Stored before the early returns, so it holds the line even when nothing moves.
    m_nLineWidth = line;
    const int a = firstNoteX < 0 ? 0 : firstNoteX;
    // A nearly empty system keeps its natural spacing.
    if (line - a <= 0 || line / 4 >= naturalWidth - a)
        return;
    // From here on naturalWidth - a is above line / 4 and so positive, which the division below
    // needs.
    if (naturalWidth > line && !(m_pOwner && m_pOwner->PermitsCompression()))
        return;
    for (const CStaff* staff : m_staves) {
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            for (CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                for (CVoiceItem* item = element; item; item = item->GetAttachedItem()) {
                    const int x = item->GetStoredX();
                    if (x > a)
                        item->SetX(a + MulDiv(x - a, line - a, naturalWidth - a));
                }
            }
        }
    }
}

void CSystem::CentreRests()
{
    std::vector<CVoiceItem*> items;
    for (const CStaff* staff : m_staves) {
        for (int v = 0; v < staff->GetVoiceCount(); ++v) {
            items.clear();
            CVoiceCursor cursor;
            cursor.Attach(staff->GetVoice(v), 1);
            for (; !cursor.IsAtEnd(); cursor.Next())
                items.push_back(cursor.GetElement());
            // The first and last items lack a neighbour on one side; i + 1 < size also copes with
            // an empty list, where size - 1 would wrap.
            for (size_t i = 1; i + 1 < items.size(); ++i) {
                CVoiceItem* rest = items[i];
                const CVoiceItem* before = items[i - 1];
                const CVoiceItem* after = items[i + 1];
                if (rest->GetType() != CVoiceItem::typeRest || before->GetSortRank() == CVoiceItem::rankNoteOrRest ||
                    after->GetSortRank() == CVoiceItem::rankNoteOrRest)
                    continue;
                // Neighbours at 2000 and 6000 give 4000; a rest with extents 0 and 400 then goes
                // to 3800.
                const int middle = (before->GetStoredX() + after->GetStoredX()) / 2;
                rest->SetX(middle - (rest->GetRightExtent() - rest->GetLeftExtent()) / 2);
            }
        }
    }
}
