#include "dialogs/parts/PartExtractionDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "resources/StringIds.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int StateRole = Qt::UserRole + 1;

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "Tree view", {7, 7, 160, 16});
    h.AddWidget(new QTreeWidget, CPartExtractionDialog::IdTree, {7, 18, 160, 170}, CtlGroup);
    h.AddControl(CControlKind::PushButton, CPartExtractionDialog::IdComplete, "&Complete", {7, 175, 80, 189}, CtlGroup);
    h.AddControl(CControlKind::PushButton, CPartExtractionDialog::IdStavesOnly, "&Staves only", {87, 175, 160, 189});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {170, 18, 225, 32}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {170, 36, 225, 50});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {170, 54, 225, 68});
}

const CDialogTemplateRegistrar partsTemplate({IDD_PART_EXTRACTION, "Part extraction", {232, 196}, Build});

// The three state pictures: an empty box, a ticked box and a box with a
// grey square for a partial choice.
QIcon StateIcon(int state)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (state == CPartExtractionDialog::Chosen) {
        p.setPen(QPen(QColor(0, 96, 0), 2));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(11.5, 4.5)}));
    } else if (state == CPartExtractionDialog::PartlyChosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(QRectF(5, 5, 6, 6));
    }
    return QIcon(pixmap);
}

// Space toggles the current item of the tree.
class CSpaceToggle : public QObject {
public:
    CSpaceToggle(QTreeWidget* tree, CPartExtractionDialog& dialog) : QObject(tree), m_tree(tree), m_dialog(dialog) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return false;
        if (QTreeWidgetItem* item = m_tree->currentItem())
            m_dialog.Toggle(item);
        return true;
    }

private:
    QTreeWidget* m_tree;
    CPartExtractionDialog& m_dialog;
};

}  // namespace

QTreeWidget* CPartExtractionDialog::Tree() const { return GetDlgItemAs<QTreeWidget>(IdTree); }

int CPartExtractionDialog::GetState(const QTreeWidgetItem* item) { return item ? item->data(0, StateRole).toInt() : 0; }

void CPartExtractionDialog::SetState(QTreeWidgetItem* item, int state)
{
    item->setData(0, StateRole, state);
    item->setIcon(0, StateIcon(state));
}

bool CPartExtractionDialog::OnInitDialog()
{
    QTreeWidget* tree = Tree();
    if (tree) {
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(true);
        tree->setIconSize(QSize(16, 16));
        QFont bold = tree->font();
        bold.setBold(true);
        auto* root = new QTreeWidgetItem(tree, QStringList(FromCp1252(LoadString(IDS_ALL_STAVES))));
        root->setFont(0, bold);
        SetState(root, NotChosen);
        for (size_t t = 0; t < m_templateNames.size(); ++t) {
            auto* stave = new QTreeWidgetItem(root, QStringList(FromCp1252(m_templateNames[t])));
            SetState(stave, NotChosen);
            const int voices = t < m_maxVoices.size() ? m_maxVoices[t] : 0;
            for (int k = 0; k < voices; ++k) {
                char head[16];
                std::snprintf(head, sizeof head, "%d. ", k + 1);
                auto* voice = new QTreeWidgetItem(stave, QStringList(FromCp1252(head + LoadString(IDS_VOICE))));
                SetState(voice, NotChosen);
            }
        }
        root->setExpanded(true);
        tree->setCurrentItem(root);
        QObject::connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Toggle(item); });
        tree->installEventFilter(new CSpaceToggle(tree, *this));
    }
    OnClicked(IdComplete, [this] { OnComplete(); });
    OnClicked(IdStavesOnly, [this] { OnStavesOnly(); });
    return CDialogX::OnInitDialog();
}

void CPartExtractionDialog::Toggle(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int state = GetState(item) == Chosen ? NotChosen : Chosen;
    std::vector<QTreeWidgetItem*> pending{item};
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        SetState(next, state);
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent()) {
        int common = GetState(parent->child(0));
        for (int i = 1; i < parent->childCount(); ++i)
            if (GetState(parent->child(i)) != common)
                common = PartlyChosen;
        SetState(parent, common);
    }
}

void CPartExtractionDialog::OnComplete()
{
    ExpandStaves(true);
}

void CPartExtractionDialog::OnStavesOnly()
{
    ExpandStaves(false);
}

void CPartExtractionDialog::ExpandStaves(bool expanded)
{
    QTreeWidget* tree = Tree();
    if (!tree || !tree->topLevelItem(0))
        return;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(expanded);
}

void CPartExtractionDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialogX::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* root = tree ? tree->topLevelItem(0) : nullptr;
    m_chosen.assign(m_templateNames.size(), std::string());
    for (int j = 0; root && j < root->childCount() && j < int(m_chosen.size()); ++j) {
        const QTreeWidgetItem* stave = root->child(j);
        for (int k = 0; k < stave->childCount(); ++k)
            if (GetState(stave->child(k)) > NotChosen)
                m_chosen[size_t(j)] += char('1' + k);
    }
}
