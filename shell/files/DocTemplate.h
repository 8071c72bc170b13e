#pragma once
// A document template: makes score documents with their windows and keeps
// the documents it made. Its document string has seven fields separated by
// line feeds: window title, document name, File/New name, filter name,
// filter extension, file type id, file type name. Untitled documents are
// named after the document name with a counter that is never reused
// ("Score 1", "Score 2", ...); a file's document shows the file name
// without ".qnd".
//
// The window comes from an opener that the shell installs (the main
// frame's child frames); the view class from a factory, so that the score
// view and the template-system view plug in without this class knowing
// them.
#include "shell/frame/ChildFrame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Score;

class CDocTemplate {
public:
    enum DocStringField { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    // Opens a window on the document; false when none could be made.
    using FrameOpener = std::function<bool(Score& document, CChildFrame::ViewFactory factory, CChildFrame::Kind kind)>;
    // Brings an existing window of the document to the front.
    using FrameActivator = std::function<void(Score& document)>;
    // Closes every window of a document that is being deleted.
    using FrameCloser = std::function<void(Score& document)>;

    CDocTemplate(int resourceId, std::string docString, CChildFrame::ViewFactory viewFactory,
                 CChildFrame::Kind kind);
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int GetResourceId() const { return m_nResourceId; }
    std::string GetDocString(DocStringField field) const;
    CChildFrame::Kind GetKind() const { return m_kind; }
    const CChildFrame::ViewFactory& GetViewFactory() const { return m_viewFactory; }
    void SetViewFactory(CChildFrame::ViewFactory factory) { m_viewFactory = std::move(factory); }
    void SetFrameOpener(FrameOpener opener) { m_opener = std::move(opener); }
    void SetFrameActivator(FrameActivator activator) { m_activator = std::move(activator); }
    void SetFrameCloser(FrameCloser closer) { m_closer = std::move(closer); }

    // No path: a new untitled document. A path already open activates its
    // document and answers it. Otherwise the file is read; nullptr when it
    // cannot be read or no window could be made.
    Score* OpenDocumentFile(const std::string* path);
    // The documents in the order they were made.
    std::vector<Score*> GetDocuments() const;
    // Takes a document out and deletes it (its last window closed).
    void CloseDocument(Score* document);
    // Hands a document over to the template (a window of another template
    // shows it; the owner stays responsible for deleting it).
    bool Owns(const Score* document) const;
    // The framework's close prompt "Save changes to %1?" for a modified
    // document; false when the user cancelled or the save failed.
    static bool SaveModified(Score& document);
    // Asks for every modified document of the templates; false on Cancel.
    bool SaveAllModified();
    void CloseAllDocuments();

    int GetUntitledCount() const { return m_nUntitledCount; }

private:
    int m_nResourceId;
    std::string m_strDocString;
    CChildFrame::ViewFactory m_viewFactory;
    CChildFrame::Kind m_kind;
    FrameOpener m_opener;
    FrameActivator m_activator;
    FrameCloser m_closer;
    std::vector<std::unique_ptr<Score>> m_documents;
    int m_nUntitledCount = 0;
};

// Canonical form of a path for comparing open documents (case-sensitive).
std::string CanonicalDocumentPath(const std::string& path);
