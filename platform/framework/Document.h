#pragma once
// The document half of the program's document/view split: a document has a
// title, the file it belongs to, a modified flag and the views that show it.
// Views are told of changes through UpdateAllViews; what a hint means is the
// business of the document and view classes built on this base.
//
// Texts are Windows-1252, paths the program's own strings.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDocument;

// A view of a document. It is attached with CDocument::AddView and detaches
// itself when it dies first; a document that dies first leaves its views
// without a document.
class CDocumentView {
public:
    CDocumentView() = default;
    CDocumentView(const CDocumentView&) = delete;
    CDocumentView& operator=(const CDocumentView&) = delete;
    virtual ~CDocumentView();

    CDocument* GetDocument() const { return m_pDocument; }

    // The document changed. Hint code 0 carries no hint: the whole view is
    // out of date. Other codes give the value its meaning (code 1: a packed
    // repaint hint of the score document).
    virtual void OnUpdate(CDocumentView* sender, int hintCode, uint32_t hintValue) = 0;
    // The document's title or modified state changed; the frame that shows
    // this view retitles itself.
    virtual void OnUpdateFrameTitle() {}

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

class CDocument {
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    virtual ~CDocument();

    const std::string& GetTitle() const { return m_strTitle; }
    // Stores the title and lets the frames of every view retitle.
    virtual void SetTitle(const std::string& title);

    const std::string& GetPathName() const { return m_strPathName; }
    // Stores the path, made whole (absolute, without "." steps) once here,
    // so that it names the same file whatever the current folder becomes;
    // makes TitleOfPath of it the title and, when asked, hands the path to
    // the recent-file list.
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    // The title a path gives: its file name (the part after the last '/' or
    // '\\'). Documents of a file type leave their extension out.
    virtual std::string TitleOfPath(const std::string& path) const;
    // The recent-file list registers here; an empty function removes it.
    // Returns the previous receiver.
    using RecentFileHook = std::function<void(const std::string& path)>;
    static RecentFileHook SetRecentFileHook(RecentFileHook hook);

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // Empties the document; derived documents delete their data here.
    virtual void DeleteContents() {}
    // A fresh, untitled document: the contents are deleted, the path is
    // forgotten and the document is unmodified. False when it failed.
    virtual bool OnNewDocument();

    // Views, in the order they were added.
    void AddView(CDocumentView& view);
    void RemoveView(CDocumentView& view);
    const std::vector<CDocumentView*>& GetViews() const { return m_views; }
    // Tells every view but the sender; views may detach while being told.
    void UpdateAllViews(CDocumentView* sender, int hintCode = 0, uint32_t hintValue = 0);
    // Asks the frame of every view to retitle.
    void UpdateFrameTitles();

private:
    bool HasView(const CDocumentView* view) const;

    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
    std::vector<CDocumentView*> m_views;
};
