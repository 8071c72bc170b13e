#include "platform/framework/Document.h"

#include <algorithm>
#include <utility>

namespace {

CDocument::RecentFileHook& RecentFiles()
{
    static CDocument::RecentFileHook hook;
    return hook;
}

}  // namespace

CDocumentView::~CDocumentView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(*this);
}

CDocument::~CDocument()
{
    for (CDocumentView* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocument::SetTitle(const std::string& title)
{
    m_strTitle = title;
    UpdateFrameTitles();
}

void CDocument::SetPathName(const std::string& path, bool addToRecentFiles)
{
    m_strPathName = path;
    const size_t slash = path.find_last_of("/\\");
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    if (addToRecentFiles && !path.empty() && RecentFiles())
        RecentFiles()(path);
}

CDocument::RecentFileHook CDocument::SetRecentFileHook(RecentFileHook hook)
{
    return std::exchange(RecentFiles(), std::move(hook));
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CDocument::AddView(CDocumentView& view)
{
    if (view.m_pDocument == this)
        return;
    if (view.m_pDocument)
        view.m_pDocument->RemoveView(view);
    view.m_pDocument = this;
    m_views.push_back(&view);
}

void CDocument::RemoveView(CDocumentView& view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), &view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view.m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CDocumentView* sender, int hintCode, uint32_t hintValue)
{
    // A view may close another one (or itself) while it handles the update,
    // so go over a copy and skip views that have left in the meantime; they
    // are looked up, not touched, since they may be gone.
    const std::vector<CDocumentView*> views = m_views;
    for (CDocumentView* view : views) {
        if (view == sender || !HasView(view))
            continue;
        view->OnUpdate(sender, hintCode, hintValue);
    }
}

void CDocument::UpdateFrameTitles()
{
    const std::vector<CDocumentView*> views = m_views;
    for (CDocumentView* view : views)
        if (HasView(view))
            view->OnUpdateFrameTitle();
}

bool CDocument::HasView(const CDocumentView* view) const
{
    return std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}
