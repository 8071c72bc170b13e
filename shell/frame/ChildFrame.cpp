#include "shell/frame/ChildFrame.h"

#include "dialogs/UiText.h"
#include "document/MapDocument.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/FrameResources.h"
#include "shell/frame/MainFrame.h"
#include "views/MapView.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QWindowStateChangeEvent>

namespace {
bool g_bFirstChild = true;

// The part of a command string after its first line feed.
std::string ToolTipPart(unsigned id)
{
    const std::string s = LoadString(id);
    const std::size_t lf = s.find('\n');
    if (lf == std::string::npos)
        return std::string();
    std::string tip = s.substr(lf + 1);
    const std::size_t next = tip.find('\n');
    if (next != std::string::npos)
        tip.resize(next);
    return tip;
}
}  // namespace

CChildFrame::CChildFrame(CMapDocument* document, ViewFactory factory, Kind kind, QWidget* parent)
    : QMdiSubWindow(parent), m_pDocument(document), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The window menu closes on Ctrl+F4 alone: Ctrl+W is a key of the score
    // window's own table (repeat the last transposition).
    for (QAction* action : systemMenu()->actions())
        if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    setWindowIcon(QIcon(QPixmap::fromImage(FrameResources::DocumentIcon(16))));
    m_pSplitter = new CSplitterWnd(document, std::move(factory), CSize(10, 10), this);
    setWidget(m_pSplitter);
    m_pSplitter->CreateFirstPane();
    m_pSplitter->m_onActivePaneChanged = [this](CMapView*) {
        OnUpdateFrameTitle();
        // The frame tells the views; later, as a join deletes panes.
        if (CMainFrame* frame = CMainFrame::Instance())
            QMetaObject::invokeMethod(frame, [frame] { frame->SyncActiveView(); }, Qt::QueuedConnection);
    };
    OnUpdateFrameTitle();
    // Window/Split: four panes split at the centre, or one again.
    OnCommand(ID_WINDOW_SPLIT, [this](unsigned) { ToggleSplit(); });
    OnUpdateCommand(ID_WINDOW_SPLIT, [this](CCmdUI& ui) {
        ui.SetCheck(m_pSplitter->GetRowCount() > 1 || m_pSplitter->GetColumnCount() > 1);
    });
}

void CChildFrame::ToggleSplit()
{
    CSplitterWnd& s = *m_pSplitter;
    if (s.GetRowCount() > 1 || s.GetColumnCount() > 1) {
        s.DeleteRow();
        s.DeleteColumn();
        return;
    }
    s.SplitRow(s.height() / 2);
    s.SplitColumn(s.width() / 2);
}

CChildFrame::~CChildFrame() = default;

CMapView* CChildFrame::GetActivePane() const { return m_pSplitter ? m_pSplitter->GetActivePane() : nullptr; }

bool CChildFrame::IsFirstChildPending() { return g_bFirstChild; }
void CChildFrame::ResetFirstChild(bool pending) { g_bFirstChild = pending; }

void CChildFrame::ActivateFrame(Qt::WindowStates state)
{
    if (g_bFirstChild) {
        g_bFirstChild = false;
        showMaximized();
    } else if (state & Qt::WindowMaximized) {
        showMaximized();
    } else if (state & Qt::WindowMinimized) {
        showMinimized();
    } else {
        show();
    }
    if (CMapView* pane = GetActivePane())
        pane->setFocus(Qt::ActiveWindowFocusReason);
}

std::string CChildFrame::GetFrameBaseTitle() const
{
    std::string title = m_pDocument ? m_pDocument->GetTitle() : std::string();
    if (m_nWindow > 0)
        title += ":" + std::to_string(m_nWindow);
    return title;
}

std::string CChildFrame::OnUpdateFrameTitle()
{
    std::string title = GetFrameBaseTitle();
    if (m_kind == Kind::TemplateSystem) {
        std::string name = LoadString(IDS_TEMPLATE_SYSTEM_SHEET);
        SubstituteUiText(name);
        title += " - " + name;
    }
    if (m_pDocument && m_pDocument->IsModified())
        title += " *";
    if (title != m_strLastTitle || windowTitle().isEmpty()) {
        m_strLastTitle = title;
        setWindowTitle(FromCp1252(title));
    }
    return title;
}

std::string CChildFrame::ToolTipText(unsigned id, const CMapDocument* document)
{
    std::string text = FullToolTipText(id, document);
    // The text the bar shows is cut as the system's tooltip buffer cuts it.
    if (text.size() > MaxToolTipLength)
        text.resize(MaxToolTipLength);
    return text;
}

std::string CChildFrame::FullToolTipText(unsigned id, const CMapDocument* document)
{
    if (id == 0)
        return std::string();
    const std::string part = ToolTipPart(id);
    const bool undo = part == "<<";
    if (undo || part == ">>") {
        std::string name;
        const bool has = document && (undo ? document->GetUndoName(name) : document->GetRedoName(name));
        if (!has || name.empty())
            name = LoadString(IDS_NOT_POSSIBLE);
        std::string text = LoadString(undo ? IDS_UNDO : IDS_REDO) + ": " + name + " (" + LoadString(IDS_CTRL) +
                           (undo ? "+Z)" : "+Y)");
        SubstituteUiText(text);
        return text;
    }
    std::string text = part;
    SubstituteUiText(text);
    return text;
}

std::string CChildFrame::OnToolTipText(unsigned id) const { return ToolTipText(id, m_pDocument); }

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (m_canClose && !m_canClose(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && m_onClosed)
        m_onClosed(this);
}

void CChildFrame::changeEvent(QEvent* event)
{
    const bool wasMaximized = event->type() == QEvent::WindowStateChange &&
                              (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized);
    QMdiSubWindow::changeEvent(event);
    if (wasMaximized && !isMaximized() && !isMinimized())
        if (CMainFrame* frame = CMainFrame::Instance())
            frame->OnChildRestored(this);
}
