#include "sound/pages/SoundMapDialogs.h"

#include "dialogs/CommonDialogs.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "model/templates/InstrumentNames.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/settings/SettingsPaths.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "sound/core/MidiOutPort.h"
#include "sound/pages/SoundServices.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int IDC_TONE = 1801, IDC_REPLACE = 1802, IDC_OTHER_TEXT = 1803;
constexpr int IDC_LIST = 1901;
constexpr int IDC_QUICK = 1601, IDC_EXTENDED = 1602;
constexpr int IDC_HEAR = 1501, IDC_RESET = 1502, IDC_REVERSE = 1503, IDC_LOAD = 1504, IDC_SAVE = 1505;
constexpr int IDC_TITLE = 1852;
constexpr int IDC_SAME_REV = 1806, IDC_SAME_NOTREV = 1809, IDC_CHANGED_REV = 1807, IDC_CHANGED_NOTREV = 1808;
constexpr int IDC_EDIT_PLAYBACK = 1501, IDC_EDIT_PLAYING_IN = 1502;
constexpr int ItemHeight = 16;

// Each row drawn by the dialog.
class CMapItemDelegate : public QStyledItemDelegate {
public:
    // Owned by the list it draws for, so that it goes with it.
    CMapItemDelegate(const CSoundMapDialog* dialog, QObject* owner) : QStyledItemDelegate(owner), m_dialog(dialog) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_dialog)
            return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->drawImage(option.rect.topLeft(), m_dialog->RenderItem(index.row(), option.rect.width(), selected));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, ItemHeight}; }

private:
    const CSoundMapDialog* m_dialog;
};

void BuildMap(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_TITLE, "", {7, 6, 230, 16});
    h.AddControl(CControlKind::Static, IDC_TONE, "&Tone", {7, 20, 100, 30});
    h.AddControl(CControlKind::Static, IDC_REPLACE, "Replace with", {100, 20, 230, 30});
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    h.AddWidget(list, IDC_LIST, {7, 32, 230, 200}, CtlGroup);

    h.AddControl(CControlKind::Static, IDC_STATIC, "Quick selection:", {240, 20, 373, 30});
    h.AddControl(CControlKind::ComboList, IDC_QUICK, "", {240, 32, 373, 160}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Extended choice:", {240, 52, 320, 62});
    h.AddControl(CControlKind::ComboList, IDC_EXTENDED, "", {320, 50, 373, 160}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_HEAR, "&hear", {240, 72, 300, 86}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_RESET, "R&eset", {313, 72, 373, 86});
    h.AddControl(CControlKind::Static, IDC_OTHER_TEXT, "", {240, 94, 373, 104});
    h.AddControl(CControlKind::PushButton, IDC_REVERSE, "...&reverse all settings", {240, 106, 373, 120});
    h.AddControl(CControlKind::PushButton, IDC_LOAD, "&Load...", {240, 126, 300, 140});
    h.AddControl(CControlKind::PushButton, IDC_SAVE, "&Save...", {313, 126, 373, 140});

    h.AddControl(CControlKind::Static, IDC_STATIC, "", {240, 148, 290, 158});
    h.AddControl(CControlKind::Static, IDC_STATIC, "reversible", {290, 148, 335, 158}, CtlRight);
    h.AddControl(CControlKind::Static, IDC_STATIC, "not rev.", {335, 148, 373, 158}, CtlRight);
    h.AddControl(CControlKind::Static, IDC_STATIC, "not changed", {240, 160, 290, 170});
    h.AddControl(CControlKind::Static, IDC_SAME_REV, "0", {290, 160, 335, 170}, CtlRight);
    h.AddControl(CControlKind::Static, IDC_SAME_NOTREV, "0", {335, 160, 373, 170}, CtlRight);
    h.AddControl(CControlKind::Static, IDC_STATIC, "changed", {240, 172, 290, 182});
    h.AddControl(CControlKind::Static, IDC_CHANGED_REV, "0", {290, 172, 335, 182}, CtlRight);
    h.AddControl(CControlKind::Static, IDC_CHANGED_NOTREV, "0", {335, 172, 373, 182}, CtlRight);

    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {240, 186, 280, 200}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {287, 186, 327, 200});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {333, 186, 373, 200});
}

const CDialogTemplateRegistrar soundMap({IDD_SOUND_MAP, "Sound map", {380, 207}, BuildMap});

