#include "platform/framework/Document.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

std::string WholePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    // "." steps say nothing; ".." stays, since a link before it decides
    // where it leads.
    std::filesystem::path whole;
    for (const std::filesystem::path& part : absolute)
        if (!part.empty() && part != ".")
            whole /= part;
    return whole.string();
}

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
    m_strPathName = WholePath(path);
    SetTitle(TitleOfPath(m_strPathName));
    if (addToRecentFiles && !m_strPathName.empty() && RecentFiles())
        RecentFiles()(m_strPathName);
}

std::string CDocument::TitleOfPath(const std::string& path) const
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
