/*
 * Runs the application's main window: it builds the bars, menus and mouse piano, opens, swaps and
 * closes document windows, and passes commands, MIDI input and timer ticks to the active view.
 * LoadFrame does the building once after construction, and m_bLoaded keeps window events from
 * acting on a half-built frame. A change of active window arrives at OnSubWindowActivated, which
 * updates menu, template mode, active view and title in that order. Views are reached through the
 * function table m_services and documents through m_peers; entries may be empty and are tested
 * before a call.
 */
#include "shell/frame/MainFrame.h"

#include "shell/frame/PianoWnd.h"

#include "dialogs/UiText.h"
#include "dialogs/bars/BarDrawing.h"
#include "dialogs/bars/ToolBarEx.h"
#include "document/MapDocument.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/ToolbarIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/CommandManager.h"
#include "shell/frame/FrameResources.h"
#include "shell/frame/IconBarsDialog.h"
#include "shell/frame/MainStatusBar.h"
#include "shell/frame/MessagePane.h"
#include "shell/frame/ScoreViewServices.h"
#include "shell/frame/StatusPopups.h"
#include "shell/frame/WindowListDialog.h"
#include "shell/frame/ZoomToolBar.h"
#include "sound/core/MidiInPort.h"
#include "sound/core/MidiOutPort.h"
#include "sound/core/SoundEvents.h"
#include "views/MapView.h"
#include "views/score/PositionTip.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusTipEvent>
#include <QLayout>
#include <QStyle>
#include <QTextDocument>
#include <QTimerEvent>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {
// Set by the constructor and cleared by the destructor only while it still points at that frame,
// so a newer frame's entry survives the going of an older one.
CMainFrame* g_pMainFrame = nullptr;

constexpr const char* BarStateSection = "Toolbars\\T";
// Marks a child window that opened maximized, so that OnChildRestored computes its place on the
// first restore only.
const char* const PlacePendingProperty = "melvoraPlacePending";

struct BarInfo {
    unsigned captionId;
    unsigned controlId;
    int resourceId;
    // Qt matches tool bars by object name when it restores a saved state, so changing one of these
    // strings loses that bar's stored place.
    const char* objectName;
};
// In the order of CMainFrame::Bar.
constexpr BarInfo Bars[CMainFrame::BarCount] = {
    {IDS_BAR_STANDARD, ID_TOOLBAR, IDR_MAIN_FRAME, "Standard"},
    {IDS_BAR_VIEW, ID_ZOOM_BAR, IDR_VIEW_BAR, "View"},
    {IDS_BAR_TEMPLATE_SYSTEM, ID_TEMPLATE_SYSTEM_BAR, IDR_TEMPLATE_SYSTEM, "TemplateSystem"},
    {IDS_BAR_NOTE_EDITING, ID_NOTE_EDITING_BAR, IDR_NOTE_EDITING_BAR, "NoteEditing"},
    {IDS_BAR_DIRECT_FORMATTING, ID_DIRECT_FORMATTING_BAR, IDR_DIRECT_FORMATTING_BAR, "DirectFormatting"},
    {IDS_BAR_NOTE_ENTRY, ID_NOTE_ENTRY_BAR, IDR_NOTE_ENTRY_BAR, "NoteEntry"},
    {IDS_BAR_SOUND, ID_SOUND_BAR, IDR_SOUND_BAR, "Sound"},
    {IDS_BAR_NOTE_VALUE, ID_NOTE_VALUE_BAR, IDR_NOTE_VALUE_BAR, "NoteValue"},
    {IDS_BAR_GRAPHICS, ID_GRAPHICS_BAR, IDR_GRAPHICS_BAR, "Graphics"},
};
// The Icon bars dialog's order of the eight bars.
constexpr CMainFrame::Bar IconBarOrder[CMainFrame::RememberedBarCount] = {
    CMainFrame::BarStandard,   CMainFrame::BarView,  CMainFrame::BarNoteEntry,
    CMainFrame::BarNoteEditing, CMainFrame::BarNoteValue, CMainFrame::BarDirectFormatting,
    CMainFrame::BarSound,      CMainFrame::BarGraphics,
};
// The editing bars template mode hides.
constexpr CMainFrame::Bar EditingBars[6] = {
    CMainFrame::BarNoteEntry, CMainFrame::BarNoteEditing, CMainFrame::BarDirectFormatting,
    CMainFrame::BarSound,     CMainFrame::BarNoteValue,   CMainFrame::BarGraphics,
};

std::string LoadStringSubstituted(unsigned id)
{
    std::string s = LoadString(id);
    SubstituteUiText(s);
    return s;
}

// The substitution works on the Windows-1252 bytes, so the conversion to QString comes last.
QString Text(unsigned id) { return FromCp1252(LoadStringSubstituted(id)); }

}  // namespace

CMainFrame* CMainFrame::Instance() { return g_pMainFrame; }

CMainFrame::CMainFrame(QWidget* parent) : CCoolMDIFrameWnd(parent), m_commands(std::make_unique<CCommandManager>(this))
{
    // -1 marks a key that is not held. Zero cannot serve for that, since it is a valid MIDI pitch.
    std::fill(std::begin(m_heldPitch), std::end(m_heldPitch), int16_t(-1));
    g_pMainFrame = this;
    setAcceptDrops(true);
    // Lists the command targets in routing order: view, document, child window, this frame,
    // application. It is built from the view that is active when the function runs, so no target
    // outlives its window here. Entries can be null: with no window open the child window's place
    // holds a null pointer.
    m_commands->SetChain([this] {
        std::vector<CCmdTarget*> chain;
        CMapView* view = FindActiveView();
        if (view) {
            chain.push_back(m_services.commandTarget ? m_services.commandTarget(view) : dynamic_cast<CCmdTarget*>(view));
            chain.push_back(m_services.documentTarget ? m_services.documentTarget(view)
                                                      : dynamic_cast<CCmdTarget*>(view->GetMapDocument()));
        }
        chain.push_back(ActiveChildFrame());
        chain.push_back(this);
        chain.push_back(m_pAppTarget);
        return chain;
    });
    QObject::connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { OnSubWindowActivated(); });
    // A click or Tab into another pane of the splitter changes the active
    // view without any child activation.
    // Queued: focus also moves while windows are being destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) {
        QMetaObject::invokeMethod(this, [this] { SyncActiveView(); }, Qt::QueuedConnection);
    });
    m_services = ScoreViewServices();
    InstallScoreViewHooks();
    RegisterCommands();
}

