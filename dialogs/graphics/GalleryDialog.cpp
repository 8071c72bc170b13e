#include "dialogs/graphics/GalleryDialog.h"

#include "dialogs/CommonDialogs.h"
#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/UiText.h"
#include "dialogs/graphics/DrawnFrame.h"
#include "dialogs/graphics/GalleryIcons.h"
#include "graphics/GalleryFile.h"
#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "platform/StringTable.h"
#include "platform/archive/ArchiveException.h"
#include "platform/dc/DC.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QAbstractItemDelegate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int IDC_NAME = 1301;

// The list of the gallery: two columns, the object's share 72 % of the
// client width, one row selected, the first column edited in place.
class CGalleryList : public QTreeWidget {
public:
    CGalleryList()
    {
        setColumnCount(2);
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        setIconSize(QSize(GalleryIconSize, GalleryIconSize));
        header()->setStretchLastSection(true);
        header()->setSectionsMovable(false);
        // The two columns share the width exactly.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTreeWidget::resizeEvent(event);
        setColumnWidth(0, viewport()->width() * 72 / 100);
    }
};

void Build(CControlHost& h)
{
    h.AddWidget(new CGalleryList, CGalleryDialog::IDC_LIST, {7, 7, 196, 139}, CtlGroup);
    h.AddControl(CControlKind::PushButton, CGalleryDialog::IDC_UPWARD, "&Upward", {7, 144, 53, 158});
    h.AddControl(CControlKind::PushButton, CGalleryDialog::IDC_DOWN, "&Down", {57, 144, 103, 158});
    h.AddControl(CControlKind::PushButton, CGalleryDialog::IDC_DELETE, "D&elete", {107, 144, 150, 158});
    h.AddControl(CControlKind::PushButton, CGalleryDialog::IDC_RENAME, "&Rename", {154, 144, 196, 158});
    h.AddControl(CControlKind::PushButton, CGalleryDialog::IDC_SAVE_ALL, "&Save everything...", {7, 162, 100, 176});
    h.AddControl(CControlKind::PushButton, CGalleryDialog::IDC_ADD_FILE, "&Add file...", {104, 162, 196, 176});
    auto* preview = new CDrawnFrame;
    preview->setFrameShape(QFrame::Box);
    h.AddWidget(preview, CGalleryDialog::IDC_PREVIEW, {203, 7, 293, 105});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "&Insert", {203, 110, 293, 124}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {203, 128, 293, 142});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {203, 146, 293, 160});
}

const CDialogTemplateRegistrar galleryTemplate({IDD_GALLERY, "Gallery", {300, 183}, Build});

void BuildName(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Graphical objects", {7, 7, 193, 17});
    h.AddControl(CControlKind::Edit, IDC_NAME, "", {7, 19, 193, 33}, CtlGroup);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {89, 40, 139, 54}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {143, 40, 193, 54});
}

const CDialogTemplateRegistrar nameTemplate({IDD_GALLERY_NAME, "Name", {200, 61}, BuildName});

QString ShownText(const std::string& cp1252)
{
    std::string text = cp1252;
    SubstituteUiText(text);
    return FromCp1252(text);
}

}  // namespace

// ---------------------------------------------------------------- name

CGalleryNameDialog::CGalleryNameDialog(QWidget* parent) : CDialogX(IDD_GALLERY_NAME, parent) {}

bool CGalleryNameDialog::OnInitDialog()
{
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_NAME))
        edit->setMaxLength(MaxLength);
    CDialogX::OnInitDialog();
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_NAME)) {
        edit->setFocus();
        edit->selectAll();
    }
    return true;
}

void CGalleryNameDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    if (pDX->m_bSaveAndValidate && m_strName.size() > size_t(MaxLength))
        m_strName.resize(size_t(MaxLength));
}

// ---------------------------------------------------------------- gallery

CGalleryDialog::CGalleryDialog(CGraphicObjectList& objects, std::vector<std::string>& names, QWidget* parent)
    : CDialogX(IDD_GALLERY, parent), m_objects(objects), m_names(names)
{
}

std::string CGalleryDialog::KeyText(int index)
{
    if (index < 0 || index >= KeyedEntries)
        return std::string();
    char number[16];
    std::snprintf(number, sizeof number, "%d", (index + 1) % 10);
    if (index <= 9)
        return LoadString(IDS_CONTROL) + "+" + number;
    if (index <= 19)
        return std::string("Alt+") + number;
    return LoadString(IDS_CONTROL) + "+Alt+" + number;
}

std::string CGalleryDialog::NameOf(int index) const
{
    return index < int(m_names.size()) ? m_names[size_t(index)] : UnnamedGalleryName();
}

void CGalleryDialog::FitNames()
{
    FitGalleryNames(m_names, m_objects.GetCount());
}

