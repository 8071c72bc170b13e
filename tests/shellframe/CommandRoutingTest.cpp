/*
 * Sends command ids through a chain of five targets and checks which handler takes them, and how
 * update handlers on the same chain set the enabled, checked and text state of the one action kept
 * per id. Most tests register logging or counting handlers on chosen targets, then start the
 * manager directly or through a menu, a key press or an idle pass, and read the log and the
 * action. The chain comes from a callback, so a target can drop out between two calls. The
 * accelerator table at the end needs no chain at all.
 */
#include "resources/CommandIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CmdTarget.h"
#include "shell/frame/CmdUI.h"
#include "shell/frame/CommandManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// The five targets of the routing chain; the view may be missing.
struct RoutingFixture : ::testing::Test {
    // Declared before the manager and so destroyed after it: the chain never outlives the targets
    // it points to.
    CCmdTarget view, document, child, frame, app;
    bool hasView = true;
    CCommandManager commands;
    std::vector<std::string> log;

    RoutingFixture()
    {
        // The list keeps five places. A missing view leaves a null in the first one, which routing
        // has to step over rather than stop at.
        commands.SetChain([this] {
            return std::vector<CCmdTarget*>{hasView ? &view : nullptr, &document, &child, &frame, &app};
        });
    }
    CCmdTarget::Handler Logger(const std::string& name)
    {
        // The name is copied, because the handler is called long after Logger has returned. The id
        // is ignored, so one logger serves single ids and ranges alike.
        return [this, name](unsigned) { log.push_back(name); };
    }
};

TEST_F(RoutingFixture, FirstTargetInOrderWithAHandlerTakesTheCommand)
{
    // Registered in another order than the chain's, so "document" in the log shows that the place
    // in the chain decides.
    frame.OnCommand(100, Logger("frame"));
    document.OnCommand(100, Logger("document"));
    app.OnCommand(100, Logger("app"));
    EXPECT_TRUE(commands.Execute(100));
    EXPECT_EQ(log, std::vector<std::string>{"document"});

    // Ranges route like single ids; the view comes before everything.
    view.OnCommandRange(ID_GOTO_FIRST, 34599, Logger("view"));
    frame.OnCommandRange(ID_GOTO_FIRST, 34599, Logger("frame"));
    log.clear();
    EXPECT_TRUE(commands.Execute(34450));
    EXPECT_EQ(log, std::vector<std::string>{"view"});

    // Without a view the chain starts at the document.
    hasView = false;
    log.clear();
    EXPECT_TRUE(commands.Execute(34450));
    // The document has no handler for 34450 and lets it pass, so the frame is the first to take
    // it.
    EXPECT_EQ(log, std::vector<std::string>{"frame"});

    EXPECT_FALSE(commands.Execute(101));
}

TEST_F(RoutingFixture, UpdateHandlerOfALaterTargetStillRules)
{
    // The view runs the command; the application decides when it may.
    bool allowed = false;
    view.OnCommand(200, Logger("view"));
    // The flag is captured by reference: changing it alters the next update pass without
    // registering again.
    app.OnUpdateCommand(200, [&](CCmdUI& ui) { ui.Enable(allowed); });
    EXPECT_FALSE(commands.UpdateCommand(200));
    // Execute asks the update handlers before it runs anything; a disabled command returns false
    // and leaves the log empty.
    EXPECT_FALSE(commands.Execute(200));
    EXPECT_TRUE(log.empty());
    allowed = true;
    EXPECT_TRUE(commands.Execute(200));
    EXPECT_EQ(log, std::vector<std::string>{"view"});

    // The first update handler wins, even when a later one says otherwise.
    document.OnUpdateCommand(200, [](CCmdUI& ui) { ui.Enable(false); });
    // The flag is still true, so the application would enable the command. The false can only come
    // from the document, which stands earlier in the chain.
    EXPECT_FALSE(commands.UpdateCommand(200));
}