void BuildAssignments(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "The play back sounds decide which MIDI key sounds when a note of a pitch is played (for "
                 "percussion staves: a pitch in the score becomes a drum sound).",
                 {7, 7, 233, 35});
    h.AddControl(CControlKind::PushButton, IDC_EDIT_PLAYBACK, "Edit playback sounds", {60, 38, 180, 52}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "The playing in sounds decide which pitch is entered when a key of the MIDI keyboard is pressed.",
                 {7, 60, 233, 80});
    h.AddControl(CControlKind::PushButton, IDC_EDIT_PLAYING_IN, "Edit playing in sounds", {60, 83, 180, 97});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "Cancel", {127, 106, 177, 120}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {183, 106, 233, 120});
}

const CDialogTemplateRegistrar assignments({IDD_SOUND_ASSIGNMENTS, "Sound assignments", {240, 127}, BuildAssignments});

void DrawMarker(CDC& dc, int x, int y, int side, SoundMapMarker marker)
{
    switch (marker) {
    case SoundMapMarker::reversible:
        dc.FrameRect(CRect(x, y, x + side, y + side), CBrush(RGB(128, 128, 128)));
        dc.FillSolidRect(CRect(x + 1, y + 1, x + side - 1, y + side - 1), RGB(0, 255, 255));
        break;
    case SoundMapMarker::notReversible: dc.FillSolidRect(CRect(x, y, x + side, y + side), RGB(255, 0, 0)); break;
    case SoundMapMarker::shared: dc.FrameRect(CRect(x, y, x + side, y + side), CBrush(RGB(255, 0, 0))); break;
    case SoundMapMarker::none: break;
    }
}

}  // namespace

std::string SoundMapFolder()
{
    return GetDataFolder() + "/" + LoadString(IDS_SOUND_MAP);
}

// ---------------------------------------------------------------- map

CSoundMapDialog::CSoundMapDialog(int mode, QWidget* parent) : CDialogX(IDD_SOUND_MAP, parent), m_nMode(mode) {}

std::string CSoundMapDialog::KeyName(int key, bool valueColumn) const
{
    const bool percussion = (m_nMode == 1) != valueColumn;
    if (key < 0 || key > 127)
        return {};
    return percussion ? GetPercussionName(key) : FormatPitchName(key, m_nPitchLetters);
}

bool CSoundMapDialog::OnInitDialog()
{
    Recount();
    const std::string title = LoadString(m_nMode == 1 ? IDS_PLAYING_IN_MAP : IDS_PLAYBACK_MAP);
    SetWindowText(title);
    SetDlgItemText(IDC_TITLE, title);
    SetDlgItemText(IDC_OTHER_TEXT, LoadString(m_nMode == 1 ? IDS_FROM_PLAYBACK : IDS_FROM_PLAYING_IN));

    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST)) {
        list->setItemDelegate(new CMapItemDelegate(this, list));
        for (int k = 0; k < 128; ++k)
            list->addItem(QString::number(k));
        QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            if (!m_bFilling)
                OnSelectionChange();
        });
    }
    if (auto* quick = GetDlgItemAs<QComboBox>(IDC_QUICK)) {
        for (int i = 0; i < m_nCount; ++i) {
            const int value = m_nFirst + i;
            char text[32];
            std::snprintf(text, sizeof text, "%d    ", value);
            // The quick list names what a key is replaced with.
            ComboAddString(quick, text + KeyName(value, true));
        }
        QObject::connect(quick, &QComboBox::activated, this, [this](int e) { OnQuickChoice(e); });
    }
    if (auto* extended = GetDlgItemAs<QComboBox>(IDC_EXTENDED)) {
        for (int v = 0; v < 128; ++v)
            ComboAddString(extended, std::to_string(v));
        QObject::connect(extended, &QComboBox::activated, this, [this](int v) { OnExtendedChoice(v); });
    }
    OnClicked(IDC_HEAR, [this] { OnHear(); });
    OnClicked(IDC_RESET, [this] { OnReset(); });
    OnClicked(IDC_REVERSE, [this] { OnReverse(); });
    OnClicked(IDC_LOAD, [this] { OnLoad(); });
    OnClicked(IDC_SAVE, [this] { OnSave(); });
    SelectKeys({60});
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST))
        list->scrollToItem(list->item(60), QAbstractItemView::PositionAtTop);
    CDialogX::OnInitDialog();
    return true;
}

