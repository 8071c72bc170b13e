#include "shell/frame/ZoomToolBar.h"

#include "dialogs/NumberExchange.h"
#include "dialogs/UiText.h"
#include "dialogs/bars/BarCommands.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "shell/frame/CommandManager.h"
#include "views/MapView.h"
#include "views/ZoomBarCodes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include <string>

namespace {

std::string ZoomText(int32_t zoom)
{
    return zoom < 0 ? std::string() : FormatHundredths(zoom) + "%";
}

// Message 50447 with its two bounds.
std::string RangeMessage()
{
    std::string text = LoadString(IDS_LENGTH_RANGE);
    for (const auto& [marker, value] : {std::pair{"%1", "1"}, std::pair{"%2", "5000"}}) {
        const size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, 2, value);
    }
    return text;
}

}  // namespace

CZoomCombo::CZoomCombo(CZoomToolBar* bar) : QComboBox(bar), m_bar(bar)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("ctl%1").arg(ID_ZOOM_LIST));
    setProperty("controlId", ID_ZOOM_LIST);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setFont(font);
    const QFontMetrics fm(font);
    setFixedWidth(fm.horizontalAdvance(QString::fromLatin1(CZoomToolBar::BoxSample))
                  + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * fm.averageCharWidth());
    view()->setMinimumWidth(fm.horizontalAdvance(QString::fromLatin1(CZoomToolBar::ListSample)));
    view()->setMaximumHeight(CZoomToolBar::ListHeight);
    setMaxVisibleItems(std::max(1, CZoomToolBar::ListHeight / std::max(1, fm.height() + 2)));
    lineEdit()->setMaxLength(CZoomToolBar::MaxTextLength);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // Enter, Escape, Tab and the arrows are the box's before they are
    // accelerators (Enter is one of the score view's).
    setProperty(CCommandManager::KeysFirstProperty, true);
    QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { m_nSelected = index; });
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_nSelected = -1; });
}

void CZoomCombo::SetZoom(int32_t zoom)
{
    const QString text = FromCp1252(ZoomText(zoom));
    if (zoom == m_nLastZoom && m_nSelected < 0 && currentText() == text)
        return;
    m_nSelected = -1;
    setCurrentIndex(-1);
    setEditText(text);
    m_nLastZoom = zoom;
}

int32_t CZoomCombo::GetZoom()
{
    const int position = m_nSelected;
    std::string text;
    if (position < 0) {
        text = ToCp1252(currentText());
    } else {
        text = ToCp1252(itemText(position));
        m_nSelected = -1;
        setCurrentIndex(-1);
        setEditText(FromCp1252(text));
    }
    int zoom = 0;
    if (position < ZoomFitFirstPosition) {
        // The value counts even when the text is not well formed.
        ParseHundredths(text, zoom);
    } else {
        const CMapView* view = m_bar->ActiveView();
        zoom = view ? view->GetZoomFitAt(position) : 10000;
    }
    const QString shown = FromCp1252(ZoomText(zoom));
    if (shown != currentText())
        setEditText(shown);
    return zoom;
}

void CZoomCombo::FillList()
{
    const QString text = currentText();
    clear();
    for (int preset : GetMainApp().m_nZoomPreset)
        addItem(QString::number(preset) + QLatin1Char('%'));
    const CMapView* view = m_bar->ActiveView();
    if (view && view->IsPageLayout())
        for (unsigned id = IDS_FIRST_FIT; id < IDS_FIRST_FIT + 6; ++id) {
            std::string fit = LoadString(id);
            SubstituteUiText(fit);
            addItem(FromCp1252(fit));
        }
    setCurrentIndex(-1);
    setEditText(text);
    m_nSelected = -1;
}

void CZoomCombo::showPopup()
{
    FillList();
    m_bPopupShown = true;
    QComboBox::showPopup();
}

void CZoomCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_bPopupShown)
        return;
    m_bPopupShown = false;
    // After the list's own choice is in (it comes after the list closes).
    QPointer<CZoomCombo> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_bar->Notify(ZBN_RETURN);
    });
}

void CZoomCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        m_bar->Notify(ZBN_SETFOCUS);
}

void CZoomCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The box's own list takes the focus for a while; that is no leaving.
    if (event->reason() == Qt::PopupFocusReason || m_bPopupShown)
        return;
    OnKillFocus();
}

void CZoomCombo::OnKillFocus()
{
    m_bar->Notify(ZBN_KILLFOCUS);
    // Without a window there is no zoom to set, nor a range to tell of.
    if (!m_bar->ActiveView())
        return;
    const int32_t zoom = GetZoom();
    if (zoom < CMapView::MinZoom || zoom > CMapView::MaxZoom) {
        ShowMessageBox(RangeMessage(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_bar->Notify(ZBN_APPLYZOOM, zoom);
}

bool CZoomCombo::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == this || watched == lineEdit()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (OnKey(key->key(), key->modifiers()))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

bool CZoomCombo::OnKey(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The box is the bar's only tab stop: the focus stays in it.
        return true;
    case Qt::Key_Escape:
        m_bar->ShowViewZoom();
        m_bar->Notify(ZBN_RETURN);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_bar->Notify(ZBN_RETURN);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!m_bPopupShown && !(modifiers & (Qt::AltModifier | Qt::ControlModifier))) {
            showPopup();
            return true;
        }
        return false;
    default:
        return false;
    }
}

CZoomToolBar::CZoomToolBar(const QString& title, QWidget* parent) : CToolBarEx(title, true, parent) {}

void CZoomToolBar::CreateZoomBox()
{
    if (m_combo)
        return;
    m_combo = new CZoomCombo(this);
    CToolBarExButton* listButton = Button(CommandToIndex(ID_ZOOM_LIST));
    QAction* place = nullptr;
    for (QAction* action : actions())
        if (listButton && widgetForAction(action) == listButton)
            place = action;
    if (place) {
        insertWidget(place, m_combo);
        place->setVisible(false);
    } else {
        addWidget(m_combo);
    }
}

void CZoomToolBar::AttachZoomUpdate(CBarCommands& commands)
{
    QPointer<CZoomToolBar> self(this);
    commands.AddIdleClient([self] {
        if (self && self->isVisible())
            self->UpdateZoomBox();
    });
}

bool CZoomToolBar::BoxHasFocus() const
{
    if (!m_combo)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return m_combo->hasFocus() || (focus && m_combo->isAncestorOf(focus)) || m_combo->view()->isVisible();
}

void CZoomToolBar::ShowViewZoom()
{
    if (!m_combo)
        return;
    const CMapView* view = ActiveView();
    m_combo->SetZoom(view ? view->GetZoom() : -1);
}

void CZoomToolBar::UpdateZoomBox()
{
    if (!m_combo)
        return;
    // With no window there is nothing to zoom: the box is empty and takes
    // neither the focus nor keys (a digit typed into it would stay there).
    const bool view = ActiveView() != nullptr;
    if (!view) {
        m_combo->hidePopup();
        m_combo->SetZoom(-1);
        m_combo->setEnabled(false);
        return;
    }
    m_combo->setEnabled(true);
    if (!BoxHasFocus())
        ShowViewZoom();
}

void CZoomToolBar::OnUpdateCmdUI(CBarCommands& commands)
{
    CToolBarEx::OnUpdateCmdUI(commands);
    UpdateZoomBox();
}

bool CZoomToolBar::Notify(int code, int32_t zoom)
{
    CMapView* view = ActiveView();
    return view && view->OnZoomBarNotify(code, zoom);
}