CMainFrame::~CMainFrame()
{
    // Titles and activations that the going windows cause reach no half
    // destroyed frame.
    m_bLoaded = false;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    CToolBarEx::SetToolTipFunction(nullptr);
    // The zoom box loses its focus while the frame goes and then asks for
    // the active view: by then there is none to ask.
    if (m_pZoomBar)
        m_pZoomBar->SetActiveViewLookup(nullptr);
    // The port is closed only while this frame is its owner; one that another owner has taken
    // stays open.
    if (m_pMidiIn && m_pMidiIn->GetOwner() == this)
        m_pMidiIn->Close();
    // The document windows go while the frame is whole: their going
    // activates others, and that must not reach a half-destroyed frame.
    QObject::disconnect(MdiArea(), nullptr, this, nullptr);
    // Every pane popup still open goes now too, not only the last one: the
    // going of each tells this frame, which must still be whole then.
    if (m_pStatusBar) {
        // The popups are gathered first, because deleting one removes it from the child list being
        // walked.
        std::vector<CPanePopup*> popups;
        for (QObject* child : m_pStatusBar->children())
            if (auto* popup = dynamic_cast<CPanePopup*>(child))
                popups.push_back(popup);
        for (CPanePopup* popup : popups)
            delete popup;
    }
    // The earlier tip is put back before this frame's own goes, but only if no other tip has been
    // installed in the meantime.
    if (CToolTipWnd::Get() == m_pPositionTip)
        CToolTipWnd::Install(m_pPreviousTip);
    // ChildFrames returns a list of its own, so deleting windows does not disturb the loop.
    for (CChildFrame* child : ChildFrames())
        delete child;
}

// Accepts the stored place only if its size is positive and both its top-left and bottom-right
// corners lie on the desktop, whose right and bottom edges are exclusive. On a 1920 x 1080 desktop
// 100, 100, 900, 700 is kept, while a rectangle ending at x = 1920 is refused. The empty result
// makes LoadFrame use the default size.
CRect CMainFrame::CreationRect(const CRect& stored, const CRect& desktop)
{
    auto inside = [&desktop](int x, int y) {
        return x >= desktop.left && x < desktop.right && y >= desktop.top && y < desktop.bottom;
    };
    if (stored.Width() > 0 && stored.Height() > 0 && inside(stored.left, stored.top) &&
        inside(stored.right, stored.bottom))
        return stored;
    return CRect();
}

void CMainFrame::RegisterCommands()
{
    OnCommand(ID_VIEW_MOUSE_PIANO, [this](unsigned) { OnViewMousePiano(); });
    OnUpdateCommand(ID_VIEW_MOUSE_PIANO, [this](CCmdUI& ui) { ui.SetCheck(m_bPianoShown); });
    OnCommand(ID_VIEW_ICON_BARS, [this](unsigned) { OnViewIconBars(); });
    OnCommandRange(ID_GOTO_FIRST, ID_GOTO_LAST, [this](unsigned id) { OnGoToPageOrSystem(id); });
    // The framework's frame commands.
    OnCommand(ID_VIEW_STATUS_BAR, [this](unsigned) {
        if (m_pStatusBar)
            m_pStatusBar->setVisible(!m_pStatusBar->isVisible());
    });
    // isVisibleTo tells whether the bar would show along with the frame, so the check mark is
    // right even while the frame itself is hidden.
    OnUpdateCommand(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { ui.SetCheck(m_pStatusBar && m_pStatusBar->isVisibleTo(this)); });
    OnCommand(ID_WINDOW_CASCADE, [this](unsigned) { CascadeChildFrames(); });
    OnCommand(ID_WINDOW_TILE, [this](unsigned) { MdiArea()->tileSubWindows(); });
    OnCommand(ID_WINDOW_ARRANGE, [this](unsigned) { ArrangeIcons(); });
    for (unsigned id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE, ID_WINDOW_ARRANGE})
        OnUpdateCommand(id, [this](CCmdUI& ui) { ui.Enable(ActiveChildFrame() != nullptr); });
    // The Window menu's list of windows.
    const unsigned lastListed = FirstWindowListId + ListedWindowCount - 1;
    // The number picks from the same ListedChildFrames that fills the menu, so FirstWindowListId +
    // 2 activates the third window shown there. The index is tested because a window may have
    // closed since the menu was filled.
    OnCommandRange(FirstWindowListId, lastListed, [this](unsigned id) {
        const std::vector<CChildFrame*> children = ListedChildFrames();
        const std::size_t index = id - FirstWindowListId;
        if (index < children.size())
            ActivateChild(children[index]);
    });
    OnUpdateCommandRange(FirstWindowListId, lastListed, [this](CCmdUI& ui) {
        const std::vector<CChildFrame*> children = ListedChildFrames();
        const std::size_t index = ui.m_nID - FirstWindowListId;
        ui.Enable(index < children.size());
        ui.SetCheck(index < children.size() && children[index] == ActiveChildFrame() ? 1 : 0);
    });
    OnCommand(MoreWindowsId, [this](unsigned) { OnMoreWindows(); });
    OnCommand(ID_APP_EXIT, [this](unsigned) { close(); });
}

bool CMainFrame::LoadFrame()
{
    if (m_bLoaded)
        return true;
    CMainApp& app = GetMainApp();
    // The stored place when it lies on the desktop, else the default.
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    // QRect::right() is the last column inside, while CRect's right edge is one past it: a desktop
    // of 1920 columns starting at 0 has right() 1919 and needs 1920 here.
    const CRect place = CreationRect(app.m_rcWindow, CRect(desktop.left(), desktop.top(), desktop.right() + 1,
                                                            desktop.bottom() + 1));
    if (place.Width() > 0)
        setGeometry(place.left, place.top, place.Width(), place.Height());
    else
        resize(640, 480);

    m_pRichEdit = new QTextDocument(this);
    m_pRichEdit->setObjectName(QStringLiteral("71456"));
    // Read before CreateBars, which gives each bar its look from this flag. Any stored value but 0
    // means flat.
    m_bFlat = ReadSettingInt("Toolbars", "Flat", 1) ? 1 : 0;
    if (!m_bWithoutBars && !CreateBars())
        return false;
    CreateStatusBar();
    if (!m_bWithoutBars)
        CreateMenus();
    m_bTemplateMode = 0;
    CreatePositionTip();
    // The mouse piano is a bar of its own; a frame without bars (a print
    // run) never shows it.
    if (!m_bWithoutBars)
        CreatePiano();

    // The function is shared by the bars' class and captures this frame, which is why the
    // destructor resets it.
    CToolBarEx::SetToolTipFunction([this](unsigned id) {
        const CChildFrame* child = ActiveChildFrame();
        return CChildFrame::ToolTipText(id, child ? child->GetDocument() : nullptr);
    });
    // UpdateMainTitle refreshes the title of the active window only, so the loop takes care of the
    // others.
    m_commands->AddIdleClient([this] {
        for (CChildFrame* child : ChildFrames())
            child->OnUpdateFrameTitle();
        UpdateMainTitle();
    });
    m_timer.start(TimerInterval, this);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) { OnApplicationStateChanged(state); });
    setWindowIcon(QIcon(QPixmap::fromImage(FrameResources::ApplicationIcon(32))));
    setProperty("userData", QVariant::fromValue<qlonglong>(WindowMarker));
    // Starts from the present link state, so that the first MIDI input is not taken for a change
    // of linking.
    m_bLastLinked = app.m_bMidiKeyboardLinked;
    // From here on size, move and title events take effect. Earlier they would overwrite the
    // stored window place with that of a frame still being built.
    m_bLoaded = true;
    UpdateMainTitle();
    return true;
}