void CSoundMapDialog::SelectKeys(const std::vector<int>& keys)
{
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    if (!list)
        return;
    m_bFilling = true;
    list->clearSelection();
    for (int k : keys)
        if (QListWidgetItem* item = list->item(k))
            item->setSelected(true);
    m_bFilling = false;
    OnSelectionChange();
}

void CSoundMapDialog::OnSelectionChange()
{
    auto* list = GetDlgItemAs<QListWidget>(IDC_LIST);
    auto* quick = GetDlgItemAs<QComboBox>(IDC_QUICK);
    auto* extended = GetDlgItemAs<QComboBox>(IDC_EXTENDED);
    if (!list || !quick || !extended)
        return;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.size() != 1) {
        quick->setCurrentIndex(-1);
        extended->setCurrentIndex(-1);
        return;
    }
    const int v = m_map[size_t(list->row(selected.front()))];
    extended->setCurrentIndex(v < 128 ? v : -1);
    const int e = v - m_nFirst;
    quick->setCurrentIndex(v < 128 && e >= 0 && e < m_nCount ? e : -1);
}

void CSoundMapDialog::OnQuickChoice(int entry)
{
    if (entry < 0 || entry >= m_nCount)
        return;
    const int value = m_nFirst + entry;
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST))
        for (QListWidgetItem* item : list->selectedItems())
            m_map[size_t(list->row(item))] = uint8_t(value);
    if (auto* extended = GetDlgItemAs<QComboBox>(IDC_EXTENDED))
        extended->setCurrentIndex(value);
    Recount();
    RedrawList();
}

void CSoundMapDialog::OnExtendedChoice(int value)
{
    if (value < 0 || value > 127)
        return;
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST))
        for (QListWidgetItem* item : list->selectedItems())
            m_map[size_t(list->row(item))] = uint8_t(value);
    if (auto* quick = GetDlgItemAs<QComboBox>(IDC_QUICK)) {
        const int e = value - m_nFirst;
        quick->setCurrentIndex(e >= 0 && e < m_nCount ? e : -1);
    }
    Recount();
    RedrawList();
}

void CSoundMapDialog::OnHear()
{
    CMidiOutPort* out = GetSoundServices().out;
    const auto* extended = GetDlgItemAs<QComboBox>(IDC_EXTENDED);
    if (!out || !extended || extended->currentIndex() < 0)
        return;
    const int key = extended->currentIndex();
    out->ProgramChange(m_nPercussionChannel, 0);
    out->SetVolume(m_nPercussionChannel, 127);
    out->NoteOn(m_nPercussionChannel, key, 127);
    if (GetSoundServices().wait)
        GetSoundServices().wait(500);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    out->NoteOff(m_nPercussionChannel, key);
}

void CSoundMapDialog::OnReset()
{
    m_map = IdentitySoundMap();
    Recount();
    RedrawList();
}

