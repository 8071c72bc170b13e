#pragma once
// The program's main window: the MDI frame with the score windows, the nine
// toolbars, the status bar and the position tip. It keeps
// the bar layout and its persistence, switches the editing bars off while a
// template-system window is active, runs the 100 ms tick that keeps the MIDI
// ports open and lets the active score do its periodic work, turns MIDI
// keyboard events into step entry, and on closing (after the save query)
// tells its peers and saves the bar state.
//
// What the frame needs of the score view (entering a MIDI note, going to a
// page or system, the document's periodic work) comes through
// CFrameViewServices, so the view plugs in without the frame knowing it.
#include "shell/frame/ChildFrame.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CoolMDIFrameWnd.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPianoWnd;
class CCommandManager;
class CMainStatusBar;
class CMapView;
class CMidiInPort;
class CMidiOutPort;
class CToolBarEx;
class QAction;
class QMenu;
class QTextDocument;
class CToolTipWnd;

// The services of the score view the frame calls on the active view. Unset
// functions mean "not a score view": the frame then does nothing there.
struct CFrameViewServices {
    // Whether the view is a score view (MIDI entry, go-to commands, idle).
    std::function<bool(CMapView*)> isScoreView;
    // The target that takes the view's own commands in the routing chain.
    std::function<CCmdTarget*(CMapView*)> commandTarget;
    // The target of the view's document, next in the chain: the commands
    // that work from every window of the document.
    std::function<CCmdTarget*(CMapView*)> documentTarget;
    // kind 0: new chord at the cursor, 1: add to the chord, 2: move on.
    std::function<void(CMapView*, int pitch, int kind)> enterMidiNote;
    // page: index is a page index, else a system index.
    std::function<void(CMapView*, int index, bool page)> goToSystemOrPage;
    // One step of the active score document's periodic work.
    std::function<void(CMapView*)> documentOnIdle;
    // The document's page and system counts for the status-bar popups.
    std::function<int(CMapView*)> pageCount;
    std::function<int(CMapView*)> systemCount;
};

// What the frame tells its peers when it closes and what it asks first.
struct CFramePeers {
    // The framework's "save all modified" query; false: the user cancelled.
    std::function<bool()> saveAllModified;
    // 0x0E710004 to every registered remote client.
    std::function<void(uint32_t message)> notifyClients;
    // 0xE7B100FF to the sequencer when its registration was found.
    std::function<void(uint32_t message)> notifySequencer;
    // The linked-file check when the program comes to the foreground.
    std::function<void()> checkLinkedFile;
    // The save question for a modified document whose last window is
    // closing; false keeps the window (Cancel, or the save failed).
    std::function<bool(CMapDocument& document)> saveModified;
    // The last window of the document has closed: the document goes.
    std::function<void(CMapDocument& document)> closeDocument;
};

class CMainFrame : public CCoolMDIFrameWnd, public CCmdTarget {
public:
    // The bars, in the order of creation.
    enum Bar {
        BarStandard, BarView, BarTemplateSystem, BarNoteEditing, BarDirectFormatting,
        BarNoteEntry, BarSound, BarNoteValue, BarGraphics, BarCount
    };
    // The eight bars whose visibility is remembered (all but Template System).
    static constexpr int RememberedBarCount = 8;

    static constexpr uint32_t ClosingNotice = 0x0E710004;
    static constexpr uint32_t SequencerClosingNotice = 0xE7B100FF;
    static constexpr intptr_t WindowMarker = 0x010AFCF1;
    static constexpr int TimerInterval = 100;  // ms

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The frame's creation (OnCreate): bars, menus, status bar,
    // position tip, timer. False when a part cannot be made. placement:
    // apply the stored window rectangle (PreCreateWindow) first.
    bool LoadFrame();
    bool IsLoaded() const { return m_bLoaded; }
    // Before LoadFrame: a frame for a run that never shows its window and
    // takes no keys (a print run) makes no tool bars, menus, accelerators
    // or mouse piano; its documents' windows, status bar and commands work.
    void SetWithoutBars(bool without) { m_bWithoutBars = without; }
    // The stored rectangle when it is usable: positive size and both
    // corners inside desktop; else an empty rectangle (default place).
    static CRect CreationRect(const CRect& stored, const CRect& desktop);

    // The one main frame of the program (nullptr before it exists).
    static CMainFrame* Instance();

    CCommandManager& Commands() { return *m_commands; }
    CMainStatusBar* StatusBar() const { return m_pStatusBar; }
    CToolBarEx* ToolBar(Bar bar) const { return m_bars[bar]; }
    QWidget* PositionTip() const { return m_pPositionTip; }
    // The mouse piano (MainFramePiano.cpp): made hidden with the frame,
    // shown and hidden by View/Mouse piano, its place kept in "piano".
    CPianoWnd* Piano() const;
    bool IsPianoShown() const { return m_bPianoShown; }
    void OnViewMousePiano();
    QTextDocument* RichEdit() const { return m_pRichEdit; }