bool CMainFrame::CreateBars()
{
    for (int i = 0; i < BarCount; ++i) {
        const BarInfo& info = Bars[i];
        // The View bar carries the zoom box.
        CZoomToolBar* zoomBar = i == BarView ? new CZoomToolBar(Text(info.captionId), this) : nullptr;
        CToolBarEx* bar = zoomBar ? zoomBar : new CToolBarEx(Text(info.captionId), true, this);
        bar->setObjectName(QString::fromLatin1(info.objectName));
        bar->setProperty("controlId", info.controlId);
        bar->LoadToolBar(*m_commands, FrameResources::ToolBarStrip(info.resourceId),
                         FrameResources::ToolBarButtons(info.resourceId));
        bar->SetFlatLook(m_bFlat != 0);
        bar->AttachTo(*m_commands);
        // The buttons, and the menus and other users of the action's icon,
        // get the sharp 2x picture on high-density screens.
        for (int b = 0; b < bar->ButtonCount(); ++b) {
            CToolBarExButton* button = bar->Button(b);
            const unsigned id = button->CommandId();
            const QImage large = FrameResources::ButtonPicture(id, 2);
            if (large.isNull())
                continue;
            button->SetLargeImage(large);
            QPixmap pixmap = QPixmap::fromImage(large);
            // Marked with ratio 2, the 32 x 30 picture has the same logical size as the 16 x 15
            // one, and the icon can offer either according to the screen's density.
            pixmap.setDevicePixelRatio(2);
            QIcon icon(QPixmap::fromImage(FrameResources::ButtonPicture(id, 1)));
            icon.addPixmap(pixmap);
            m_commands->Action(id)->setIcon(icon);
        }
        if (zoomBar) {
            zoomBar->CreateZoomBox();
            zoomBar->SetActiveViewLookup([this] { return FindActiveView(); });
            m_pZoomBar = zoomBar;
            zoomBar->AttachZoomUpdate(*m_commands);
        }
        // The bars keep the classic face colour their buttons are drawn in.
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, BarColors().buttonFace);
        bar->setPalette(palette);
        bar->setAutoFillBackground(true);
        m_bars[std::size_t(i)] = bar;
    }
    // The bar registered last gives a command's menu image.
    for (CToolBarEx* bar : m_bars)
        MenuHelper().AddToolbar(bar);
    m_bars[BarView]->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_bars[BarStandard]);
    addToolBar(Qt::TopToolBarArea, m_bars[BarView]);
    addToolBar(Qt::TopToolBarArea, m_bars[BarNoteEntry]);
    addToolBar(Qt::TopToolBarArea, m_bars[BarNoteValue]);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_bars[BarNoteEditing]);
    addToolBar(Qt::TopToolBarArea, m_bars[BarDirectFormatting]);
    addToolBar(Qt::TopToolBarArea, m_bars[BarSound]);
    addToolBar(Qt::TopToolBarArea, m_bars[BarTemplateSystem]);
    addToolBar(Qt::LeftToolBarArea, m_bars[BarGraphics]);
    // Template System floats hidden at the centre of the client area.
    CToolBarEx* tmpl = m_bars[BarTemplateSystem];
    // As a tool window the bar is a window of its own, which CentreTemplateBar requires: it does
    // nothing for a docked bar.
    tmpl->setWindowFlags(Qt::Tool);
    tmpl->hide();
    CentreTemplateBar();
    // The other bars start out remembered as shown. Template System has no such memory, because
    // the template mode alone shows and hides it.
    for (int i = 0; i < BarCount; ++i)
        if (i != BarTemplateSystem)
            m_bRemembered[std::size_t(i)] = 1;
    return true;
}

void CMainFrame::CreateStatusBar()
{
    // The keyboard indicators are a setting of the program's settings file.
    const bool fileSelected = IsSettingsFileSelected();
    // The program's file is selected for this one read only, and the earlier selection is put back
    // so that later reads go where they went before.
    UseSettingsFile(1);
    const bool indicators = ReadSettingInt("Settings", "Indicators", 0) != 0;
    UseSettingsFile(fileSelected ? 1 : 0);
    m_pStatusBar = new CMainStatusBar(FrameResources::StatusGlyphBitmap(), indicators, this);
    setStatusBar(m_pStatusBar);
    m_pStatusBar->m_onPaneClicked = [this](int pane) { OnPaneClicked(pane); };
    // Long operations show their message and progress bar in pane 0; the
    // pane unregisters itself when it goes.
    SetMessagePane(m_pStatusBar->MessagePane());
}

void CMainFrame::CreateMenus() { SetMenuResource(IDR_MAIN_FRAME); }

void CMainFrame::SetMenuResource(int menuId)
{
    // An unknown id, or a frame without bars, leaves the present menu and m_nMenu as they are.
    if (m_bWithoutBars || (menuId != IDR_MAIN_FRAME && menuId != IDR_SCORE && menuId != IDR_TEMPLATE_SYSTEM))
        return;
    m_nMenu = menuId;
    QMenuBar* bar = FrameResources::BuildMenuBar(menuId, *m_commands);
    // The Window menu (the one with Cascade) lists the windows; the list is
    // put in before the menu's items are made ours, so it is drawn alike.
    m_pWindowMenu = nullptr;
    // The separator belonged to the former Window menu; the next UpdateWindowList makes one for
    // the new menu.
    m_pWindowListSeparator = nullptr;
    for (QMenu* menu : bar->findChildren<QMenu*>())
        if (menu->actions().contains(m_commands->Action(ID_WINDOW_CASCADE)))
            m_pWindowMenu = menu;
    // Qt calls slots in the order they were connected, so this must stay ahead of the AttachMenu
    // loop below: the list is then filled before the update pass of the same opening.
    if (m_pWindowMenu)
        QObject::connect(m_pWindowMenu, &QMenu::aboutToShow, this, [this] { UpdateWindowList(); });
    SetMenu(bar);
    // A bar put in place after the window is shown stays hidden otherwise.
    bar->show();
    // Every pop-up, nested ones too, runs the update pass as it opens.
    for (QMenu* m : bar->findChildren<QMenu*>())
        m_commands->AttachMenu(m);
    ApplyAccelerators(menuId);
    SetSequencerAvailable(m_bSequencer);
}

void CMainFrame::ApplyAccelerators(int menuId)
{
    // Without this the shortcuts of the former menu would stay active beside the new ones.
    m_commands->ClearAccelerators();
    for (const CAccelEntry& a : FrameResources::Accelerators(menuId))
        m_commands->AddAccelerator(QKeySequence(QString::fromLatin1(a.key)), a.id);
    m_commands->SetAcceleratorWindow(this);
}

// The action may not exist yet when this is called. The flag is therefore kept, and
// SetMenuResource applies it again after each change of menu.
void CMainFrame::SetSequencerAvailable(bool available)
{
    m_bSequencer = available;
    if (QAction* a = m_commands->FindAction(ID_EDIT_IN_SEQUENCER))
        a->setVisible(available);
}

