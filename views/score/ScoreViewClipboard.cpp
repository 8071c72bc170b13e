// Edit/Copy, Cut and Paste: notes of one voice, whole systems or one marked
// graphic object go to the clipboard in the program's private formats and
// come back from it as one undo step.
#include "views/score/ScoreView.h"

#include "document/ScoreClipboard.h"
#include "graphics/GraphicTracker.h"
#include "model/containers/Voice.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "views/framework/KeyInput.h"

#include <algorithm>

namespace {

struct Formats {
    unsigned notes = 0, systems = 0, graphic = 0;
    bool Registered() const { return notes && systems && graphic; }
};

// Registered on first use; a registration that failed is tried again.
Formats& ClipboardFormats()
{
    static Formats formats;
    if (!formats.Registered()) {
        formats.notes = clipboard::RegisterFormat(ClipboardNotesFormat);
        formats.systems = clipboard::RegisterFormat(ClipboardSystemsFormat);
        formats.graphic = clipboard::RegisterFormat(ClipboardGraphicFormat);
    }
    return formats;
}

void ReportAccessError() { ShowMessageBox(IDS_CLIPBOARD_ACCESS, MB_OK | MB_ICONSTOP); }

}  // namespace

bool ScoreView::OnClipboardCommand(unsigned id)
{
    switch (id) {
    case ID_EDIT_COPY: OnEditCopy(); return true;
    case ID_EDIT_CUT: OnEditCut(); return true;
    case ID_EDIT_PASTE: OnEditPaste(); return true;
    default: return false;
    }
}

bool ScoreView::GetClipboardCommandState(unsigned id, bool& enabled) const
{
    const Score* score = GetScore();
    if (id == ID_EDIT_COPY || id == ID_EDIT_CUT) {
        const int kind = score ? m_selection.GetKind(*score) : CSelection::kindCursor;
        enabled = m_markedObjects.size() == 1 || kind == CSelection::kindVoiceRange || kind == CSelection::kindSystems;
        return true;
    }
    if (id != ID_EDIT_PASTE)
        return false;
    const Formats& formats = ClipboardFormats();
    enabled = false;
    if (!score || !formats.Registered())
        return true;
    // Notes need a voice to go into; systems make their own place.
    if (clipboard::IsFormatAvailable(formats.systems))
        enabled = true;
    else if (clipboard::IsFormatAvailable(formats.notes))
        enabled = score->GetSystemCount() > 0;
    else if (clipboard::IsFormatAvailable(formats.graphic))
        enabled = CanPasteGraphicAt(*score, m_selection);
    return true;
}

bool ScoreView::OnEditCopy()
{
    Score* score = GetScore();
    if (!score)
        return false;
    const Formats& formats = ClipboardFormats();
    if (!formats.Registered() || !clipboard::Open()) {
        ReportAccessError();
        return false;
    }
    clipboard::Empty();
    unsigned format = 0;
    std::vector<uint8_t> block;
    const int kind = m_selection.GetKind(*score);
    const ScoreAddress& a = m_selection.GetAnchor();
    const ScoreAddress& b = m_selection.GetEnd();
    CGraphicObject* object = m_markedObjects.size() == 1 ? m_markedObjects.front()->GetObject() : nullptr;
    if (object) {
        format = formats.graphic;
        block = WriteGraphicBlock(*object);
    } else if (kind == CSelection::kindVoiceRange) {
        if (const CVoice* voice = score->GetVoice(b)) {
            format = formats.notes;
            block = WriteNotesBlock(*voice, std::min(a.element, b.element), std::max(a.element, b.element));
        }
    } else if (kind == CSelection::kindSystems) {
        format = formats.systems;
        block = WriteSystemsBlock(*score, std::min(a.system, b.system), std::max(a.system, b.system));
    }
    bool handed = format != 0 && clipboard::SetData(format, std::move(block));
    if (!clipboard::Close())
        handed = false;
    if (format != 0 && !handed)
        ReportAccessError();
    return handed;
}

void ScoreView::OnEditCut()
{
    // Only what reached the clipboard may go from the score.
    if (OnEditCopy())
        OnKeyDown(VK_DELETE, 1, 0);
}

void ScoreView::OnEditPaste()
{
    const StepSelections stepSelections(*this);
    Score* score = GetScore();
    const Formats& formats = ClipboardFormats();
    if (!score || !formats.Registered() || !clipboard::Open())
        return;
    std::vector<uint8_t> block;
    unsigned format = 0;
    for (unsigned f : {formats.systems, formats.notes, formats.graphic})
        if (clipboard::GetData(f, block)) {
            format = f;
            break;
        }
    clipboard::Close();
    if (!format)
        return;

    UpdateCaret(false);
    InvertSelection();
    PasteResult result;
    if (format == formats.graphic) {
        result = PasteGraphic(*score, block, m_selection);
    } else {
        result = format == formats.systems ? PasteSystems(*score, block, m_selection)
                                           : PasteNotes(*score, block, m_selection);
        // Systems and elements were swapped or put in.
        if (result == PasteResult::Pasted)
            DropObjectStateOfViews(*score);
    }
    m_prevSelection = m_selection;
    Invalidate(true);
    UpdateCaret(true);
    if (result == PasteResult::TooManyStaves)
        ShowMessageBox(IDS_TOO_MANY_STAVES, MB_OK | MB_ICONSTOP);
    else if (result == PasteResult::Damaged)
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONSTOP);
    if (result == PasteResult::Pasted)
        ShowCursorInfo();
}