TEST_F(RoutingFixture, DefaultEnablingFollowsTheHandlers)
{
    struct Case {
        const char* what;
        bool handler;
        int update;  // 0 none, 1 only SetCheck, 2 Enable(true), 3 Enable(false)
        bool enabled;
    };
    const Case cases[] = {
        {"no handler anywhere", false, 0, false},
        {"handler, no update handler", true, 0, true},
        {"handler, update leaves enabling alone", true, 1, true},
        {"no handler, update leaves enabling alone", false, 1, false},
        {"no handler, update enables", false, 2, true},
        {"handler, update disables", true, 3, false},
    };
    // Each case gets an id of its own, 301 to 306, as handlers of earlier cases stay registered.
    unsigned id = 300;
    for (const Case& c : cases) {
        ++id;
        if (c.handler)
            frame.OnCommand(id, Logger("frame"));
        if (c.update)
            app.OnUpdateCommand(id, [update = c.update](CCmdUI& ui) {
                // With 1 the enabling is left untouched and falls back on whether a handler
                // exists: true in the third case, false in the fourth.
                if (update == 1)
                    ui.SetCheck(1);
                else
                    ui.Enable(update == 2);
            });
        QAction* action = commands.Action(id);
        // Starts from the opposite of the expected state, so a pass that never writes to the
        // action fails.
        action->setEnabled(!c.enabled);
        EXPECT_EQ(commands.UpdateCommand(id), c.enabled) << c.what;
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.what;
    }
}

TEST_F(RoutingFixture, OneActionPerCommandAndItsStateFromTheUpdatePass)
{
    QAction* action = commands.Action(400);
    EXPECT_EQ(commands.Action(400), action);
    // Looking up an action does not make one; 401 gets its action only when Action is called for
    // it below.
    EXPECT_EQ(commands.FindAction(401), nullptr);

    int check = 0;
    frame.OnCommand(400, Logger("frame"));
    frame.OnUpdateCommand(400, [&](CCmdUI& ui) { ui.SetCheck(check); });
    // Each state differs from the one before it, so every pass has to change the action.
    for (int state : {1, 2, 0}) {
        check = state;
        commands.UpdateCommand(400);
        EXPECT_EQ(ActionCheckState(action), state);
        // Indeterminate looks checked in a menu.
        EXPECT_EQ(action->isChecked(), state != 0);
    }

    // Radio shows like a check.
    frame.OnUpdateCommand(401, [](CCmdUI& ui) { ui.SetRadio(true); });
    QAction* radio = commands.Action(401);
    commands.UpdateCommand(401);
    EXPECT_TRUE(radio->isChecked());
    EXPECT_EQ(ActionCheckState(radio), 1);

    // Clicking a checkable action runs the command once, and the update
    // handler, not the click, decides the check afterwards.
    check = 1;
    commands.UpdateCommand(400);
    log.clear();
    // Qt itself flips a checkable action on a trigger, here from checked to unchecked. It ends up
    // checked only because the update handler is asked again and still says 1.
    action->trigger();
    EXPECT_EQ(log, std::vector<std::string>{"frame"});
    EXPECT_TRUE(action->isChecked());
}

TEST_F(RoutingFixture, MenuIsUpdatedBeforeItOpensWithSubstitutedText)
{
    CMainApp& theApp = GetMainApp();
    // These lists belong to the application, not to the fixture, so they are kept here and put
    // back at the end.
    const auto from = theApp.m_spellFrom, to = theApp.m_spellTo;
    theApp.m_spellFrom = {"Colour"};
    theApp.m_spellTo = {"Color"};

    std::string undoName = "Colours";
    document.OnCommand(ID_EDIT_UNDO, Logger("document"));
    document.OnUpdateCommand(ID_EDIT_UNDO, [&](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText("&Undo: " + undoName + "\tCtrl+Z");
    });
    QMenu menu;
    // Attached while still empty: the actions are looked up when the menu opens, so those added
    // later are updated too.
    commands.AttachMenu(&menu);
    QAction* undo = commands.Action(ID_EDIT_UNDO);
    undo->setText("&Undo");
    menu.addAction(undo);
    menu.addSeparator();
    undo->setEnabled(false);
    emit menu.aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    // The replacement works inside a word: "Colours" contains "Colour" and becomes "Colors", while
    // the mnemonic and the key after the tab stay.
    EXPECT_EQ(undo->text(), QString("&Undo: Colors\tCtrl+Z"));

    theApp.m_spellFrom = from;
    theApp.m_spellTo = to;
}