void CMainFrame::CreatePositionTip()
{
    // The frame's title and place come first; the tip's own creation then
    // makes it 200 x 80 and names it. It is captionless, so neither shows.
    // Where top-level windows cannot be placed it lives inside the frame.
    const bool inside = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    auto* tip = new CToolTipWnd(inside ? this : nullptr);
    tip->setWindowTitle(Text(IDS_PIANO));
    tip->resize(200, 80);
    tip->setWindowTitle(QStringLiteral("Hallo"));
    // Install hands back the tip used so far, which the destructor needs to put it in place again.
    m_pPreviousTip = CToolTipWnd::Install(tip);
    // Owned here only as a top-level window without a parent; inside the frame, Qt deletes it as
    // the frame's child.
    m_pOwnTip.reset(inside ? nullptr : tip);
    m_pPositionTip = tip;
    const QRect f = geometry();
    m_pPositionTip->move(f.center().x() - m_pPositionTip->width() / 2,
                         f.center().y() - m_pPositionTip->height() / 2);
}

// ---------------------------------------------------------------- children

CChildFrame* CMainFrame::CreateChildFrame(CMapDocument* document, CChildFrame::ViewFactory factory,
                                          CChildFrame::Kind kind)
{
    auto* child = new CChildFrame(document, std::move(factory), kind);
    // Nothing is hooked up or added to the MDI area yet, so an invalid window can simply be
    // deleted.
    if (!child->IsValid()) {
        delete child;
        return nullptr;
    }
    AdoptChild(child);
    // Beside a maximized window a new one is maximized too, as MDI does;
    // its place and size hold for when it is restored.
    const CChildFrame* active = ActiveChildFrame();
    const bool maximized = active && active->isMaximized();
    // The new window is not in the area yet, so the number of open windows is its index: the third
    // window gets index 2.
    const QRect place = DefaultChildRect(int(ChildFrames().size()));
    MdiArea()->addSubWindow(child);
    child->setGeometry(place);
    child->ActivateFrame(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
    // A window that opens maximized takes its default place from the
    // client area as it is when it is first restored: the frame may not
    // be on the screen yet, or have another size by then.
    if (child->isMaximized())
        child->setProperty(PlacePendingProperty, true);
    MdiArea()->setActiveSubWindow(child);
    // Called directly so that menu, bars and title are right even if the line above brings no
    // further activation signal.
    OnSubWindowActivated();
    return child;
}

void CMainFrame::AdoptChild(CChildFrame* child)
{
    child->m_canClose = [this](CChildFrame* closing) { return CanCloseChild(closing); };
    child->m_onClosed = [this](CChildFrame* closed) { OnChildClosed(closed); };
}

// Only the last window of a document asks to save, and a false answer keeps it open. With another
// window on the same document, no document at all, or no save function, the window may close at
// once.
bool CMainFrame::CanCloseChild(CChildFrame* closing) const
{
    CMapDocument* document = closing->GetDocument();
    if (!document)
        return true;
    for (CChildFrame* other : ChildFrames())
        if (other != closing && other->GetDocument() == document)
            return true;
    return !m_peers.saveModified || m_peers.saveModified(*document);
}

// The document is closed along with its last window. While another window still shows it, nothing
// happens here.
void CMainFrame::OnChildClosed(CChildFrame* closed)
{
    CMapDocument* document = closed->GetDocument();
    if (!document)
        return;
    for (CChildFrame* other : ChildFrames())
        if (other != closed && other->GetDocument() == document)
            return;
    // The views leave with their window; the document detaches them when
    // it goes first.
    closed->m_onClosed = nullptr;
    // Deferred because the call comes from the window itself through m_onClosed; deleting it now
    // would destroy an object whose code is still running.
    closed->deleteLater();
    if (m_peers.closeDocument)
        m_peers.closeDocument(*document);
}

QSize CMainFrame::ClientSize() const
{
    // Before the frame is first shown its layout has not placed the client
    // area yet: it is laid out on the frame's size now.
    if (!isVisible() && layout()) {
        layout()->activate();
        layout()->setGeometry(rect());
    }
    // The area inside the client's frame (its viewport, which a hidden
    // frame has not sized yet).
    return MdiArea()->contentsRect().size();
}

// The step leaves each covered window's caption visible: a caption of 24 and a border of 4 give
// 27. The floor of 8 keeps the step positive, as DefaultChildRect divides by it.
int CMainFrame::CascadeStep() const
{
    const QStyle* style = MdiArea()->style();
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, MdiArea());
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, MdiArea());
    return std::max(8, caption + border - 1);
}

// Cascades windows so that the last step ends at the client's corner. A client of 1000 x 600 with
// a step of 27 has 600 / 81 = 7 steps and windows of 811 x 411, at offsets 0 to 189. Index 9 wraps
// to 9 % 8 = 1 and so to offset 27. In a small client the minimum size wins and windows may reach
// past the edge.
QRect CMainFrame::DefaultChildRect(int index) const
{
    const QSize client = ClientSize();
    const int step = CascadeStep();
    const int steps = std::max(0, client.height() / (3 * step));
    const QSize size = QSize(client.width() - steps * step, client.height() - steps * step)
                           .expandedTo(MinimumChildSize());
    const int offset = step * (std::max(0, index) % (steps + 1));
    return QRect(QPoint(offset, offset), size);
}

void CMainFrame::OnChildRestored(CChildFrame* child)
{
    if (!m_bLoaded || !child->property(PlacePendingProperty).toBool())
        return;
    child->setProperty(PlacePendingProperty, false);
    const std::vector<CChildFrame*> children = ChildFrames();
    const auto it = std::find(children.begin(), children.end(), child);
    // The index is the window's position in the list now, which is lower than at opening if
    // earlier windows have closed since.
    child->setGeometry(DefaultChildRect(int(it - children.begin())));
}

void CMainFrame::CascadeChildFrames()
{
    CChildFrame* active = ActiveChildFrame();
    int index = 0;
    for (CChildFrame* child : ChildFrames()) {
        // A minimized window keeps its place and uses up no index, so the cascade has no gaps.
        if (child->isMinimized())
            continue;
        if (child->isMaximized())
            child->showNormal();
        child->setGeometry(DefaultChildRect(index++));
        child->raise();
    }
    // Raising each window in turn left the last one on top, so the active one is brought forward
    // again. A minimized one is left alone, because ActivateChild would restore it.
    if (active && !active->isMinimized())
        ActivateChild(active);
}

