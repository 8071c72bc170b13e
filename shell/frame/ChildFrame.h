#pragma once
// The document window: an MDI child holding a dynamic splitter of up to
// four panes of one document. It titles itself from the document's title
// (" - Template System" for the template-system window, " *" while the
// document is modified) and routes commands to its panes' document.
//
// The view class comes from a factory, so that the score view and the
// template-system view plug in without the frame knowing them.
#include "shell/frame/CmdTarget.h"
#include "shell/frame/Splitter.h"

#include <QMdiSubWindow>

#include <string>

class CMapDocument;
class CMapView;

class CChildFrame : public QMdiSubWindow, public CCmdTarget {
public:
    enum class Kind { Score, TemplateSystem };
    using ViewFactory = CSplitterWnd::ViewFactory;

    // Creates the splitter and its first pane (OnCreateClient). IsValid
    // tells whether the pane could be made.
    CChildFrame(CMapDocument* document, ViewFactory factory, Kind kind = Kind::Score,
                QWidget* parent = nullptr);
    ~CChildFrame() override;

    bool IsValid() const { return GetActivePane() != nullptr; }
    Kind GetKind() const { return m_kind; }
    CMapDocument* GetDocument() const { return m_pDocument; }
    CSplitterWnd& GetSplitter() { return *m_pSplitter; }
    // The splitter's active pane.
    CMapView* GetActivePane() const;
    // Window/Split: splits into four panes at the centre, or joins them.
    void ToggleSplit();

    // Shows the frame: the first child frame of the run opens maximized,
    // every later one with the given state.
    void ActivateFrame(Qt::WindowStates state = Qt::WindowNoState);
    // The process-wide first-child flag (tests reset it).
    static bool IsFirstChildPending();
    static void ResetFirstChild(bool pending = true);

    // Builds and sets the title; returns it (Windows-1252).
    std::string OnUpdateFrameTitle();
    // The title the framework gives: the document title, and ":n" when the
    // document has more than one frame (SetWindowNumber).
    std::string GetFrameBaseTitle() const;
    void SetWindowNumber(int number) { m_nWindow = number; }

    // The tooltip text of a toolbar button's command (before the 79-byte
    // cut): undo and redo name their steps, every other text is
    // substituted. Empty for id 0.
    std::string OnToolTipText(unsigned id) const;
    // The same for any document (or none), used by the main frame when no
    // child frame is active.
    static std::string ToolTipText(unsigned id, const CMapDocument* document);
    static constexpr std::size_t MaxToolTipLength = 79;

    // Told when the frame is being closed (the document closes with its
    // last frame); the frame is already out of the MDI area's list.
    std::function<void(CChildFrame*)> m_onClosed;
    // Asked before the frame closes; false keeps it open (the save query).
    std::function<bool(CChildFrame*)> m_canClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static std::string FullToolTipText(unsigned id, const CMapDocument* document);

    CMapDocument* m_pDocument;
    Kind m_kind;
    CSplitterWnd* m_pSplitter;
    int m_nWindow = 0;
    std::string m_strLastTitle;
};