TEST_F(RoutingFixture, IdlePassUpdatesVisibleWidgetsOnly)
{
    bool enabled = false;
    // The flag stays false, so an action that is still enabled after the pass was not updated.
    frame.OnUpdateCommand(500, [&](CCmdUI& ui) { ui.Enable(enabled); });
    QWidget shown, hidden;
    shown.addAction(commands.Action(500));
    hidden.addAction(commands.Action(501));
    frame.OnUpdateCommand(501, [&](CCmdUI& ui) { ui.Enable(enabled); });
    commands.AddIdleWidget(&shown);
    commands.AddIdleWidget(&hidden);
    int clientRuns = 0;
    commands.AddIdleClient([&] { ++clientRuns; });
    shown.show();

    commands.Action(500)->setEnabled(true);
    commands.Action(501)->setEnabled(true);
    commands.OnIdleUpdate();
    EXPECT_FALSE(commands.Action(500)->isEnabled());
    EXPECT_TRUE(commands.Action(501)->isEnabled());
    // Clients run once per pass, not once per widget: two widgets are registered, the count is 1.
    EXPECT_EQ(clientRuns, 1);
}

TEST_F(RoutingFixture, ShortcutRunsTheUpdatePassAndIsDroppedWhenDisabled)
{
    QWidget window;
    // A child of the accelerator window, so its keys count as that window's; the dialog below is a
    // top-level window of its own.
    QWidget pane(&window);
    QWidget dialog;
    commands.SetAcceleratorWindow(&window);
    bool enabled = false;
    int runs = 0;
    frame.OnCommand(ID_EDIT_UNDO, [&](unsigned) { ++runs; });
    frame.OnUpdateCommand(ID_EDIT_UNDO, [&](CCmdUI& ui) { ui.Enable(enabled); });
    ASSERT_TRUE(commands.AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO));
    // The action was disabled by an earlier pass; the key still asks again.
    commands.Action(ID_EDIT_UNDO)->setEnabled(false);

    // sendEvent returns only after delivery, so the counter can be read at once, and no focus is
    // needed.
    auto press = [](QWidget& target) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QApplication::sendEvent(&target, &event);
    };
    press(pane);
    EXPECT_EQ(runs, 0);
    enabled = true;
    press(pane);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(commands.Action(ID_EDIT_UNDO)->isEnabled());
    // Another window's keys are its own.
    press(dialog);
    EXPECT_EQ(runs, 1);
    // The menu shows the key; Qt itself never fires it for the window.
    EXPECT_EQ(commands.Action(ID_EDIT_UNDO)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(commands.Action(ID_EDIT_UNDO)->shortcutContext(), Qt::WidgetShortcut);
    // The manager belongs to the fixture and outlives the local window, so it has to let go of the
    // pointer first.
    commands.SetAcceleratorWindow(nullptr);
}

TEST(CommandAccelerators, KeysOfTheViewNeverBecomeShortcuts)
{
    struct Case {
        QKeySequence key;
        bool accepted;
    };
    // Shift or the keypad does not make a plain key acceptable, Ctrl or Alt does; F5 and Delete
    // are accepted alone.
    const Case cases[] = {
        {QKeySequence(Qt::Key_C), false},
        {QKeySequence(Qt::SHIFT | Qt::Key_G), false},
        {QKeySequence(Qt::Key_4), false},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_7), false},
        {QKeySequence(Qt::Key_Insert), false},
        {QKeySequence(Qt::Key_ScrollLock), false},
        {QKeySequence(Qt::Key_Escape), false},
        {QKeySequence(Qt::CTRL | Qt::Key_C), true},
        {QKeySequence(Qt::ALT | Qt::Key_4), true},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), true},
        {QKeySequence(Qt::Key_F5), true},
        {QKeySequence(Qt::Key_Delete), true},
    };
    CCommandManager commands;
    for (const Case& c : cases) {
        EXPECT_EQ(commands.AddAccelerator(c.key, 600), c.accepted) << c.key.toString().toStdString();
        // A refused key leaves no entry behind, and looking it up gives 0.
        EXPECT_EQ(commands.AcceleratorCommand(c.key), c.accepted ? 600u : 0u)
            << c.key.toString().toStdString();
    }
    commands.ClearAccelerators();
    EXPECT_EQ(commands.AcceleratorCommand(QKeySequence(Qt::Key_F5)), 0u);
    // Clearing takes the key off the action as well as out of the lookup.
    EXPECT_TRUE(commands.Action(600)->shortcut().isEmpty());
}

}  // namespace