void CMainFrame::ArrangeIcons()
{
    const QSize client = ClientSize();
    // Rows fill from left to right and from the bottom up. In a client 500 wide, two icons of 200
    // fit; the third would end at 600, so it starts at x = 0, one row higher. An icon wider than
    // the client is still placed in a row that is empty.
    int x = 0;
    int bottom = client.height();
    int rowHeight = 0;
    for (CChildFrame* child : ChildFrames()) {
        if (!child->isMinimized())
            continue;
        const QSize icon = child->size();
        if (x > 0 && x + icon.width() > client.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        child->move(x, bottom - icon.height());
        x += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
    }
}

void CMainFrame::ActivateChild(CChildFrame* child)
{
    if (!child)
        return;
    if (child->isMinimized())
        child->showNormal();
    MdiArea()->setActiveSubWindow(child);
    child->raise();
    // The focus goes to the pane inside, not just to its window, so that keys reach the view.
    if (CMapView* pane = child->GetActivePane())
        pane->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::UpdateWindowList()
{
    QMenu* menu = m_pWindowMenu;
    if (!menu)
        return;
    // The loop runs up to MoreWindowsId so that the entry for further windows goes with the
    // numbered ones. removeAction does not delete the actions, so they can be added again below.
    for (unsigned id = FirstWindowListId; id <= MoreWindowsId; ++id)
        if (QAction* a = m_commands->FindAction(id))
            menu->removeAction(a);
    const std::vector<CChildFrame*> children = ChildFrames();
    if (children.empty()) {
        delete m_pWindowListSeparator;
        return;
    }
    // The separator stays in the menu between openings; only the entries after it are taken out
    // and added afresh.
    if (!m_pWindowListSeparator) {
        m_pWindowListSeparator = new QAction(menu);
        m_pWindowListSeparator->setSeparator(true);
        menu->addAction(m_pWindowListSeparator);
    }
    const QString prompt = Text(IDS_ACTIVATE_WINDOW);
    const std::vector<CChildFrame*> listed = ListedChildFrames();
    for (int i = 0; i < int(listed.size()); ++i) {
        QAction* a = m_commands->Action(FirstWindowListId + unsigned(i));
        // A title is shown as it is: its ampersands are no mnemonics.
        QString title = listed[std::size_t(i)]->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The second window, titled A & B, becomes "&2 A && B": the digit is the mnemonic and the
        // title's ampersand is shown. The title is filled in last, so a %1 within it is not taken
        // for a place marker.
        a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        a->setStatusTip(prompt);
        menu->addAction(a);
    }
    if (int(children.size()) > ListedWindowCount) {
        QAction* more = m_commands->Action(MoreWindowsId);
        more->setText(Text(IDS_MORE_WINDOWS));
        more->setStatusTip(Text(IDS_MORE_WINDOWS_PROMPT));
        menu->addAction(more);
    }
}

// Gives the windows the menu numbers, with the active one always among them. If the list had 9
// places and the eleventh window were active, places 1 to 8 would hold the first eight windows and
// place 9 the eleventh.
std::vector<CChildFrame*> CMainFrame::ListedChildFrames() const
{
    std::vector<CChildFrame*> children = ChildFrames();
    if (int(children.size()) <= ListedWindowCount)
        return children;
    CChildFrame* active = ActiveChildFrame();
    const auto firstUnlisted = children.begin() + ListedWindowCount;
    // Decided before the resize, which drops the part being searched and makes the iterator
    // invalid.
    const bool activeLater = active && std::find(firstUnlisted, children.end(), active) != children.end();
    children.resize(std::size_t(ListedWindowCount));
    if (activeLater)
        children.back() = active;
    return children;
}

void CMainFrame::OnMoreWindows()
{
    // The titles are built from this list in the same order, so the chosen number indexes it
    // directly. A result outside the list, such as a negative one, activates nothing.
    const std::vector<CChildFrame*> children = ChildFrames();
    std::vector<std::string> titles;
    int active = -1;
    for (CChildFrame* child : children) {
        if (child == ActiveChildFrame())
            active = int(titles.size());
        titles.push_back(ToCp1252(child->windowTitle()));
    }
    const int chosen = RunSelectWindowDialog(this, titles, active);
    if (chosen >= 0 && chosen < int(children.size()))
        ActivateChild(children[std::size_t(chosen)]);
}

// currentSubWindow, unlike activeSubWindow, still names the window while the application is in the
// background.
CChildFrame* CMainFrame::ActiveChildFrame() const
{
    return dynamic_cast<CChildFrame*>(MdiArea()->currentSubWindow());
}

std::vector<CChildFrame*> CMainFrame::ChildFrames() const
{
    std::vector<CChildFrame*> frames;
    // The default order is that of creation, so positions in the list do not shift when another
    // window is activated.
    for (QMdiSubWindow* w : MdiArea()->subWindowList())
        if (auto* c = dynamic_cast<CChildFrame*>(w))
            frames.push_back(c);
    return frames;
}

CMapView* CMainFrame::FindActiveView() const
{
    CChildFrame* child = ActiveChildFrame();
    return child ? child->GetActivePane() : nullptr;
}

void CMainFrame::SyncActiveView()
{
    CMapView* now = FindActiveView();
    CMapView* before = m_pActiveView.data();
    if (now == before)
        return;
    // A view whose window is being taken down (focus and activation move
    // while it goes) is no longer told anything.
    auto isLive = [this](const CMapView* view) {
        // Only addresses are compared and nothing is called on the view, which may be partly
        // destroyed already.
        for (CChildFrame* child : ChildFrames())
            for (const QWidget* w : child->findChildren<QWidget*>())
                if (w == static_cast<const QWidget*>(view))
                    return true;
        return false;
    };
    if (before && !isLive(before))
        before = nullptr;
    // Stored before either view is told, so that a nested call made by a handler finds nothing
    // changed and returns.
    m_pActiveView = now;
    if (before)
        before->OnActivateView(false, now, before);
    // The deactivation above may have led to yet another view or to the end of this one.
    // m_pActiveView then differs, and this view must not be activated any more.
    if (now && m_pActiveView == now)
        now->OnActivateView(true, now, before);
}

void CMainFrame::OnSubWindowActivated()
{
    CChildFrame* child = ActiveChildFrame();
    const int menu = !child ? 128 : child->GetKind() == CChildFrame::Kind::TemplateSystem ? 145 : 129;
    // Changing the menu rebuilds the whole menu bar and the accelerators, so it is done only when
    // the kind of window calls for another one.
    if (m_bLoaded && menu != m_nMenu)
        SetMenuResource(menu);
    ShowTemplateToolbars(child && child->GetKind() == CChildFrame::Kind::TemplateSystem);
    SyncActiveView();
    UpdateMainTitle();
    // Without a window no cursor has a place: the position panes go empty.
    if (!child)
        ShowCursorPosition(std::string(), -1, -1);
}

void CMainFrame::UpdateMainTitle()
{
    // Setting the title raises a title change event, whose handler calls this method again; the
    // flag ends that loop.
    if (m_bSettingTitle)
        return;
    std::string name = LoadString(IDR_MAIN_FRAME);
    if (name.empty())
        name = "Melvora";
    CChildFrame* child = ActiveChildFrame();
    const std::string childTitle = child ? child->OnUpdateFrameTitle() : std::string();
    // A maximized document window shows its title in the frame's, in
    // brackets after the frame's own (the MDI area adds it to whatever the
    // frame is titled); otherwise the frame names the active window.
    const bool maximized = child && child->isMaximized();
    const QString own = FromCp1252(child && !maximized ? name + " - " + childTitle : name);
    // With the name Melvora and a window titled Song, this gives "Melvora - Song", or "Melvora -
    // [Song]" when the window is maximized. Without a window it is the name alone.
    const QString shown = maximized ? FromCp1252(name + " - [" + childTitle + "]") : own;
    if (windowTitle() == shown)
        return;
    m_bSettingTitle = true;
    setWindowTitle(own);
    // The MDI area may already have added the bracketed part to the title just set, so the full
    // text is set only if the result still differs.
    if (windowTitle() != shown)
        setWindowTitle(shown);
    m_bSettingTitle = false;
}

// ---------------------------------------------------------------- bars

void CMainFrame::SaveBarVisibility()
{
    // Call this outside template mode: within it the editing bars are hidden and would be
    // remembered as switched off.
    for (int i = 0; i < BarCount; ++i)
        if (i != BarTemplateSystem && m_bars[std::size_t(i)])
            m_bRemembered[std::size_t(i)] = m_bars[std::size_t(i)]->isVisibleTo(this) ? 1 : 0;
}

void CMainFrame::ShowTemplateToolbars(bool on)
{
    // A call for the mode already in force does nothing, so activating one score window after
    // another leaves the bars alone.
    if (on == (m_bTemplateMode != 0))
        return;
    m_bTemplateMode = on ? 1 : 0;
    if (!on && m_bars[BarTemplateSystem])
        m_bars[BarTemplateSystem]->hide();
    // Entering hides the six bars without changing m_bRemembered, and leaving shows just those
    // remembered as on. A bar the user had switched off therefore stays off.
    for (Bar b : EditingBars)
        if (m_bars[b])
            m_bars[b]->setVisible(m_bRemembered[b] && !on);
    if (on && m_bars[BarTemplateSystem]) {
        // Placed at the centre while the frame was not yet on the screen:
        // the first showing puts it there again.
        if (!m_bTemplateBarShown)
            CentreTemplateBar();
        // Later showings skip the centring and leave the bar where the user has put it.
        m_bTemplateBarShown = true;
        m_bars[BarTemplateSystem]->show();
    }
}

void CMainFrame::CentreTemplateBar()
{
    CToolBarEx* tmpl = m_bars[BarTemplateSystem];
    if (!tmpl || !tmpl->isWindow())
        return;
    // The size is settled first because the centring uses it: a bar 400 wide around x = 700 starts
    // at 500.
    tmpl->adjustSize();
    const QWidget* client = MdiArea();
    const QPoint centre = client->mapToGlobal(client->rect().center());
    tmpl->move(centre.x() - tmpl->width() / 2, centre.y() - tmpl->height() / 2);
}

// Replaces a window with one of the other kind on the same document, carrying over zoom, page
// layout, place and window state. After a real switch oldFrame and its views are deleted, so the
// caller must not touch them. If the kind is already right, nothing changes and the result is
// true; on false the old window is still there.
bool CMainFrame::SwitchView(CChildFrame* oldFrame, CChildFrame::ViewFactory factory, CChildFrame::Kind kind)
{
    if (!oldFrame)
        return false;
    CMapView* oldView = oldFrame->GetActivePane();
    if (!oldView)
        return false;
    if (oldFrame->GetKind() == kind)
        return true;
    const int32_t zoom = oldView->GetZoom();
    const bool pageLayout = oldView->IsPageLayout();
    const QRect placement = oldFrame->geometry();
    const Qt::WindowStates state = oldFrame->windowState();
    auto* child = new CChildFrame(oldFrame->GetDocument(), std::move(factory), kind);
    if (!child->IsValid()) {
        delete child;
        return false;
    }
    AdoptChild(child);
    MdiArea()->addSubWindow(child);
    child->setGeometry(placement);
    child->ActivateFrame(state);
    // Without its hooks the old window goes with no save query and without closing the document,
    // which the new window now shows.
    oldFrame->m_canClose = nullptr;
    oldFrame->m_onClosed = nullptr;
    delete oldFrame;
    CMapView* view = child->GetActivePane();
    view->SetZoom(zoom);
    // The template-system view keeps the flag for the way back; the score
    // view gets the opposite and its page-layout command toggles it into
    // place, which lays the pages out for it.
    if (kind == CChildFrame::Kind::TemplateSystem) {
        view->SetPageLayout(pageLayout);
    } else {
        view->SetPageLayout(!pageLayout);
        view->OnCommand(ID_PAGE_LAYOUT);
    }
    MdiArea()->setActiveSubWindow(child);
    ShowTemplateToolbars(kind == CChildFrame::Kind::TemplateSystem);
    OnSubWindowActivated();
    return true;
}

void CMainFrame::SetFlatLook(bool flat)
{
    m_bFlat = flat ? 1 : 0;
    ApplyFlatLook();
}

void CMainFrame::ApplyFlatLook()
{
    for (CToolBarEx* bar : m_bars)
        if (bar)
            bar->SetFlatLook(m_bFlat != 0);
}

QByteArray CMainFrame::SaveBarState() const { return saveState(); }

bool CMainFrame::RestoreBarState(const QByteArray& state)
{
    // With nothing stored, the bars stay where CreateBars put them.
    if (state.isEmpty())
        return false;
    return restoreState(state);
}

// The state is binary and kept as base64 text. A missing entry decodes to an empty array and gives
// false.
bool CMainFrame::LoadBarState()
{
    const std::string s = ReadSettingString(BarStateSection, "State", "");
    return RestoreBarState(QByteArray::fromBase64(QByteArray::fromStdString(s)));
}

void CMainFrame::WriteBarState()
{
    WriteSettingString(BarStateSection, "State", SaveBarState().toBase64().toStdString());
}

CMainFrame::IconBarChoice CMainFrame::CurrentIconBarChoice() const
{
    IconBarChoice c;
    // Taken from the memory, not from the bars themselves, so that in template mode the dialog
    // shows the editing bars' own setting and not that they are hidden.
    for (int i = 0; i < RememberedBarCount; ++i)
        c.visible[std::size_t(i)] = m_bRemembered[IconBarOrder[i]] != 0;
    c.flat = m_bFlat != 0;
    return c;
}

void CMainFrame::ApplyIconBarChoice(const IconBarChoice& choice)
{
    if (choice.flat != (m_bFlat != 0))
        SetFlatLook(choice.flat);
    for (int i = 0; i < RememberedBarCount; ++i) {
        const Bar b = IconBarOrder[i];
        // Recorded even if the bar cannot show now: ticking Sound in template mode changes only
        // the memory, and the bar appears when the mode ends.
        m_bRemembered[b] = choice.visible[std::size_t(i)] ? 1 : 0;
        if (m_bars[b]) {
            // In template mode the editing bars stay hidden until it ends.
            const bool editing = std::find(std::begin(EditingBars), std::end(EditingBars), b) != std::end(EditingBars);
            m_bars[b]->setVisible(choice.visible[std::size_t(i)] && !(editing && m_bTemplateMode));
        }
    }
}

// ---------------------------------------------------------------- status bar

void CMainFrame::InvalidateEntryPanes()
{
    if (m_pStatusBar)
        m_pStatusBar->InvalidateEntryPanes();
}

void CMainFrame::SetIndicatorPane(int pane, bool on)
{
    if (m_pStatusBar)
        m_pStatusBar->SetIndicatorPane(pane, on);
}

void CMainFrame::ShowCursorPosition(const std::string& timeText, int pageIndex, int systemIndex)
{
    if (m_pStatusBar)
        m_pStatusBar->ShowCursorPosition(timeText, pageIndex, systemIndex);
}

std::string CMainFrame::GetMessageString(unsigned id) const
{
    std::string s = LoadString(id);
    // Only the part before the first line feed is the message: "Open a file\nOpen" gives "Open a
    // file".
    const std::size_t lf = s.find('\n');
    if (lf != std::string::npos)
        s.resize(lf);
    SubstituteUiText(s);
    return s;
}

void CMainFrame::OnPaneClicked(int pane) { OpenPanePopup(pane); }

// Pane 1 lists pages, 2 systems, 4 the note entry values and 5 the octaves. Any other pane leaves
// the list empty, and then no popup opens.
void CMainFrame::OpenPanePopup(int pane)
{
    if (!m_pStatusBar)
        return;
    CMainApp& app = GetMainApp();
    CMapView* view = FindActiveView();
    std::vector<CPanePopupItem> items;
    if (pane == 1 || pane == 2) {
        if (!view)
            return;
        const auto& countOf = pane == 1 ? m_services.pageCount : m_services.systemCount;
        const int count = countOf ? countOf(view) : 0;
        // Too many entries for a popup: the go-to service is called instead, with -1 in place of
        // an index.
        if (count > StatusPopups::MaxListEntries) {
            if (m_services.goToSystemOrPage)
                m_services.goToSystemOrPage(view, -1, pane == 1);
            return;
        }
        items = StatusPopups::ListItems(count, pane == 1 ? m_pStatusBar->CurrentPage() : m_pStatusBar->CurrentSystem(),
                                        pane == 1 ? ID_GOTO_FIRST : ID_GOTO_SYSTEM_FIRST);
    } else if (pane == 4) {
        items = StatusPopups::NoteEntryItems(app.m_nAccidental, app.m_nNoteValue,
                                             EntryModeDots(app.m_modifier.GetMode()));
    } else if (pane == 5) {
        items = StatusPopups::OctaveItems(app.m_nOctave);
    }
    if (items.empty())
        return;
    // The popup is a child of the status bar, where the destructor looks for those still open. A
    // choice first releases the pane, then runs the command, and only then redraws the entry
    // panes, so that they show the new values.
    auto* popup = new CPanePopup(std::move(items), m_pStatusBar->Glyphs(), [this, pane](unsigned id) {
        if (pane == 4 || pane == 5)
            m_pStatusBar->SetIndicatorPane(pane, false);
        m_commands->Execute(id);
        InvalidateEntryPanes();
    }, m_pStatusBar);
    if (pane == 4 || pane == 5)
        m_pStatusBar->SetIndicatorPane(pane, true);
    // However the popup ends, by a choice or without one, the pane is released here. The popup is
    // already being destroyed at this point, so its address is only compared.
    QObject::connect(popup, &QObject::destroyed, this, [this, popup, pane] {
        if (m_pLastPopup == popup)
            m_pLastPopup = nullptr;
        if ((pane == 4 || pane == 5) && m_pStatusBar)
            m_pStatusBar->SetIndicatorPane(pane, false);
    });
    if (QWidget* w = m_pStatusBar->Pane(pane)) {
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        const QScreen* screen = w->screen();
        popup->move(CPanePopup::PlaceFor(at, popup->size(), screen ? screen->availableGeometry() : at));
    }
    m_pLastPopup = popup;
    popup->show();
}

// ---------------------------------------------------------------- MIDI

void CMainFrame::SetMidiPorts(CMidiInPort* in, CMidiOutPort* out)
{
    m_pMidiIn = in;
    m_pMidiOut = out;
    // Keys held on the former input get no release from the new one, so the table starts empty.
    ClearHeldKeys();
}

int CMainFrame::HeldKeyCount() const
{
    return int(std::count_if(std::begin(m_heldPitch), std::end(m_heldPitch), [](int16_t p) { return p >= 0; }));
}

void CMainFrame::ClearHeldKeys(bool soundOff)
{
    const CMainApp& app = GetMainApp();
    for (int16_t& p : m_heldPitch) {
        // The table holds the pitch that was sounded, not the key number, so it can be sent as it
        // is.
        if (p >= 0 && soundOff && m_pMidiOut && app.m_bMidiThru)
            m_pMidiOut->NoteOff(app.m_nMelodicChannel, p);
        p = -1;
    }
}

void CMainFrame::OnMidiInput()
{
    if (!m_pMidiIn || !m_pMidiIn->IsOpen())
        return;
    CMainApp& app = GetMainApp();
    // Releases that arrive while unlinked are dropped below, so the held keys are silenced and
    // forgotten as soon as the link changes.
    if (app.m_bMidiKeyboardLinked != m_bLastLinked) {
        m_bLastLinked = app.m_bMidiKeyboardLinked;
        ClearHeldKeys(true);
    }
    CMapView* view = FindActiveView();
    const bool score = view && m_services.isScoreView && m_services.isScoreView(view);
    MidiInEvent event;
    // Events are taken from the port even when unlinked; left waiting, they would enter notes once
    // the keyboard is linked again.
    while (m_pMidiIn->PopEvent(event)) {
        if (!app.m_bMidiKeyboardLinked)
            continue;
        const int key = event.GetNote() & 0x7F;
        const int channel = app.m_nMelodicChannel;
        if (event.IsNoteOn()) {
            // Key 60 with octave -1 gives pitch 48; with octave 6 it gives 132, which is outside
            // MIDI's 0 to 127 and is dropped.
            const int pitch = key + 12 * app.m_nOctave;
            if (pitch < 0 || pitch > 127)
                continue;  // out of range after the octave shift
            // The same key came again without a release after an octave change. The old pitch is
            // stopped now, because the table has room for only one pitch per key and would lose
            // it.
            if (m_heldPitch[key] >= 0 && m_heldPitch[key] != pitch && m_pMidiOut && app.m_bMidiThru)
                m_pMidiOut->NoteOff(channel, m_heldPitch[key]);
            // Counted before this key is recorded. The last argument of enterMidiNote is 0 for the
            // first key down, 1 for a key added while others are held, and 2 once all are up: a
            // chord of two keys gives 0, 1 and then a single 2.
            const bool first = HeldKeyCount() == 0;
            if (app.m_bMidiThru && m_pMidiOut) {
                // Held over both calls, so that another user of this lock cannot change the
                // program between the program change and the note.
                std::lock_guard<std::recursive_mutex> lock(m_pMidiOut->GetLock());
                m_pMidiOut->ProgramChange(channel, app.m_nEntrySound);
                m_pMidiOut->NoteOn(channel, pitch, app.m_nEntryVolume);
            }
            if (score && m_services.enterMidiNote)
                m_services.enterMidiNote(view, pitch, first ? 0 : 1);
            m_heldPitch[key] = int16_t(pitch);
        } else {
            // The pitch comes from the table and is not computed again, so the right note ends
            // even if the octave was changed while the key was down.
            const int pitch = m_heldPitch[key];
            if (pitch < 0)
                continue;  // a key pressed before linking, or dropped
            if (app.m_bMidiThru && m_pMidiOut)
                m_pMidiOut->NoteOff(channel, pitch);
            m_heldPitch[key] = -1;
            if (HeldKeyCount() == 0 && score && m_services.enterMidiNote)
                m_services.enterMidiNote(view, 0, 2);
        }
    }
}

// ---------------------------------------------------------------- timer, activation

void CMainFrame::OnTimer()
{
    // Each tick tries again to open a port that is not open, so a device that was busy or missing
    // is picked up later.
    if (m_bAppActive) {
        if (m_pMidiIn && !m_pMidiIn->IsOpen() && m_pMidiIn->Open(this))
            ClearHeldKeys();
        if (m_pMidiOut && !m_pMidiOut->IsOpen())
            m_pMidiOut->Open();
        CMapView* view = FindActiveView();
        if (view && m_services.isScoreView && m_services.isScoreView(view) && m_services.documentOnIdle)
            m_services.documentOnIdle(view);
    }
    // Counts down once per tick and repaints at zero: a value of 2 repaints on the third tick and
    // then rests at -1, which means nothing is pending.
    if (m_nGraphicsRepaint >= 0) {
        if (m_nGraphicsRepaint == 0 && m_bars[BarGraphics])
            m_bars[BarGraphics]->update();
        --m_nGraphicsRepaint;
    }
}

void CMainFrame::OnActivateApp(bool active)
{
    if (active == m_bAppActive)
        return;
    m_bAppActive = active;
    // The ports are open only while the application is active. m_bAppActive is already false here,
    // so the timer does not open them again.
    if (!active) {
        if (m_pMidiIn)
            m_pMidiIn->Close();
        if (m_pMidiOut)
            m_pMidiOut->Close();
        return;
    }
    if (m_peers.checkLinkedFile)
        m_peers.checkLinkedFile();
    if (m_pMidiIn && !m_pMidiIn->IsOpen() && m_pMidiIn->Open(this))
        ClearHeldKeys();
    if (m_pMidiOut && !m_pMidiOut->IsOpen())
        m_pMidiOut->Open();
}

// Activation takes effect at once, deactivation only after ActivationDebounce. A short loss of
// activation therefore stops the timer again and never closes the MIDI ports. A wait already
// running is not restarted.
void CMainFrame::OnApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        m_deactivation.stop();
        OnActivateApp(true);
    } else if (m_bAppActive && !m_deactivation.isActive()) {
        m_deactivation.start(ActivationDebounce, this);
    }
}

