#include "dialogs/ControlHost.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/PathStatic.h"
#include "dialogs/TriStateButton.h"
#include "dialogs/UiText.h"
#include "platform/text/Cp1252.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

std::string GetControlText(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return ToCp1252(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return ToCp1252(button->text());
    if (auto* group = qobject_cast<const QGroupBox*>(control))
        return ToCp1252(group->title());
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return ToCp1252(edit->text());
    if (auto* combo = qobject_cast<const QComboBox*>(control); combo && combo->isEditable())
        return ToCp1252(combo->currentText());
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(control)) {
        // Lines end in CR LF, as in the edit control of the dialogs.
        std::string text = ToCp1252(multi->toPlainText());
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }
    return std::string();
}

void SetControlText(QWidget* control, const std::string& text)
{
    const QString t = FromCp1252(text);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(t);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(t);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(t);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(t);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setEditText(t);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
        QString lines = t;
        lines.remove(QLatin1Char('\r'));
        multi->setPlainText(lines);
    }
}

int GetControlId(const QWidget* control)
{
    return control ? control->property(ControlIdProperty).toInt() : 0;
}

void SetControlId(QWidget* control, int id)
{
    control->setProperty(ControlIdProperty, id);
    if (id != IDC_STATIC)
        control->setObjectName(QStringLiteral("ctl%1").arg(id));
}

int ComboAddString(QComboBox* combo, const std::string& text)
{
    const QString t = FromCp1252(text);
    int index = combo->count();
    if (combo->property("sorted").toBool()) {
        // After the entries that sort equal, as the list box control does.
        index = 0;
        while (index < combo->count()
               && QString::compare(combo->itemText(index), t, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    combo->insertItem(index, t);
    return index;
}

CControlHost::~CControlHost() = default;

QWidget* CControlHost::AddControl(CControlKind kind, int id, const std::string& text,
                                  const CRect& rect, unsigned style)
{
    QWidget* parent = HostWindow();
    const QString t = FromCp1252(text);
    QWidget* w = nullptr;
    switch (kind) {
    case CControlKind::Static: {
        QLabel* label = style & CtlPathText ? new CPathStatic(parent) : new QLabel(parent);
        label->setText(t);
        label->setAlignment((style & CtlRight ? Qt::AlignRight : style & CtlCenter ? Qt::AlignHCenter
                                                                                  : Qt::AlignLeft)
                            | Qt::AlignTop);
        label->setWordWrap(!(style & CtlPathText));
        w = label;
        break;
    }
    case CControlKind::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        w = frame;
        break;
    }
    case CControlKind::GroupBox: w = new QGroupBox(t, parent); break;
    case CControlKind::PushButton:
    case CControlKind::DefPushButton: {
        auto* button = new QPushButton(t, parent);
        button->setAutoDefault(false);
        button->setDefault(kind == CControlKind::DefPushButton);
        w = button;
        break;
    }
    case CControlKind::CheckBox: w = new QCheckBox(t, parent); break;
    case CControlKind::TriStateBox: {
        auto* box = new CTriStateCheckBox(parent);
        box->setText(t);
        w = box;
        break;
    }
    case CControlKind::RadioButton: {
        auto* radio = new QRadioButton(t, parent);
        if (!m_radioGroup || (style & CtlGroup))
            m_radioGroup = new QButtonGroup(parent);
        m_radioGroup->addButton(radio);
        w = radio;
        break;
    }
    case CControlKind::Edit: {
        auto* edit = new QLineEdit(t, parent);
        edit->setReadOnly(style & CtlReadOnly);
        if (style & CtlPassword)
            edit->setEchoMode(QLineEdit::Password);
        if (style & CtlRight)
            edit->setAlignment(Qt::AlignRight);
        w = edit;
        break;
    }
    case CControlKind::ComboList:
    case CControlKind::ComboEdit: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(kind == CControlKind::ComboEdit);
        combo->setProperty("sorted", bool(style & CtlSorted));
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        w = combo;
        break;
    }
    case CControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSortingEnabled(style & CtlSorted);
        w = list;
        break;
    }
    case CControlKind::Slider: w = new QSlider(Qt::Horizontal, parent); break;
    case CControlKind::MultiLineEdit: {
        auto* edit = new QPlainTextEdit(t, parent);
        edit->setReadOnly(style & CtlReadOnly);
        // Tab moves on to the next control, as in a dialog.
        edit->setTabChangesFocus(true);
        w = edit;
        break;
    }
    }
    return AddWidget(w, id, rect, style);
}

