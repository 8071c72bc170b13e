// The right button of the score view: its release opens the context menu
// of the graphic object under the pointer (of the first marked object when
// objects are marked) or, on an empty place, of the score. The items are
// commands of the Format and Graphics menus; each is enabled and checked by
// its command's update handler as the menu shows, so an item whose command
// does not exist stays disabled.
#include "views/score/ScoreView.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"

#include "dialogs/UiText.h"
#include "graphics/GraphicFactory.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <string>

namespace {

const char* const CommandProperty = "melvoraContextCommand";
// Set on an item the menu's own rule disables, whatever its command says.
const char* const RefusedProperty = "melvoraContextRefused";

ScoreView::ContextCommandRouting g_routing;
ScoreView::ContextMenuRunner g_runner;

QString MenuText(const std::string& cp1252)
{
    std::string text = cp1252;
    SubstituteUiText(text);
    return FromCp1252(text);
}

// A command's prompt and its short text are one string, split at the line
// feed; the menu shows the short text.
std::string ShortText(unsigned id)
{
    const std::string text = LoadString(id);
    const size_t feed = text.find('\n');
    return feed == std::string::npos ? text : text.substr(feed + 1);
}

QAction* AddItem(QMenu& menu, const std::string& text, unsigned id, bool allowed = true)
{
    QAction* action = menu.addAction(MenuText(text));
    action->setProperty(CommandProperty, id);
    if (!allowed)
        action->setProperty(RefusedProperty, true);
    return action;
}

}  // namespace

ScoreView::ContextCommandRouting ScoreView::SetContextCommandRouting(ContextCommandRouting routing)
{
    ContextCommandRouting previous = std::move(g_routing);
    g_routing = std::move(routing);
    return previous;
}

ScoreView::ContextMenuRunner ScoreView::SetContextMenuRunner(ContextMenuRunner runner)
{
    ContextMenuRunner previous = std::move(g_runner);
    g_runner = std::move(runner);
    return previous;
}

unsigned ScoreView::ContextCommandOf(const QAction* action)
{
    return action ? action->property(CommandProperty).toUInt() : 0;
}

void ScoreView::OnRButtonUp(unsigned flags, CPoint point)
{
    m_bInitialPending = 0;
    Score* score = GetScore();
    if (!score)
        return;
    ScoreViewShared& shared = GetScoreViewShared();
    shared.lastMouseFlags = flags;
    shared.lastMousePoint = point;
    shared.lastMouseValid = true;
    CGraphicObject* context = nullptr;
    if (!m_markedObjects.empty()) {
        // The menu is the marked object's: the pointer's object is not what
        // its commands act on.
        context = m_markedObjects.front()->GetObject();
        shared.hoverWanted = false;
        if (shared.hoverShown && shared.hoverOwner == this)
            ToggleDragFeedback();
    } else if ((context = score->GraphicFromPoint(point, GetMapping()))) {
        // The object becomes the hovered one, focus or not, so that the
        // commands that act on the hovered object find it.
        UpdateHover(flags & ~MK_LBUTTON, point, true);
        UpdateCursorShape();
    }
    shared.contextObject = context;
    ShowContextMenu(context);
}

void ScoreView::ShowContextMenu(CGraphicObject* context)
{
    Score* score = GetScore();
    QMenu menu(this);
    if (context) {
        if (m_markedObjects.size() > 1) {
            AddItem(menu, LoadString(IDS_GROUP), ID_GROUP);
        } else {
            AddItem(menu, LoadString(IDS_EDIT), ID_EDIT_OBJECTS);
            QMenu* order = menu.addMenu(MenuText(LoadString(IDS_ORDER)));
            QAction* behind = AddItem(*order, ShortText(ID_BEHIND_NOTES), ID_BEHIND_NOTES);
            behind->setCheckable(true);
            behind->setChecked(context->IsBehindNotes());
            order->addSeparator();
            const bool front = context->IsInFront(), back = context->IsAtBack();
            AddItem(*order, ShortText(ID_TO_FOREGROUND), ID_TO_FOREGROUND, !front);
            AddItem(*order, ShortText(ID_ONE_FORWARD), ID_ONE_FORWARD, !front);
            AddItem(*order, ShortText(ID_TO_BACKGROUND), ID_TO_BACKGROUND, !back);
            AddItem(*order, ShortText(ID_ONE_BACK), ID_ONE_BACK, !back);
            AddItem(menu, LoadString(IDS_COPY_TO_GALLERY), ID_COPY_TO_GALLERY);
            const int type = context->GetType();
            if (context->IsGroup())
                AddItem(menu, LoadString(IDS_UNGROUP), ID_UNGROUP);
            if (type == graphicSlur)
                AddItem(menu, LoadString(IDS_MIRROR), ID_MIRROR_SLUR);
            if (type == graphicSlur || type == graphicTupletBracket)
                AddItem(menu, LoadString(IDS_ADAPT), ID_ADAPT_TO_NOTES);
        }
        if (m_markedObjects.size() <= 1) {
            menu.addSeparator();
            AddItem(menu, LoadString(IDS_DELETE), ID_DELETE_MARKED);
        }
    } else {
        AddItem(menu, LoadString(IDS_SCORE), ID_FORMAT_SCORE);
        if (score->GetSystemCount() > 0) {
            AddItem(menu, LoadString(IDS_SYSTEM), ID_FORMAT_SYSTEM);
            AddItem(menu, LoadString(IDS_STAVE_LINES), ID_FORMAT_STAVE);
            AddItem(menu, LoadString(IDS_VOICES), ID_FORMAT_VOICE);
        }
        if (Facts().chordOrHead || Facts().duration)
            AddItem(menu, LoadString(IDS_MENU_NOTES_RESTS), ID_NOTES_RESTS);
    }

    // The update handlers decide as the menu shows.
    std::vector<QAction*> items;
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu())
            for (QAction* inner : sub->actions())
                items.push_back(inner);
        else
            items.push_back(action);
    }
    for (QAction* action : items) {
        const unsigned id = ContextCommandOf(action);
        if (id == 0)
            continue;
        ContextCommandState state;
        if (g_routing.update) {
            g_routing.update(*this, id, state);
        } else {
            bool enabled = false;
            int check = 0;
            if (GetStructureCommandState(id, enabled)) {
                state.enabled = enabled;
            } else if (GetFormatCommandState(id, enabled, check) || GetPlaybackCommandState(id, enabled, check)
                       || GetGraphicsCommandState(id, enabled, check)) {
                state.enabled = enabled;
                state.checkSet = true;
                state.check = check;
            }
        }
        action->setEnabled(state.enabled && !action->property(RefusedProperty).toBool());
        if (state.checkSet && action->isCheckable())
            action->setChecked(state.check != 0);
    }

    QAction* chosen = g_runner ? g_runner(menu, QCursor::pos()) : menu.exec(QCursor::pos());
    const unsigned id = chosen && chosen->isEnabled() ? ContextCommandOf(chosen) : 0;
    if (id == 0)
        return;
    if (g_routing.run)
        g_routing.run(*this, id);
    else if (!OnStructureCommand(id))
        OnCommand(id);
}