bool CGalleryDialog::OnInitDialog()
{
    m_list = GetDlgItemAs<QTreeWidget>(IDC_LIST);
    m_preview = GetDlgItemAs<CDrawnFrame>(IDC_PREVIEW);
    CDialogX::OnInitDialog();
    if (!m_list)
        return true;
    m_list->setHeaderLabels({ShownText(LoadString(IDS_OBJECT_COLUMN)), ShownText(LoadString(IDS_KEY_COLUMN))});
    if (m_preview)
        m_preview->SetPainter([this](CDC& dc, const CRect& r) { DrawPreview(dc, r); });

    QObject::connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_bFilling)
            UpdateButtons();
    });
    QObject::connect(m_list, &QTreeWidget::itemClicked, this, [this] { UpdateButtons(); });
    QObject::connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (m_bFilling || column != 0)
            return;
        OnItemEdited(m_list->indexOfTopLevelItem(item), ToCp1252(item->text(0)));
    });
    // Commit and cancel of an edit in place both make Cancel "Close".
    QObject::connect(m_list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                     [this](QWidget*, QAbstractItemDelegate::EndEditHint) { MarkChanged(); });

    OnClicked(IDC_UPWARD, [this] { OnUpward(); });
    OnClicked(IDC_DOWN, [this] { OnDown(); });
    OnClicked(IDC_DELETE, [this] { OnDelete(); });
    OnClicked(IDC_RENAME, [this] { OnRename(); });
    OnClicked(IDC_SAVE_ALL, [this] { OnSaveEverything(); });
    OnClicked(IDC_ADD_FILE, [this] { OnAddFile(); });

    AddRows(0);
    const std::string unnamed = UnnamedGalleryName();
    for (int i = 0; i < m_objects.GetCount(); ++i)
        if (NameOf(i) == unnamed) {
            SelectRow(i);
            break;
        }
    UpdateButtons();

    if (m_bOpenedByCopy && m_objects.GetCount() > 0) {
        const int last = m_objects.GetCount() - 1;
        CGalleryNameDialog name(this);
        name.m_strName = NameOf(last);
        if (name.DoModal() == IDOK) {
            FitNames();
            m_names[size_t(last)] = name.m_strName;
            m_bFilling = true;
            m_list->topLevelItem(last)->setText(0, FromCp1252(name.m_strName));
            m_bFilling = false;
        }
    }
    return true;
}

void CGalleryDialog::AddRows(int from)
{
    m_bFilling = true;
    for (int i = from; i < m_objects.GetCount(); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, FromCp1252(NameOf(i)));
        item->setText(1, ShownText(KeyText(i)));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (const CGraphicObject* object = m_objects.GetAt(i))
            item->setIcon(0, GalleryIcon(object->GetIconIndex()));
        m_list->addTopLevelItem(item);
    }
    m_bFilling = false;
    UpdateButtons();
}

int CGalleryDialog::SelectedRow() const
{
    if (!m_list)
        return -1;
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i)
        if (m_list->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void CGalleryDialog::SelectRow(int row)
{
    if (!m_list || row < 0 || row >= m_list->topLevelItemCount())
        return;
    const bool filling = m_bFilling;
    m_bFilling = true;
    m_list->clearSelection();
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    item->setSelected(true);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    m_bFilling = filling;
}

void CGalleryDialog::UpdateButtons()
{
    if (!m_list)
        return;
    const int rows = m_list->topLevelItemCount();
    int selected = SelectedRow();
    if (rows > 0 && selected < 0) {
        SelectRow(0);
        selected = 0;
    }
    EnableDlgItem(IDC_OK, m_bCanInsert && selected >= 0);
    EnableDlgItem(IDC_UPWARD, selected > 0);
    EnableDlgItem(IDC_DOWN, selected >= 0 && selected < rows - 1);
    EnableDlgItem(IDC_DELETE, selected >= 0);
    EnableDlgItem(IDC_SAVE_ALL, selected >= 0);
    // Nothing to rename in an empty list.
    EnableDlgItem(IDC_RENAME, selected >= 0);
    m_list->setFocus();
    if (m_preview)
        m_preview->update();
}

void CGalleryDialog::DrawPreview(CDC& dc, const CRect& rect)
{
    CRect r = rect;
    r.DeflateRect(1, 1);
    dc.FillSolidRect(r, RGB(255, 255, 255));
    const int selected = SelectedRow();
    CGraphicObject* object = m_objects.GetAt(selected);
    if (!object)
        return;
    r.DeflateRect(8, 8);
    if (r.Width() > 0 && r.Height() > 0)
        object->DrawPreview(dc, r);
}

void CGalleryDialog::MarkChanged()
{
    if (m_bChanged)
        return;
    m_bChanged = true;
    SetDlgItemText(IDC_CANCEL, LoadString(IDS_GALLERY_CLOSE));
}

void CGalleryDialog::ExchangeWith(int row, int other)
{
    FitNames();
    std::swap(m_names[size_t(row)], m_names[size_t(other)]);
    // The list's objects change places: take the later one out and put it
    // back before the earlier one, then the earlier one after it.
    const int first = std::min(row, other), second = std::max(row, other);
    CGraphicObject* later = m_objects.RemoveAt(second);
    CGraphicObject* earlier = m_objects.RemoveAt(first);
    m_objects.InsertAt(first, later);
    m_objects.InsertAt(second, earlier);
    m_bFilling = true;
    for (int i : {first, second}) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        item->setText(0, FromCp1252(m_names[size_t(i)]));
        item->setIcon(0, GalleryIcon(m_objects.GetAt(i)->GetIconIndex()));
    }
    m_bFilling = false;
    SelectRow(other);
    MarkChanged();
    UpdateButtons();
}