QWidget* CControlHost::AddWidget(QWidget* widget, int id, const CRect& rect, unsigned style)
{
    if (widget->parentWidget() != HostWindow())
        widget->setParent(HostWindow());
    SetControlId(widget, id);
    // Any control that is not a radio ends the radio group before it.
    if (!qobject_cast<QRadioButton*>(widget))
        m_radioGroup = nullptr;
    if (!rect.IsRectEmpty()) {
        const CRect r = MapDialogRect(rect);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            const int field = combo->sizeHint().height();
            const int list = r.Height() - field;
            combo->setGeometry(r.left, r.top, r.Width(), field);
            if (list > 0)
                combo->setMaxVisibleItems(std::max(1, list / combo->fontMetrics().height()));
        } else {
            widget->setGeometry(r.left, r.top, r.Width(), r.Height());
        }
    }
    widget->setEnabled(!(style & CtlDisabled));
    if (style & CtlHidden)
        widget->hide();
    else
        widget->show();
    m_controls.push_back({widget, style});
    return widget;
}

QWidget* CControlHost::AddLabelled(CControlKind kind, int id, const std::string& label,
                                   const CRect& row, int labelWidth, int labelId, unsigned style)
{
    CRect labelRect(row.left, row.top, row.left + labelWidth, row.bottom);
    CRect controlRect(row.left + labelWidth, row.top, row.right, row.bottom);
    auto* text = static_cast<QLabel*>(AddControl(CControlKind::Static, labelId, label, labelRect));
    // Level with the text of the control beside it.
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QWidget* control = AddControl(kind, id, std::string(), controlRect, style);
    // A combo box's row holds its list too: the label goes beside the field.
    if (qobject_cast<QComboBox*>(control) && control->height() < text->height())
        text->resize(text->width(), control->height());
    text->setBuddy(control);
    return control;
}

QWidget* CControlHost::GetDlgItem(int id) const
{
    for (const Entry& e : m_controls)
        if (e.widget && GetControlId(e.widget) == id)
            return e.widget;
    return nullptr;
}

std::vector<QWidget*> CControlHost::Controls() const
{
    std::vector<QWidget*> out;
    for (const Entry& e : m_controls)
        if (e.widget)
            out.push_back(e.widget);
    return out;
}

std::string CControlHost::GetDlgItemText(int id) const
{
    QWidget* w = GetDlgItem(id);
    return w ? GetControlText(w) : std::string();
}

void CControlHost::SetDlgItemText(int id, const std::string& text)
{
    if (QWidget* w = GetDlgItem(id))
        SetControlText(w, text);
}

void CControlHost::EnableDlgItem(int id, bool enable)
{
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

std::vector<QWidget*> CControlHost::RadioGroup(int firstId) const
{
    std::vector<QWidget*> out;
    bool inGroup = false;
    for (const Entry& e : m_controls) {
        if (!e.widget)
            continue;
        if (!inGroup) {
            inGroup = GetControlId(e.widget) == firstId && qobject_cast<QRadioButton*>(e.widget);
            if (inGroup)
                out.push_back(e.widget);
            continue;
        }
        if (!qobject_cast<QRadioButton*>(e.widget) || (e.style & CtlGroup))
            break;
        out.push_back(e.widget);
    }
    return out;
}

void CControlHost::OnClicked(int id, std::function<void()> handler)
{
    if (auto* button = GetDlgItemAs<QAbstractButton>(id))
        QObject::connect(button, &QAbstractButton::clicked, button, [h = std::move(handler)] { h(); });
}

CRect CControlHost::MapDialogRect(const CRect& dlu) const
{
    return MapDialogUnits(HostWindow()->font(), dlu);
}

CSize CControlHost::MapDialogSize(const CSize& dlu) const
{
    const CRect r = MapDialogRect(CRect(0, 0, dlu.cx, dlu.cy));
    return CSize(r.Width(), r.Height());
}

bool CControlHost::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchangeFailure&) {
        if (dx.m_pLastControl) {
            dx.m_pLastControl->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(dx.m_pLastControl))
                edit->selectAll();
        }
        return false;
    }
    return true;
}