void CSoundMapDialog::OnReverse()
{
    if (IsSoundMapAmbiguous(m_other) && ShowMessageBox(IDS_AMBIGUOUS, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ReverseSoundMap(m_map, m_other);
    Recount();
    RedrawList();
}

std::optional<std::string> CSoundMapDialog::ChooseFile(bool save) const
{
    CFileChooserRequest chooser;
    chooser.parent = const_cast<CSoundMapDialog*>(this);
    chooser.title = FromCp1252(LoadString(save ? IDS_SAVE_MAP : IDS_LOAD_MAP));
    chooser.start = FromCp1252(SoundMapFolder());
    chooser.filter = FromCp1252(LoadString(IDS_SOUND_MAP)) + " (*.qnk)";
    chooser.defaultSuffix = "qnk";
    chooser.save = save;
    chooser.qtDialog = true;
    const std::optional<QString> chosen = RunFileChooser(chooser);
    if (!chosen)
        return std::nullopt;
    return chosen->toStdString();
}

void CSoundMapDialog::OnLoad()
{
    const std::optional<std::string> path = ChooseFile(false);
    if (!path)
        return;
    if (!LoadSoundMapFile(*path, m_map)) {
        ShowMessageBox("The sound map " + *path + " could not be read.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Recount();
    RedrawList();
}

void CSoundMapDialog::OnSave()
{
    const std::optional<std::string> path = ChooseFile(true);
    std::string error;
    if (path && !SaveSoundMapFile(*path, m_map, error))
        ShowMessageBox("The sound map " + *path + " could not be written.\n" + error, MB_OK | MB_ICONEXCLAMATION);
}

void CSoundMapDialog::Recount()
{
    m_counts = SoundMapCounts(m_map);
    const SoundMapOverview o = Overview();
    SetDlgItemText(IDC_SAME_REV, std::to_string(o.unchangedReversible));
    SetDlgItemText(IDC_SAME_NOTREV, std::to_string(o.unchangedNotReversible));
    SetDlgItemText(IDC_CHANGED_REV, std::to_string(o.changedReversible));
    SetDlgItemText(IDC_CHANGED_NOTREV, std::to_string(o.changedNotReversible));
}

void CSoundMapDialog::RedrawList()
{
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_LIST))
        list->viewport()->update();
}

QImage CSoundMapDialog::RenderItem(int key, int width, bool selected) const
{
    QImage image(std::max(1, width), ItemHeight, QImage::Format_RGB32);
    const QPalette palette = QApplication::palette();
    const QColor back = selected ? palette.highlight().color() : palette.base().color();
    const QColor text = selected ? palette.highlightedText().color() : palette.text().color();
    image.fill(back);
    const QWidget* tone = GetDlgItem(IDC_TONE);
    const QWidget* replace = GetDlgItem(IDC_REPLACE);
    const int t = tone && replace ? replace->mapToGlobal(QPoint(0, 0)).x() - tone->mapToGlobal(QPoint(0, 0)).x()
                                  : width / 2;
    CImageDC dc(image, DeviceKind::WindowSurface);
    if (const QWidget* list = GetDlgItem(IDC_LIST))
        dc.SelectObject(CFont(DialogLogFont(list->font())));
    dc.SetTextColor(RGB(uint8_t(text.red()), uint8_t(text.green()), uint8_t(text.blue())));
    dc.SetBkColor(RGB(uint8_t(back.red()), uint8_t(back.green()), uint8_t(back.blue())));
    const int v = key >= 0 && key < 128 ? m_map[size_t(key)] : 0;
    {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(0, 0, t, ItemHeight);
        char number[16];
        std::snprintf(number, sizeof number, "%d    ", key);
        dc.TextOut(4, 1, number);
        dc.TextOut(36, 1, KeyName(key, false));
        dc.RestoreDC(saved);
    }
    {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(t, 0, width, ItemHeight);
        dc.TextOut(t + 20, 1, std::to_string(v));
        dc.TextOut(t + (m_nMode == 1 ? 52 : 44), 1, KeyName(v, true));
        dc.RestoreDC(saved);
    }
    dc.FillSolidRect(CRect(t - 2, 0, t - 1, ItemHeight), RGB(64, 128, 192));
    DrawMarker(dc, t + 4, 3, ItemHeight - 6, SoundMapMarkerOf(m_map, m_counts, key));
    dc.Flush();
    return image;
}

// ---------------------------------------------------------------- assignments

CSoundAssignmentsDialog::CSoundAssignmentsDialog(QWidget* parent) : CDialogX(IDD_SOUND_ASSIGNMENTS, parent) {}

bool CSoundAssignmentsDialog::OnInitDialog()
{
    OnClicked(IDC_EDIT_PLAYBACK, [this] { OnEditPlayback(); });
    OnClicked(IDC_EDIT_PLAYING_IN, [this] { OnEditPlayingIn(); });
    return CDialogX::OnInitDialog();
}

void CSoundAssignmentsDialog::EditMap(int kind, int first, int count, SoundMap& map, const SoundMap& other)
{
    CSoundMapDialog dialog(kind, this);
    dialog.m_nFirst = first;
    dialog.m_nCount = count;
    dialog.m_map = map;
    dialog.m_other = other;
    dialog.m_nPitchLetters = m_nPitchLetters;
    dialog.m_nPercussionChannel = m_nPercussionChannel;
    if (dialog.DoModal() != IDOK)
        return;
    map = dialog.m_map;
    SetDlgItemText(IDC_OK, LoadString(IDS_CLOSE));
}

void CSoundAssignmentsDialog::OnEditPlayback() { EditMap(0, 35, 47, m_playback, m_playingIn); }

void CSoundAssignmentsDialog::OnEditPlayingIn() { EditMap(1, 57, 28, m_playingIn, m_playback); }