    // Document windows. The child is added to the MDI area at its default
    // place and activated: the first of the run maximized, a later one
    // maximized while the active window is; nullptr when its pane cannot
    // be made.
    CChildFrame* CreateChildFrame(CMapDocument* document, CChildFrame::ViewFactory factory,
                                  CChildFrame::Kind kind = CChildFrame::Kind::Score);
    // Where a document window goes, as an MDI client places windows: the
    // index-th steps down from the client's top left by a caption height
    // per window, wrapping round, and every one is as large as the client
    // area less the steps it may take, never below MinimumChildSize.
    QRect DefaultChildRect(int index) const;
    // The smallest size a new or cascaded window gets: a staff with its
    // clef, signatures and a bar of notes, and both scroll bars.
    static QSize MinimumChildSize() { return QSize(320, 200); }
    // The close handling every document window gets, whichever way it was
    // made: closing a document's last window asks the save question and
    // takes the document with it; closing one of several closes just it.
    bool CanCloseChild(CChildFrame* closing) const;
    void OnChildClosed(CChildFrame* closed);
    // Window/Cascade: the windows that are not minimized, restored, at
    // the default places in turn, the active one on top.
    void CascadeChildFrames();
    // Window/Arrange icons: the minimized windows in rows along the
    // client area's bottom.
    void ArrangeIcons();
    // Brings a document window to the front, restored when minimized.
    void ActivateChild(CChildFrame* child);
    // A window restored from maximized: one that opened maximized goes to
    // its default place now.
    void OnChildRestored(CChildFrame* child);
    // The Window menu lists the first nine windows as these commands, and
    // the one beyond them that opens the list of all windows.
    static constexpr unsigned FirstWindowListId = 0xFF00;
    static constexpr int ListedWindowCount = 9;
    static constexpr unsigned MoreWindowsId = FirstWindowListId + ListedWindowCount;
    // The MDI area's current child (also while the piano or a dialog is
    // the active window), or nullptr.
    CChildFrame* ActiveChildFrame() const;
    std::vector<CChildFrame*> ChildFrames() const;
    // The current child's active pane; nullptr only when there is no child.
    CMapView* FindActiveView() const;
    // Tells the views when the active view changes (another child, another
    // pane, the last child gone): the old one is deactivated, then the new
    // one activated. Idempotent; run on every change of child or focus.
    void SyncActiveView();

    // The menu in use: 128 without a document, 129 score, 145 template
    // system; the accelerators follow it.
    void SetMenuResource(int menuId);
    int MenuResource() const { return m_nMenu; }
    // Hides "Edit in Quintaria" (34003) in every menu when no sequencer is
    // registered.
    void SetSequencerAvailable(bool available);

    // Bars.
    void SaveBarVisibility();
    bool IsBarRemembered(int bar) const { return m_bRemembered[bar] != 0; }
    void SetBarRemembered(int bar, bool visible) { m_bRemembered[bar] = visible ? 1 : 0; }
    void ShowTemplateToolbars(bool on);
    bool IsTemplateMode() const { return m_bTemplateMode != 0; }
    bool SwitchView(CChildFrame* oldFrame, CChildFrame::ViewFactory factory, CChildFrame::Kind kind);
    void ApplyFlatLook();
    bool IsFlatLook() const { return m_bFlat != 0; }
    void SetFlatLook(bool flat);
    // The bar state as saved under "Toolbars\T"; Restore ignores an empty
    // or damaged value.
    QByteArray SaveBarState() const;
    bool RestoreBarState(const QByteArray& state);
    bool LoadBarState();          // from the profile
    void WriteBarState();         // to the profile
    // Icon bars: the eight flags (Standard, View, Note entry, Note editing,
    // Note value, Direct formatting, Sound, Graphics) and the flat look as
    // the dialog leaves them; applied as OK does.
    struct IconBarChoice {
        std::array<bool, RememberedBarCount> visible{};
        bool flat = true;
    };
    IconBarChoice CurrentIconBarChoice() const;
    void ApplyIconBarChoice(const IconBarChoice& choice);
    void OnViewIconBars();

    // Status bar operations for the views.
    void InvalidateEntryPanes();
    void SetIndicatorPane(int pane, bool on);
    void ShowCursorPosition(const std::string& timeText, int pageIndex, int systemIndex);
    // The prompt of a command (the text before the line feed), substituted.
    std::string GetMessageString(unsigned id) const;

    // MIDI. The frame opens and closes these ports; without them MIDI is off.
    void SetMidiPorts(CMidiInPort* in, CMidiOutPort* out);
    void OnMidiInput();
    // Keys held during step entry: the pitch sounded per input key (-1 none).
    int HeldKeyCount() const;
    int HeldPitch(int key) const { return (key >= 0 && key < 128) ? m_heldPitch[key] : -1; }
    // Forgets the held keys; with soundOff each still-sounding pitch gets
    // its note-off.
    void ClearHeldKeys(bool soundOff = false);

