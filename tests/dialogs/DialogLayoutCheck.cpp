#include "tests/dialogs/DialogLayoutCheck.h"

#include "dialogs/ControlHost.h"
#include "dialogs/PathStatic.h"
#include "dialogs/PropertySheetX.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include <map>

namespace {

std::string Name(const QWidget* w)
{
    return std::string(w->metaObject()->className()) + " " + std::to_string(GetControlId(w)) + " \""
           + GetControlText(w) + "\"";
}

std::string Rect(const QRect& r)
{
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height()) + ")";
}

// Where a button's style draws its label, and the label's size.
void CheckButton(const QAbstractButton* button, std::vector<std::string>& faults)
{
    if (button->text().isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.rect = button->rect();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(element, &option, button);
    // A label with a line break is drawn on two lines, as a template's
    // multi-line button.
    const int lines = button->text().contains(QLatin1Char('\n')) ? 0 : int(Qt::TextSingleLine);
    const QSize text = QFontMetrics(button->font()).size(Qt::TextShowMnemonic | lines, button->text());
    if (text.width() > room.width() || text.height() > room.height())
        faults.push_back(Name(button) + ": text " + std::to_string(text.width()) + "x" + std::to_string(text.height())
                         + " in room " + Rect(room));
}

void CheckLabel(const QLabel* label, std::vector<std::string>& faults)
{
    if (label->text().isEmpty())
        return;
    if (auto* path = dynamic_cast<const CPathStatic*>(label)) {
        if (path->ShownLines().join(QString()) != label->text())
            faults.push_back(Name(label) + ": path shown as \"" + path->ShownLines().join("|").toStdString() + "\"");
        return;
    }
    const QRect room = label->contentsRect();
    const QFontMetrics fm(label->font());
    const int flags = Qt::TextShowMnemonic | (label->wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    const QRect text = fm.boundingRect(QRect(0, 0, room.width(), 100000), flags, label->text());
    if (text.width() > room.width() || text.height() > room.height())
        faults.push_back(Name(label) + ": text " + Rect(text) + " in room " + Rect(room));
}

void CheckGroupBox(const QGroupBox* group, std::vector<std::string>& faults)
{
    if (group->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.rect = group->rect();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int width = QFontMetrics(group->font()).size(Qt::TextShowMnemonic, group->title()).width();
    if (title.left() + width > group->width())
        faults.push_back(Name(group) + ": title " + std::to_string(width) + " in " + Rect(title));
}

// A read-only field shows its whole text: nothing scrolls it into view.
void CheckReadOnlyEdit(const QLineEdit* edit, std::vector<std::string>& faults)
{
    if (!edit->isReadOnly() || edit->text().isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    room = room.marginsRemoved(margins);
    // The field keeps a cursor's width of room on each side.
    const int width = QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 4;
    if (width > room.width())
        faults.push_back(Name(edit) + ": text " + std::to_string(width) + " wide in room " + Rect(room));
}

// The entry a drop-down box shows fits its field.
void CheckCombo(const QComboBox* combo, std::vector<std::string>& faults)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = text;
    option.frame = combo->hasFrame();
    option.rect = combo->rect();
    const QRect room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int width = QFontMetrics(combo->font()).horizontalAdvance(text);
    if (width > room.width())
        faults.push_back(Name(combo) + ": entry \"" + text.toStdString() + "\" " + std::to_string(width)
                         + " wide in room " + Rect(room));
}

// The letter a text's single "&" marks, 0 for none.
int Mnemonic(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower().unicode();
    }
    return 0;
}

QString ShownText(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    return QString();
}

// A frame drawn around controls: a group box or a plain, empty frame.
bool IsContainer(const QWidget* w)
{
    return qobject_cast<const QGroupBox*>(w) || w->metaObject() == &QFrame::staticMetaObject;
}

}  // namespace

std::vector<std::string> DialogLayoutFaults(const CControlHost& host)
{
    std::vector<std::string> faults;
    const QWidget* window = host.HostWindow();
    std::vector<QWidget*> shown;
    for (QWidget* w : host.Controls())
        if (w->isVisibleTo(window))
            shown.push_back(w);
    // A letter is pressed in the whole window: the page's controls share
    // it with the sheet's own controls, the tabs and a nested sheet's page.
    const QWidget* top = window->window();
    std::map<int, std::string> mnemonics;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top))
            continue;
        // A button whose key was taken away marks no letter.
        if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->shortcut().isEmpty())
            continue;
        if (const int letter = Mnemonic(ShownText(w))) {
            auto [it, fresh] = mnemonics.emplace(letter, Name(w));
            if (!fresh)
                faults.push_back(Name(w) + " has the mnemonic of " + it->second);
        }
        if (auto* bar = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (const int letter = Mnemonic(bar->tabText(i))) {
                    const std::string tab = "tab \"" + bar->tabText(i).toStdString() + "\"";
                    auto [it, fresh] = mnemonics.emplace(letter, tab);
                    if (!fresh)
                        faults.push_back(tab + " has the mnemonic of " + it->second);
                }
    }
    for (QWidget* w : shown) {
        // A control of no size is out of sight on purpose.
        if (w->geometry().isEmpty())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            CheckLabel(label, faults);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            CheckButton(button, faults);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            CheckGroupBox(group, faults);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            CheckReadOnlyEdit(edit, faults);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            CheckCombo(combo, faults);
        if (!window->rect().contains(w->geometry()))
            faults.push_back(Name(w) + ": " + Rect(w->geometry()) + " outside the window " + Rect(window->rect()));
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRect a = shown[i]->geometry(), b = shown[j]->geometry();
            if (a.isEmpty() || b.isEmpty() || !a.intersects(b))
                continue;
            if ((IsContainer(shown[i]) && a.contains(b)) || (IsContainer(shown[j]) && b.contains(a)))
                continue;
            faults.push_back(Name(shown[i]) + " " + Rect(a) + " overlaps " + Name(shown[j]) + " " + Rect(b));
        }
    return faults;
}

std::vector<std::string> SheetLayoutFaults(const CPropertySheetX& sheet)
{
    std::vector<std::string> faults;
    const QTabWidget* tabs = sheet.GetTabControl();
    if (!tabs || !tabs->isVisibleTo(&sheet))
        return faults;
    const QTabBar* bar = tabs->tabBar();
    // The bar wants room for every tab; when it gets less, it scrolls.
    const int needed = bar->sizeHint().width();
    if (needed > bar->width())
        faults.push_back("tab strip of \"" + sheet.windowTitle().toStdString() + "\": tabs " + std::to_string(needed)
                         + " wide in " + std::to_string(bar->width()));
    return faults;
}