void CMainFrame::OnGoToPageOrSystem(unsigned id)
{
    if (id >= ID_GOTO_LAST)
        return;
    CMapView* view = FindActiveView();
    if (!view || !m_services.isScoreView || !m_services.isScoreView(view) || !m_services.goToSystemOrPage)
        return;
    // Page ids lie below ID_GOTO_SYSTEM_FIRST and system ids start there. Each becomes a
    // zero-based index: ID_GOTO_SYSTEM_FIRST + 3 is system index 3.
    if (id < ID_GOTO_SYSTEM_FIRST)
        m_services.goToSystemOrPage(view, int(id - ID_GOTO_FIRST), true);
    else
        m_services.goToSystemOrPage(view, int(id - ID_GOTO_SYSTEM_FIRST), false);
}

// ---------------------------------------------------------------- close

bool CMainFrame::OnClose()
{
    // A repeated close after a successful one writes no settings and sends no notices again.
    if (m_bClosed)
        return true;
    // A second close request that arrives while the save query is open is refused, so the query is
    // not asked twice.
    if (m_bClosing)
        return false;
    m_bClosing = true;
    // The save query comes first: a Cancel must leave everything running.
    const bool go = !m_peers.saveAllModified || m_peers.saveAllModified();
    m_bClosing = false;
    if (!go)
        return false;
    if (m_peers.notifyClients)
        m_peers.notifyClients(ClosingNotice);
    // Template mode ends before the bar state is written; otherwise the editing bars would be
    // stored as hidden.
    ShowTemplateToolbars(false);
    WriteBarState();
    WriteSettingInt("Toolbars", "Flat", m_bFlat);
    WritePianoSettings();
    // The audible-entry keys of the piano's section are the entry's own.
    {
        const CMainApp& app = GetMainApp();
        WriteSettingInt("piano", "hear", app.m_bEntryHear);
        WriteSettingInt("piano", "sound", app.m_nEntrySound);
        WriteSettingInt("piano", "volume", app.m_nEntryVolume);
    }
    if (m_pMidiOut)
        m_pMidiOut->Close();
    if (m_pMidiIn)
        m_pMidiIn->Close();
    m_timer.stop();
    if (GetMainApp().m_bSequencerFound && m_peers.notifySequencer)
        m_peers.notifySequencer(SequencerClosingNotice);
    m_bClosed = true;
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!OnClose()) {
        event->ignore();
        return;
    }
    // Asked once already: the windows close without a second query.
    for (CChildFrame* child : ChildFrames())
        child->m_canClose = nullptr;
    MdiArea()->closeAllSubWindows();
    event->accept();
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) {
        OnTimer();
    } else if (event->timerId() == m_deactivation.timerId()) {
        // The timer would go on firing, so it is stopped to make this a single delayed call.
        m_deactivation.stop();
        OnActivateApp(false);
    } else
        CCoolMDIFrameWnd::timerEvent(event);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == MidiInputEventType) {
        OnMidiInput();
        return true;
    }
    if (event->type() == QEvent::StatusTip && m_pStatusBar) {
        // Into the message pane itself: a temporary status-bar message
        // would hide the pane and with it a running progress bar.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // An empty tip, as Qt sends when the pointer leaves an item, brings back the idle prompt.
        if (CMessagePane* pane = m_pStatusBar->MessagePane())
            pane->SetMessageText(tip.isEmpty() ? LoadStringSubstituted(IDS_IDLE_PROMPT) : ToCp1252(tip));
        return true;
    }
    return CCoolMDIFrameWnd::event(event);
}