void CControlHost::DoDataExchange(CDataExchange*) {}

COLORREF CControlHost::OnCtlColor(int id, QLabel*)
{
    if (id >= ReservedBlueFirst && id < ReservedBlueFirst + ReservedIdCount)
        return ReservedBlue;
    if (id >= ReservedRedFirst && id < ReservedRedFirst + ReservedIdCount)
        return ReservedRed;
    if (id >= ReservedGreenFirst && id < ReservedGreenFirst + ReservedIdCount)
        return ReservedGreen;
    return 0xFFFFFFFF;
}

void CControlHost::RefreshCtlColors()
{
    // Only static texts take colours: a push button with a reserved id keeps
    // its normal look.
    for (const Entry& e : m_controls) {
        auto* label = qobject_cast<QLabel*>(e.widget.data());
        if (!label)
            continue;
        const COLORREF color = OnCtlColor(GetControlId(label), label);
        const QPalette& host = HostWindow()->palette();
        QPalette palette = label->palette();
        const QColor text = color == 0xFFFFFFFF ? host.color(QPalette::Active, QPalette::WindowText)
                                                : QColor(GetRValue(color), GetGValue(color), GetBValue(color));
        palette.setColor(QPalette::Active, QPalette::WindowText, text);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
        // A disabled text is greyed whatever its colour.
        palette.setColor(QPalette::Disabled, QPalette::WindowText, host.color(QPalette::Disabled, QPalette::WindowText));
        label->setPalette(palette);
    }
}

bool CControlHost::BuildFromTemplate(int templateId)
{
    const CDialogTemplate* t = FindDialogTemplate(templateId);
    if (!t)
        return false;
    const CSize size = MapDialogSize(t->size);
    if (size.cx > 0 && size.cy > 0)
        HostWindow()->resize(size.cx, size.cy);
    m_radioGroup = nullptr;
    if (t->build)
        t->build(*this);
    m_radioGroup = nullptr;
    return true;
}

void CControlHost::SetUpControls()
{
    // Every child text once, in creation order; a text without pairs or
    // markers is not written again.
    for (const Entry& e : m_controls) {
        if (!e.widget)
            continue;
        std::string text = GetControlText(e.widget);
        if (!text.empty() && SubstituteUiText(text))
            SetControlText(e.widget, text);
    }
    // A label's mnemonic moves the focus to the control after it, as in a
    // dialog template; Qt needs the buddy for that (and to underline).
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(m_controls[i].widget.data());
        if (!label || label->buddy() || !label->text().contains(QLatin1Char('&')))
            continue;
        for (std::size_t j = i + 1; j < m_controls.size(); ++j) {
            QWidget* next = m_controls[j].widget;
            if (next && !qobject_cast<QLabel*>(next) && !qobject_cast<QGroupBox*>(next)
                && next->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(next);
                break;
            }
        }
    }
    // The bold copy of the window font for the heading ids.
    bool anyBold = false;
    for (int id = ReservedBoldFirst; id < ReservedBoldFirst + ReservedIdCount; ++id)
        anyBold |= GetDlgItem(id) != nullptr;
    if (anyBold) {
        m_boldFont = std::make_unique<QFont>(HostWindow()->font());
        m_boldFont->setWeight(QFont::Bold);
        for (int id = ReservedBoldFirst; id < ReservedBoldFirst + ReservedIdCount; ++id)
            for (const Entry& e : m_controls)
                if (e.widget && GetControlId(e.widget) == id)
                    e.widget->setFont(*m_boldFont);
    }
    RefreshCtlColors();
}
