#pragma once
// The base of the score document: what a paged, zoomable document adds to
// the plain document. It knows the page in 1/100 mm (paper, printable area,
// margins), the extent its views scroll over, the page count, the paper
// orientation and the undo history through which every command records its
// change.
//
// The step protocol: a command makes its change through actions, either
// DoAction (the action applies the change itself) or AddAction (the command
// has made it and the action holds the other state); its first action opens
// a step, and one of the CloseUndoStep... calls names and closes it.
#include "document/PageMetrics.h"
#include "document/UndoManager.h"
#include "platform/Geometry.h"
#include "platform/framework/Document.h"

#include <cstdint>
#include <memory>
#include <string>

// What the document needs of its zoom-and-scroll views.
class CMapDocumentView : public CDocumentView {
public:
    // The document's extent changed (1/100 mm): the view recomputes its
    // scroll sizes.
    virtual void SetDocExtent(int32_t width, int32_t height) = 0;
};

class CMapDocument : public CDocument {
public:
    static constexpr const char* ClassName = "CMapDocument";
    static constexpr int32_t DefaultMargin = 2000;  // 20 mm

    // Reads the page of the default printer source.
    CMapDocument();
    ~CMapDocument() override;

    static std::unique_ptr<CDocument> CreateObject();
    virtual const char* GetClassName() const { return ClassName; }

    bool OnNewDocument() override;

    // Page metrics. With a source (the printer a print dialog chose) its page
    // is read, else the default printer's; without a printer an A4 sheet at
    // 300 dpi stands in.
    void UpdatePageMetrics(const CPrinterPageSource* printer = nullptr);
    const CPageMetrics& GetPageMetrics() const { return m_page; }
    int32_t GetPaperWidth() const { return m_page.paperWidth; }
    int32_t GetPaperHeight() const { return m_page.paperHeight; }
    CSize GetPaperSize() const { return {m_page.paperWidth, m_page.paperHeight}; }
    int32_t GetPrintOffsetX() const { return m_page.offsetX; }
    int32_t GetPrintOffsetY() const { return m_page.offsetY; }
    int32_t GetPrintableWidth() const { return m_page.printableWidth; }
    int32_t GetPrintableHeight() const { return m_page.printableHeight; }
    int32_t GetBorderRight() const { return m_page.borderRight; }
    int32_t GetBorderBottom() const { return m_page.borderBottom; }

    // Margins from the paper's edges.
    int32_t GetLeftMargin() const { return m_nLeftMargin; }
    int32_t GetTopMargin() const { return m_nTopMargin; }
    int32_t GetRightMargin() const { return m_nRightMargin; }
    int32_t GetBottomMargin() const { return m_nBottomMargin; }
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The same margins from the edges of the printable area, for printing.
    // They follow the margins and the page as they are now, so margins read
    // from a file or a model print in the right place without a new reading
    // of the page.
    int32_t GetPrinterLeftMargin() const { return m_nLeftMargin - m_page.offsetX; }
    int32_t GetPrinterTopMargin() const { return m_nTopMargin - m_page.offsetY; }
    int32_t GetPrinterRightMargin() const { return m_nRightMargin - m_page.borderRight; }
    int32_t GetPrinterBottomMargin() const { return m_nBottomMargin - m_page.borderBottom; }

    bool IsLandscape() const { return m_bLandscape != 0; }
    // Only the flag; applying an orientation is the score document's work.
    void SetLandscapeFlag(bool landscape) { m_bLandscape = landscape ? 1 : 0; }

    int32_t GetPageCount() const { return m_nPageCount; }
    void SetPageCount(int32_t count) { m_nPageCount = count; }

    // The extent the views scroll over. SetExtent keeps the stored extent
    // when both values are 0, and hands the stored one to every view either
    // way.
    CSize GetExtent() const { return {m_nDocWidth, m_nDocHeight}; }
    void SetExtent(int32_t width, int32_t height);

    // Undo. DoAction runs the action (cursor four zeros, last false) and
    // records it when it succeeds, else deletes it; it answers the run's
    // result. AddAction records a change already made; true unless the
    // history refused it (an action recording while an undo runs).
    bool DoAction(std::unique_ptr<CUndoAction> action);
    bool AddAction(std::unique_ptr<CUndoAction> action);
    // The close operations name the open step with a text of the string
    // table, a given text, two texts or a text and a table text (joined by a
    // blank) and close it; they mark the document modified only when a step
    // was recorded (not for an empty one, nor one that changes nothing).
    // They answer true.
    bool CloseUndoStep(unsigned stringId);
    bool CloseUndoStepText(const std::string& name);
    bool CloseUndoStepIds(unsigned firstId, unsigned secondId);
    bool CloseUndoStepTextAndId(const std::string& text, unsigned stringId);
    // Undo and Redo set the modified flag from what is left applied (or was
    // lost to the limit) when they did something. While a step is open they
    // refuse and change nothing.
    bool Undo(ScoreAddress& cursor);
    bool Redo(ScoreAddress& cursor);
    void ClearUndo();
    bool GetUndoName(std::string& name) const;
    bool GetRedoName(std::string& name) const;
    CUndoManager& GetUndoManager() { return m_undo; }
    const CUndoManager& GetUndoManager() const { return m_undo; }

protected:
    // After a step was undone or redone, before Undo or Redo return.
    virtual void OnUndoRedoDone() {}
    // Around the undoing or redoing of a step: afterwards (after
    // OnUndoRedoDone) the document brings what the step changed up to
    // date, and its views with it. Nothing here.
    virtual void OnHistoryStepStarts() {}
    virtual void OnHistoryStepApplied() {}

    uint8_t m_bLandscape = 0;
    int32_t m_nDocWidth = 0;
    int32_t m_nDocHeight = 0;
    int32_t m_nPageCount = 1;
    CPageMetrics m_page;
    int32_t m_nLeftMargin = DefaultMargin;
    int32_t m_nTopMargin = DefaultMargin;
    int32_t m_nRightMargin = DefaultMargin;
    int32_t m_nBottomMargin = DefaultMargin;
    CUndoManager m_undo;

private:
    void CloseStepAndMark(const std::string& name);
};
