#include "shell/files/DocTemplate.h"

#include "document/Score.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

std::string CanonicalDocumentPath(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return ec ? path : p.string();
}

CDocTemplate::CDocTemplate(int resourceId, std::string docString, CChildFrame::ViewFactory viewFactory,
                           CChildFrame::Kind kind)
    : m_nResourceId(resourceId), m_strDocString(std::move(docString)), m_viewFactory(std::move(viewFactory)),
      m_kind(kind)
{
}

CDocTemplate::~CDocTemplate() = default;

std::string CDocTemplate::GetDocString(DocStringField field) const
{
    std::size_t pos = 0;
    for (int i = 0; i < field; ++i) {
        pos = m_strDocString.find('\n', pos);
        if (pos == std::string::npos)
            return std::string();
        ++pos;
    }
    const std::size_t end = m_strDocString.find('\n', pos);
    return m_strDocString.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

Score* CDocTemplate::OpenDocumentFile(const std::string* path)
{
    if (path) {
        const std::string canonical = CanonicalDocumentPath(*path);
        for (auto& doc : m_documents)
            if (!doc->GetPathName().empty() && CanonicalDocumentPath(doc->GetPathName()) == canonical) {
                if (m_activator)
                    m_activator(*doc);
                return doc.get();
            }
    }
    auto doc = std::make_unique<Score>();
    if (path) {
        if (!doc->OnOpenDocument(*path))
            return nullptr;
    } else {
        if (!doc->OnNewDocument())
            return nullptr;
        doc->SetTitle(GetDocString(docName) + std::to_string(++m_nUntitledCount));
    }
    Score* raw = doc.get();
    m_documents.push_back(std::move(doc));
    if (m_opener && !m_opener(*raw, m_viewFactory, m_kind)) {
        CloseDocument(raw);
        return nullptr;
    }
    return raw;
}

std::vector<Score*> CDocTemplate::GetDocuments() const
{
    std::vector<Score*> docs;
    for (const auto& d : m_documents)
        docs.push_back(d.get());
    return docs;
}

bool CDocTemplate::Owns(const Score* document) const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [&](const auto& d) { return d.get() == document; });
}

void CDocTemplate::CloseDocument(Score* document)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(), [&](const auto& d) { return d.get() == document; });
    if (it == m_documents.end())
        return;
    // Out of the list first: closing its windows comes back here.
    std::unique_ptr<Score> doomed = std::move(*it);
    m_documents.erase(it);
    if (m_closer)
        m_closer(*doomed);
}

bool CDocTemplate::SaveModified(Score& document)
{
    if (!document.IsModified())
        return true;
    const int answer = ShowMessageBox("Save changes to " + document.GetTitle() + "?",
                                      MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        return true;
    return document.DoFileSave();
}

bool CDocTemplate::SaveAllModified()
{
    for (auto& doc : m_documents)
        if (!SaveModified(*doc))
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments()
{
    while (!m_documents.empty())
        CloseDocument(m_documents.back().get());
}