void CMainFrame::OnSize()
{
    CMainApp& app = GetMainApp();
    app.m_bMaximized = isMaximized() ? 1 : 0;
    // A maximized or minimized frame leaves the stored rectangle alone, so the next start still
    // knows the normal place.
    if (!isMaximized() && !isMinimized()) {
        const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
        app.m_rcWindow = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
}

void CMainFrame::OnMove()
{
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    GetMainApp().m_rcWindow = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    CCoolMDIFrameWnd::resizeEvent(event);
    if (m_bLoaded)
        OnSize();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    CCoolMDIFrameWnd::moveEvent(event);
    // Moves that come from maximizing or minimizing must not replace the stored normal place.
    if (m_bLoaded && !isMaximized() && !isMinimized())
        OnMove();
}

void CMainFrame::changeEvent(QEvent* event)
{
    CCoolMDIFrameWnd::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_bLoaded)
        OnSize();
    // A maximized MDI child adds its own title in brackets; the frame's
    // title already names it.
    if (event->type() == QEvent::WindowTitleChange && m_bLoaded && !m_bSettingTitle)
        UpdateMainTitle();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Each local file is handed on separately, in the order of the drop; other URLs are skipped.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && m_onDropFile)
            m_onDropFile(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

void CMainFrame::OnViewIconBars()
{
    // The dialog edits this copy, so Cancel changes neither the bars nor what is remembered.
    IconBarChoice choice = CurrentIconBarChoice();
    if (RunIconBarsDialog(this, choice))
        ApplyIconBarChoice(choice);
}
