#include "dialogs/undo/UndoStepsDialog.h"

#include "dialogs/DialogTemplate.h"
#include "platform/text/Cp1252.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <cstdio>

namespace {

constexpr int IDC_UNDO_LABEL = 1801;
constexpr int IDC_REDO_LABEL = 1802;
constexpr int IDC_UNDO_ICON = 1803;
constexpr int IDC_REDO_ICON = 1804;
// The number's right end and the name's start, from the item's left edge,
// as a small dialog font gives them; a larger font moves both so that four
// digits fit.
constexpr int NumberRight = 24;
constexpr int NameGap = 16;

// A curved arrow turning back (undo) or forward (redo).
QPixmap ArrowIcon(bool redo)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (redo) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPen pen(QColor(0, 0, 128), 2);
    p.setPen(pen);
    QPainterPath arc;
    arc.moveTo(4, 7);
    arc.cubicTo(7, 2, 14, 3, 13, 9);
    arc.cubicTo(12.5, 12, 10, 13.5, 7, 13.5);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawPolygon(QPolygonF({QPointF(1, 4), QPointF(7.5, 4), QPointF(3, 10.5)}));
    return pixmap;
}

// Draws every line up to the selected one as marked: what will be undone
// or redone.
class CStepLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* list = qobject_cast<const QListWidget*>(parent());
        const QModelIndexList selected = list ? list->selectionModel()->selectedRows() : QModelIndexList();
        const bool marked = !selected.isEmpty() && index.row() <= selected.front().row();
        const QPalette& palette = option.palette;
        const QColor back = palette.color(marked ? QPalette::Highlight : QPalette::Base);
        const QColor fore = palette.color(marked ? QPalette::HighlightedText : QPalette::Text);
        const QString line = index.data().toString();
        const QRect r = option.rect;
        const int numberRight = std::max(NumberRight, QFontMetrics(option.font).horizontalAdvance("0000.") + 2);
        const int nameLeft = numberRight + NameGap;
        painter->save();
        painter->fillRect(r, back);
        painter->setPen(fore);
        painter->setFont(option.font);
        painter->drawText(QRect(r.left(), r.top(), numberRight, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                          line.left(6).trimmed());
        painter->drawText(QRect(r.left() + nameLeft, r.top(), std::max(0, r.width() - nameLeft), r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, line.mid(6).trimmed());
        painter->restore();
    }
};

// Tells the dialog when a list gets the focus.
class CFocusWatch : public QObject {
public:
    CFocusWatch(QObject* parent, std::function<void()> onFocus) : QObject(parent), m_onFocus(std::move(onFocus)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_onFocus();
        return false;
    }

private:
    std::function<void()> m_onFocus;
};

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Click on the instruction which you want to undo/redo up to",
                 {7, 7, 273, 17});
    h.AddControl(CControlKind::Static, IDC_UNDO_ICON, "", {7, 21, 19, 31});
    h.AddControl(CControlKind::Static, IDC_UNDO_LABEL, "&Undo steps", {22, 22, 137, 31});
    h.AddControl(CControlKind::ListBox, CUndoStepsDialog::IdUndoList, "", {7, 33, 137, 151}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_REDO_ICON, "", {143, 21, 155, 31});
    h.AddControl(CControlKind::Static, IDC_REDO_LABEL, "&Redo steps", {158, 22, 273, 31});
    h.AddControl(CControlKind::ListBox, CUndoStepsDialog::IdRedoList, "", {143, 33, 273, 151}, CtlGroup);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {111, 158, 161, 172}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {167, 158, 217, 172});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {223, 158, 273, 172});
}

const CDialogTemplateRegistrar undoStepsTemplate({IDD_UNDO_STEPS, "The Undo function", {280, 179}, Build});

}  // namespace

std::string CUndoStepsDialog::FormatLine(int number, const std::string& name)
{
    char head[32];
    std::snprintf(head, sizeof head, "%5d. ", number);
    return head + name;
}

QListWidget* CUndoStepsDialog::List(bool redo) const { return GetDlgItemAs<QListWidget>(redo ? IdRedoList : IdUndoList); }

bool CUndoStepsDialog::OnInitDialog()
{
    const int u = int(m_undoNames.size());
    for (bool redo : {false, true}) {
        QListWidget* list = List(redo);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setItemDelegate(new CStepLineDelegate(list));
        list->setUniformItemSizes(true);
        const std::vector<std::string>& names = redo ? m_redoNames : m_undoNames;
        for (int i = 0; i < int(names.size()); ++i) {
            const int number = redo ? m_nDropped + u + 1 + i : m_nDropped + u - i;
            list->addItem(FromCp1252(FormatLine(number, names[size_t(i)])));
        }
        list->installEventFilter(new CFocusWatch(list, [this, redo] { OnListFocus(redo); }));
        QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this, redo] { OnSelectionChanged(redo); });
        if (auto* label = GetDlgItemAs<QLabel>(redo ? IDC_REDO_LABEL : IDC_UNDO_LABEL))
            label->setBuddy(list);
        if (auto* icon = GetDlgItemAs<QLabel>(redo ? IDC_REDO_ICON : IDC_UNDO_ICON))
            icon->setPixmap(ArrowIcon(redo));
    }
    CDialogX::OnInitDialog();
    // Nothing chosen: OK without a choice changes nothing.
    if (QWidget* ok = GetDlgItem(IDC_OK))
        ok->setFocus();
    return true;
}

void CUndoStepsDialog::OnSelectionChanged(bool redo)
{
    if (m_bChanging)
        return;
    const QModelIndexList selected = List(redo)->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    m_bChanging = true;
    const int n = selected.front().row() + 1;
    m_nSteps = redo ? -n : n;
    List(!redo)->clearSelection();
    m_bChanging = false;
    List(false)->viewport()->update();
    List(true)->viewport()->update();
}

void CUndoStepsDialog::OnListFocus(bool redo)
{
    QListWidget* list = List(redo);
    if (list->count() == 0)
        return;
    // The first line is chosen and counted as a click on it would be, so
    // that what the dialog marks is what OK does.
    m_bChanging = true;
    List(!redo)->clearSelection();
    list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    m_bChanging = false;
    m_nSteps = redo ? -1 : 1;
    List(false)->viewport()->update();
    List(true)->viewport()->update();
}