    void SetViewServices(CFrameViewServices services) { m_services = std::move(services); }
    const CFrameViewServices& ViewServices() const { return m_services; }
    void SetPeers(CFramePeers peers) { m_peers = std::move(peers); }
    // The registered remote-control clients by their 32-bit handles, in the
    // order of registration, without duplicates; told when the frame closes.
    std::vector<uint32_t>& RemoteClients() { return m_remoteClients; }
    // The application's command target, last in the routing chain.
    void SetAppTarget(CCmdTarget* target) { m_pAppTarget = target; }
    // The popup a status pane click opens (pane 1, 2, 4, 5), as items, or
    // an empty list when the Go to dialog opens instead.
    void OpenPanePopup(int pane);
    // The last popup opened (tests look at it), or nullptr.
    QWidget* LastPanePopup() const { return m_pLastPopup; }

    // The 100 ms tick (also callable by tests) and its state.
    void OnTimer();
    bool IsTimerRunning() const { return m_timer.isActive(); }
    int GraphicsRepaintCountdown() const { return m_nGraphicsRepaint; }
    // Application activation (debounced by the caller or by the frame's own
    // watch of the application state).
    void OnActivateApp(bool active);
    bool IsAppActive() const { return m_bAppActive; }
    // The application's state as Qt reports it: going inactive takes effect
    // only when it lasts ActivationDebounce ms, so that focus moving between
    // the program's own windows neither closes the ports nor reruns the
    // linked-file check.
    static constexpr int ActivationDebounce = 200;
    void OnApplicationStateChanged(Qt::ApplicationState state);

    void OnGoToPageOrSystem(unsigned id);

    // The close sequence: the save query first; on Cancel nothing changes.
    // True when the frame closes.
    bool OnClose();
    // Which of the close steps ran (for the peers and tests).
    bool HasClosed() const { return m_bClosed; }

    // Window state kept in the application object.
    void OnSize();
    void OnMove();

    // "Melvora" or "Melvora - <child title>".
    void UpdateMainTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public:
    // Dropped files, each opened by the application's OpenDocumentFile.
    std::function<void(const std::string& path)> m_onDropFile;

private:
    bool CreateBars();
    void CreateMenus();
    void CreateStatusBar();
    void CreatePositionTip();
    void CreatePiano();
    void WritePianoSettings();
    void RegisterCommands();
    void OnPaneClicked(int pane);
    void OnSubWindowActivated();
    QSize ClientSize() const;
    int CascadeStep() const;
    void UpdateWindowList();
    // The windows the Window menu lists: the first nine, the active one in
    // the ninth place when it comes later, as MDI window menus do.
    std::vector<CChildFrame*> ListedChildFrames() const;
    void OnMoreWindows();
    void ApplyAccelerators(int menuId);
    void CentreTemplateBar();
    void AdoptChild(CChildFrame* child);

    std::unique_ptr<CCommandManager> m_commands;
    QTextDocument* m_pRichEdit = nullptr;
    uint8_t m_bFlat = 1;
    std::array<CToolBarEx*, BarCount> m_bars{};
    uint8_t m_bTemplateMode = 0;
    std::array<uint8_t, BarCount> m_bRemembered{};
    CMainStatusBar* m_pStatusBar = nullptr;
    class CZoomToolBar* m_pZoomBar = nullptr;
    QWidget* m_pPositionTip = nullptr;
    std::unique_ptr<QWidget> m_pOwnTip;   // a top-level tip has no parent
    CToolTipWnd* m_pPreviousTip = nullptr;
    int m_nMenu = 128;
    std::array<QMenuBar*, 3> m_menuBars{};
    QPointer<QMenu> m_pWindowMenu;
    QPointer<QAction> m_pWindowListSeparator;
    bool m_bSequencer = true;

    QPointer<CPianoWnd> m_pPiano;
    bool m_bPianoShown = false;
    CMidiInPort* m_pMidiIn = nullptr;
    CMidiOutPort* m_pMidiOut = nullptr;
    int16_t m_heldPitch[128];
    CFrameViewServices m_services;
    QPointer<CMapView> m_pActiveView;
    CFramePeers m_peers;
    std::vector<uint32_t> m_remoteClients;
    CCmdTarget* m_pAppTarget = nullptr;
    QWidget* m_pLastPopup = nullptr;
    bool m_bLastLinked = false;

    QBasicTimer m_timer;
    QBasicTimer m_deactivation;
    int m_nGraphicsRepaint = 5;
    bool m_bAppActive = true;
    bool m_bLoaded = false;
    bool m_bWithoutBars = false;
    bool m_bClosed = false;
    bool m_bClosing = false;
    bool m_bSettingTitle = false;
    bool m_bTemplateBarShown = false;
};