void CGalleryDialog::OnUpward()
{
    const int selected = SelectedRow();
    if (selected <= 0) {
        m_list->setFocus();
        return;
    }
    ExchangeWith(selected, selected - 1);
}

void CGalleryDialog::OnDown()
{
    const int selected = SelectedRow();
    if (selected < 0 || selected >= m_list->topLevelItemCount() - 1) {
        m_list->setFocus();
        return;
    }
    ExchangeWith(selected, selected + 1);
}

void CGalleryDialog::OnDelete()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    FitNames();
    m_bFilling = true;
    delete m_list->takeTopLevelItem(selected);
    m_bFilling = false;
    m_names.erase(m_names.begin() + selected);
    delete m_objects.RemoveAt(selected);
    const int rows = m_list->topLevelItemCount();
    // The keys stay with the places.
    m_bFilling = true;
    for (int i = selected; i < rows; ++i)
        m_list->topLevelItem(i)->setText(1, ShownText(KeyText(i)));
    m_bFilling = false;
    if (rows > 0)
        SelectRow(std::min(selected, rows - 1));
    MarkChanged();
    UpdateButtons();
}

void CGalleryDialog::OnRename()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    CGalleryNameDialog name(this);
    name.m_strName = ToCp1252(m_list->topLevelItem(selected)->text(0));
    if (name.DoModal() != IDOK)
        return;
    FitNames();
    m_names[size_t(selected)] = name.m_strName;
    m_bFilling = true;
    m_list->topLevelItem(selected)->setText(0, FromCp1252(name.m_strName));
    m_bFilling = false;
    MarkChanged();
    SelectRow(selected);
    UpdateButtons();
}

void CGalleryDialog::OnItemEdited(int row, const std::string& text)
{
    if (row < 0 || row >= m_objects.GetCount())
        return;
    FitNames();
    m_names[size_t(row)] = text;
    MarkChanged();
}

std::optional<std::string> CGalleryDialog::ChooseGalleryFile(bool save, QWidget* parent)
{
    QFileDialog dialog(parent, ShownText(LoadString(save ? IDS_SAVE_GALLERY : IDS_OPEN_GALLERY)));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(ShownText(LoadString(IDS_GALLERY)) + QStringLiteral(" (*.qng)"));
    dialog.setDefaultSuffix(QString::fromLatin1(GalleryFileSuffix));
    const QString folder = QFile::decodeName((GetDataFolder() + "/Gallery").c_str());
    if (QDir(folder).exists())
        dialog.setDirectory(folder);
    if (!RunCommonDialog(dialog))
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    QString file = files.front();
    if (save && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".qng");
    return std::string(QFile::encodeName(file).constData());
}

void CGalleryDialog::OnSaveEverything()
{
    const std::optional<std::string> path = ChooseGalleryFile(true, this);
    if (!path)
        return;
    try {
        // The names as shown: a missing one is "Unnamed" in the file.
        std::vector<std::string> names = m_names;
        FitGalleryNames(names, m_objects.GetCount());
        SaveGalleryFile(*path, m_objects, names);
    } catch (const CException& e) {
        ShowMessageBox(e.what(), MB_OK | MB_ICONSTOP);
    }
}

void CGalleryDialog::OnAddFile()
{
    const std::optional<std::string> path = ChooseGalleryFile(false, this);
    if (!path)
        return;
    CGraphicObjectList loaded;
    std::vector<std::string> names;
    try {
        if (!LoadGalleryFile(*path, loaded, names)) {
            ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONSTOP);
            return;
        }
    } catch (const CArchiveException&) {
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONSTOP);
        return;
    } catch (const CException& e) {
        ShowMessageBox(e.what(), MB_OK | MB_ICONSTOP);
        return;
    }
    FitNames();
    const int from = m_objects.GetCount();
    while (!loaded.IsEmpty())
        m_objects.Add(loaded.RemoveAt(0));
    m_names.insert(m_names.end(), names.begin(), names.end());
    AddRows(from);
    MarkChanged();
}

void CGalleryDialog::OnOK()
{
    m_nChosen = SelectedRow();
    CDialogX::OnOK();
}
