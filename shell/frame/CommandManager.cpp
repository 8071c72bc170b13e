#include "shell/frame/CommandManager.h"

#include "dialogs/UiText.h"
#include "platform/text/Cp1252.h"
#include "shell/frame/CmdUI.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {
const char* const CommandIdProperty = "melvoraCommandId";

unsigned CommandIdOf(const QAction* action)
{
    bool ok = false;
    const unsigned id = action->property(CommandIdProperty).toUInt(&ok);
    return ok ? id : 0;
}
}  // namespace

CCommandManager::CCommandManager(QObject* parent) : QObject(parent) {}

CCommandManager::~CCommandManager()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

std::vector<CCmdTarget*> CCommandManager::RoutingChain() const
{
    std::vector<CCmdTarget*> chain = m_chain ? m_chain() : std::vector<CCmdTarget*>{};
    chain.erase(std::remove(chain.begin(), chain.end(), nullptr), chain.end());
    return chain;
}

QAction* CCommandManager::Action(unsigned id)
{
    if (QAction* existing = FindAction(id))
        return existing;
    auto* action = new QAction(this);
    action->setProperty(CommandIdProperty, id);
    // The accelerator is shown in menus; the key itself goes through
    // TranslateAccelerator, which checks the command's state first.
    action->setShortcutContext(Qt::WidgetShortcut);
    // A checkable action flips its own check when clicked; the command's
    // update handler, not the click, decides what it shows.
    connect(action, &QAction::triggered, this, [this, id] {
        Execute(id);
        UpdateCommand(id);
    });
    m_actions[id] = action;
    return action;
}

QAction* CCommandManager::FindAction(unsigned id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CCommandManager::QueryUpdate(unsigned id, CCmdUI& cmdUI) const
{
    const std::vector<CCmdTarget*> chain = RoutingChain();
    for (CCmdTarget* target : chain) {
        if (const CCmdTarget::UpdateHandler* update = target->FindUpdateHandler(id)) {
            (*update)(cmdUI);
            break;
        }
    }
    if (!cmdUI.m_bEnableChanged) {
        const bool handled = std::any_of(chain.begin(), chain.end(), [id](CCmdTarget* target) {
            return target->FindHandler(id) != nullptr;
        });
        cmdUI.m_bEnabled = handled;
    }
}

bool CCommandManager::Execute(unsigned id)
{
    CCmdUI state(id);
    QueryUpdate(id, state);
    if (!state.m_bEnabled)
        return false;
    for (CCmdTarget* target : RoutingChain()) {
        if (const CCmdTarget::Handler* handler = target->FindHandler(id)) {
            (*handler)(id);
            return true;
        }
    }
    return false;
}

bool CCommandManager::UpdateCommand(unsigned id)
{
    CCmdUI state(id);
    QueryUpdate(id, state);
    QAction* action = FindAction(id);
    if (!action)
        return state.m_bEnabled;
    if (action->isEnabled() != state.m_bEnabled)
        action->setEnabled(state.m_bEnabled);
    if (state.m_bCheckChanged)
        SetActionCheckState(action, state.m_nCheck);
    if (state.m_bTextChanged) {
        std::string text = state.m_strText;
        SubstituteUiText(text);
        const QString shown = FromCp1252(text);
        if (action->text() != shown)
            action->setText(shown);
    }
    return state.m_bEnabled;
}

void CCommandManager::UpdateActions(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        const unsigned id = CommandIdOf(action);
        if (id != 0 && FindAction(id) == action)
            UpdateCommand(id);
    }
}

void CCommandManager::AttachMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
}

void CCommandManager::AddIdleWidget(QWidget* widget)
{
    if (std::find(m_idleWidgets.begin(), m_idleWidgets.end(), widget) != m_idleWidgets.end())
        return;
    m_idleWidgets.push_back(widget);
    connect(widget, &QObject::destroyed, this, [this, widget] { RemoveIdleWidget(widget); });
}

void CCommandManager::RemoveIdleWidget(QWidget* widget)
{
    m_idleWidgets.erase(std::remove(m_idleWidgets.begin(), m_idleWidgets.end(), widget),
                        m_idleWidgets.end());
}

void CCommandManager::AddIdleClient(std::function<void()> client)
{
    m_idleClients.push_back(std::move(client));
}

