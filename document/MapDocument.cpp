#include "document/MapDocument.h"

#include "platform/StringTable.h"

#include <algorithm>
#include <vector>

CMapDocument::CMapDocument()
{
    UpdatePageMetrics();
}

CMapDocument::~CMapDocument()
{
    // The actions may refer to the document's contents; they go before
    // anything else of the document does.
    m_undo.Clear();
}

std::unique_ptr<CDocument> CMapDocument::CreateObject()
{
    return std::make_unique<CMapDocument>();
}

bool CMapDocument::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

void CMapDocument::UpdatePageMetrics(const CPrinterPageSource* printer)
{
    m_page = CPageMetrics::FromPrinterPage(ReadPrinterPage(printer ? *printer : GetDefaultPrinterSource()));
}

void CMapDocument::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_nLeftMargin = left;
    m_nTopMargin = top;
    m_nRightMargin = right;
    m_nBottomMargin = bottom;
}

void CMapDocument::SetExtent(int32_t width, int32_t height)
{
    if (width != 0 || height != 0) {
        m_nDocWidth = width;
        m_nDocHeight = height;
    }
    // Copied first: a view may leave the document while it rescrolls.
    const std::vector<CDocumentView*> views = GetViews();
    for (CDocumentView* view : views) {
        const auto& current = GetViews();
        if (std::find(current.begin(), current.end(), view) == current.end())
            continue;
        if (auto* mapView = dynamic_cast<CMapDocumentView*>(view))
            mapView->SetDocExtent(m_nDocWidth, m_nDocHeight);
    }
}

bool CMapDocument::DoAction(std::unique_ptr<CUndoAction> action)
{
    // Refused before it runs, so no change is made that is not recorded.
    if (!action || !m_undo.CanRecord())
        return false;
    ScoreAddress cursor;
    const bool done = action->Redo(cursor, false);
    if (done)
        m_undo.AddAction(std::move(action));
    return done;
}

bool CMapDocument::AddAction(std::unique_ptr<CUndoAction> action)
{
    // A null action records nothing but is no failure of the command.
    return !action || m_undo.AddAction(std::move(action));
}

bool CMapDocument::CloseUndoStep(unsigned stringId)
{
    CloseStepAndMark(LoadString(stringId));
    return true;
}

bool CMapDocument::CloseUndoStepText(const std::string& name)
{
    CloseStepAndMark(name);
    return true;
}

bool CMapDocument::CloseUndoStepIds(unsigned firstId, unsigned secondId)
{
    CloseStepAndMark(LoadString(firstId) + ' ' + LoadString(secondId));
    return true;
}

bool CMapDocument::CloseUndoStepTextAndId(const std::string& text, unsigned stringId)
{
    CloseStepAndMark(text + ' ' + LoadString(stringId));
    return true;
}

void CMapDocument::CloseStepAndMark(const std::string& name)
{
    // A command that changed nothing leaves the mark as it was.
    if (m_undo.CloseStep(name))
        SetModifiedFlag(true);
}

bool CMapDocument::Undo(ScoreAddress& cursor)
{
    OnHistoryStepStarts();
    if (!m_undo.Undo(cursor))
        return false;
    SetModifiedFlag(m_undo.GetDroppedCount() + m_undo.GetCurrentIndex() > 0);
    OnUndoRedoDone();
    OnHistoryStepApplied();
    return true;
}

bool CMapDocument::Redo(ScoreAddress& cursor)
{
    OnHistoryStepStarts();
    if (!m_undo.Redo(cursor))
        return false;
    SetModifiedFlag(m_undo.GetDroppedCount() + m_undo.GetCurrentIndex() > 0);
    OnUndoRedoDone();
    OnHistoryStepApplied();
    return true;
}

void CMapDocument::ClearUndo()
{
    m_undo.Clear();
}

bool CMapDocument::GetUndoName(std::string& name) const
{
    return m_undo.GetUndoName(name);
}

bool CMapDocument::GetRedoName(std::string& name) const
{
    return m_undo.GetRedoName(name);
}