void CCommandManager::OnIdleUpdate()
{
    const std::vector<QWidget*> widgets = m_idleWidgets;
    for (QWidget* widget : widgets) {
        if (widget->isVisible())
            UpdateActions(widget->actions());
    }
    for (const auto& client : m_idleClients)
        client();
}

bool CCommandManager::IsViewKey(const QKeySequence& key)
{
    if (key.isEmpty())
        return false;
    const QKeyCombination combination = key[0];
    const Qt::KeyboardModifiers modifiers =
        combination.keyboardModifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    const int code = int(combination.key());
    const bool commandModifier = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (commandModifier)
        return false;
    if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9))
        return true;
    return code == Qt::Key_Insert || code == Qt::Key_ScrollLock || code == Qt::Key_Escape;
}

bool CCommandManager::AddAccelerator(const QKeySequence& key, unsigned id)
{
    if (key.isEmpty() || key.count() != 1 || IsViewKey(key))
        return false;
    m_accelerators[key[0].toCombined()] = id;
    QAction* action = Action(id);
    if (action->shortcut().isEmpty())
        action->setShortcut(key);
    return true;
}

void CCommandManager::ClearAccelerators()
{
    for (const auto& entry : m_accelerators) {
        if (QAction* action = FindAction(entry.second))
            action->setShortcut(QKeySequence());
    }
    m_accelerators.clear();
}

unsigned CCommandManager::AcceleratorCommand(const QKeySequence& key) const
{
    if (key.isEmpty())
        return 0;
    const auto it = m_accelerators.find(key[0].toCombined());
    return it == m_accelerators.end() ? 0 : it->second;
}

bool CCommandManager::TranslateAccelerator(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift ||
        key == Qt::Key_Alt || key == Qt::Key_Meta)
        return false;
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    const unsigned id = AcceleratorCommand(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
    if (id == 0)
        return false;
    if (UpdateCommand(id))
        Execute(id);
    return true;
}

void CCommandManager::SetAcceleratorWindow(QWidget* window)
{
    if (qApp) {
        // Installing again would only move the filter; remove first.
        qApp->removeEventFilter(this);
        if (window)
            qApp->installEventFilter(this);
    }
    m_acceleratorWindow = window;
}

namespace {

// Whether the widget, or one it lies in, keeps this key for itself.
bool KeepsKey(const QWidget* widget, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return false;
    }
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->property(CCommandManager::KeysFirstProperty).toBool())
            return true;
    return false;
}

// The line edit of an editable text field: a line edit itself, or the
// edit of a combo or spin box.
QLineEdit* TextFieldOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// Whether a text field with the focus edits its text with this key (Del,
// the arrows, Home and End, Ctrl+A, C, X, V, Z and the platform's other
// editing keys). The field is asked as Qt asks it before a shortcut, so
// what it keeps is what it would act on.
bool FieldEditsWithKey(QWidget* widget, const QKeyEvent& key)
{
    QLineEdit* edit = TextFieldOf(widget);
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return false;
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                    ushort(key.count()));
    probe.ignore();
    // Straight to the field: no event filter (this one) sees the probe.
    static_cast<QObject*>(edit)->event(&probe);
    // The line edit deletes words on these without claiming them first.
    return probe.isAccepted() || probe.matches(QKeySequence::DeleteStartOfWord) ||
           probe.matches(QKeySequence::DeleteEndOfWord);
}

}  // namespace

bool CCommandManager::eventFilter(QObject* watched, QEvent* event)
{
    // A key of the table is kept from Qt's own shortcuts (the document
    // window's Close took Ctrl+W): accepting the override lets it come as a
    // key press, which the table then takes. A text field with the focus
    // keeps its editing keys: Del in the zoom box edits the box, it does
    // not delete the marked notes.
    if (event->type() == QEvent::ShortcutOverride && m_acceleratorWindow) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        if (widget && widget->window() == m_acceleratorWindow && !KeepsKey(widget, key->key()) &&
            !FieldEditsWithKey(widget, *key) &&
            AcceleratorCommand(QKeySequence(QKeyCombination(modifiers, Qt::Key(key->key())))) != 0) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && m_acceleratorWindow) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == m_acceleratorWindow && !KeepsKey(widget, key->key()) &&
            !FieldEditsWithKey(widget, *key) && TranslateAccelerator(*key))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
