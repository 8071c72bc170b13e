/*
 * Two dialogs are built here: one picks a MIDI program from a tree or by number, the other picks
 * the test melody. In the chooser the tree and the number field follow each other, and
 * m_bSelecting keeps a change made by one from echoing back through the other. The field shows
 * numbers 1 to 128, while programs count from 0 to 127. The listen buttons build a request from
 * the number in the field and the current test melody, so a choice can be heard before it is
 * confirmed.
 */
#include "sound/pages/InstrumentChooser.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/UpDownCtrl.h"
#include "model/templates/InstrumentNames.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "sound/pages/ListenButtons.h"
#include "sound/pages/SoundServices.h"

#include <QBitmap>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>

namespace {

constexpr int IDC_TREE = 2001;
constexpr int IDC_NUMBER = 1301;
constexpr int IDC_SPIN = 1201;
constexpr int IDC_MELODY = 1511;
constexpr int IDC_MELODY_COMBO = 1601;
constexpr int MaxMelodyLength = 100;

// The tree's images: a closed and an open group, a program and the
// selected program (16 pixels, drawn for the program).
QIcon TreeImage(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(0, 128, 128));
    QPainter p(&pixmap);
    switch (index) {
    case 0:
    case 1:
        p.fillRect(1, 4, 14, 10, QColor(255, 224, 96));
        p.setPen(QColor(128, 96, 0));
        p.drawRect(1, 4, 13, 9);
        if (index == 1)
            p.fillRect(3, 7, 12, 7, QColor(255, 240, 160));
        break;
    default:
        p.setBrush(index == 3 ? QColor(255, 0, 0) : QColor(0, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(3, 9, 6, 5);
        p.fillRect(8, 2, 1, 10, index == 3 ? QColor(255, 0, 0) : QColor(0, 0, 0));
        break;
    }
    // The painter has to end before the mask is set, because a pixmap must not get a new mask
    // while it is being painted on.
    p.end();
    // Teal is transparent.
    QBitmap mask = pixmap.createMaskFromColor(QColor(0, 128, 128));
    pixmap.setMask(mask);
    return QIcon(pixmap);
}

void BuildChooser(CControlHost& h)
{
    h.AddWidget(new QTreeWidget, IDC_TREE, {7, 7, 160, 190}, CtlGroup);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "&Play", {167, 4, 270, 52});
    AddListenButtons(h, 173, 16, 16);
    h.AddControl(CControlKind::PushButton, IDC_MELODY, "&Melody...", {173, 58, 243, 72}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "MIDI-&Nr.", {173, 82, 213, 92});
    h.AddControl(CControlKind::Edit, IDC_NUMBER, "", {215, 80, 243, 92}, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_SPIN, {243, 80, 253, 92});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {213, 136, 270, 150}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {213, 156, 270, 170});
    h.AddControl(CControlKind::PushButton, IDC_HELP, "Help", {213, 176, 270, 190});
}

// An object at namespace scope, so the template is registered during static initialization, before
// a dialog is opened by this id.
const CDialogTemplateRegistrar chooser({IDD_INSTRUMENT_CHOOSER, "Sound", {277, 197}, BuildChooser});

void BuildMelodyChoice(CControlHost& h)
{
    h.AddControl(CControlKind::Static, IDC_STATIC, "&Melody", {7, 8, 50, 18});
    h.AddControl(CControlKind::ComboEdit, IDC_MELODY_COMBO, "", {52, 6, 243, 90}, CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Select a melody from the predefined list above for the sound test, or enter a melody using the "
                 "plan below:",
                 {7, 26, 243, 46});
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "[name]\ttitle in square brackets\nt<number>\ttempo (crotchets per minute)\ncdefgah CDEFGAH\tnotes\n"
                 "+ -\taccidentals\nspace bar\trests\n1 2 4 8 6 3 9 7\tdurations (default is 4)",
                 {14, 50, 243, 110});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {133, 118, 183, 132}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {193, 118, 243, 132});
}

const CDialogTemplateRegistrar melodyChoice({IDD_MELODY_CHOICE, "Melody choice", {250, 139}, BuildMelodyChoice});

}  // namespace

// ---------------------------------------------------------------- chooser

CInstrumentChooser::CInstrumentChooser(QWidget* parent) : CDialogX(IDD_INSTRUMENT_CHOOSER, parent) {}

bool CInstrumentChooser::OnInitDialog()
{
    auto* tree = GetDlgItemAs<QTreeWidget>(IDC_TREE);
    if (tree) {
        tree->setHeaderHidden(true);
        tree->setIconSize(QSize(16, 16));
        // Sixteen groups of eight cover the 128 programs, and child k of a group stands for
        // program 8 * group + k. ShowMidiNumber and SelectedProgram count on this order, so
        // sorting the tree would break both.
        for (int group = 0; group < 16; ++group) {
            auto* item = new QTreeWidgetItem(tree, QStringList(QString::fromLatin1(
                                                       GetInstrumentGroupName(group).c_str())));
            item->setIcon(0, TreeImage(0));
            for (int k = 0; k < 8; ++k) {
                auto* child = new QTreeWidgetItem(
                    item, QStringList(QString::fromLatin1(GetInstrumentName(8 * group + k).c_str())));
                child->setIcon(0, TreeImage(2));
            }
        }
        QObject::connect(tree, &QTreeWidget::currentItemChanged, this,
                         [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) { OnItemSelected(item, previous); });
        QObject::connect(tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* i) { i->setIcon(0, TreeImage(1)); });
        QObject::connect(tree, &QTreeWidget::itemCollapsed, this,
                         [](QTreeWidgetItem* i) { i->setIcon(0, TreeImage(0)); });
    }
    if (auto* spin = GetDlgItemAs<CUpDownCtrl>(IDC_SPIN)) {
        spin->SetBuddy(GetDlgItem(IDC_NUMBER));
        spin->SetHandler([this](const NMUPDOWN& nm) { SpinIntEdit(this, nm, 1, 128, true); });
    }
    CDialogX::OnInitDialog();
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_NUMBER))
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            // While OnItemSelected writes the number, the tree already shows the right item and
            // must not be selected again. Text that is not a number converts to 0, which
            // ShowMidiNumber treats as 1.
            if (!m_bSelecting)
                ShowMidiNumber(text.toInt());
        });
    AttachListenButtons(*this, [this](int n) {
        // The number is read from the field at each click, so an edit counts without OK. It is
        // limited before the shift to a program: 0 gives program 0 and 200 gives program 127.
        int number = 1;
        ParseIntDefault(GetDlgItemText(IDC_NUMBER), 1, number);
        TestMelodyRequest request;
        request.programChannel = request.channel = GetSoundServices().melodicChannel;
        request.program = std::clamp(number, 1, 128) - 1;
        request.mainVolume = GetSoundServices().mainVolume;
        request.velocity = 127;
        request.basePitch = ListenBasePitch(n);
        request.melody = CurrentTestMelody();
        PlayListenMelody(*this, this, std::move(request), [this] { UpdateListenButtons(); });
    });
    OnClicked(IDC_MELODY, [this] { RunMelodyChoice(this); });
    // The text handler was connected only after the base class had initialized the dialog, so the
    // first selection in the tree is made explicitly.
    ShowMidiNumber(m_nMidiNumber);
    return true;
}

void CInstrumentChooser::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_NUMBER, m_nMidiNumber);
    DDV_MinMaxInt(pDX, m_nMidiNumber, 1, 128);
}

// Number 42 is program 41, which opens group 5 and selects its child 1; the other groups are
// closed. A number outside 1 to 128 selects the first program but leaves the field as typed.
void CInstrumentChooser::ShowMidiNumber(int n)
{
    auto* tree = GetDlgItemAs<QTreeWidget>(IDC_TREE);
    if (!tree)
        return;
    if (n < 1 || n > 128)
        n = 1;
    const int program = n - 1;
    // setCurrentItem calls OnItemSelected before it returns. The flag lets that call change the
    // icons but stops it from rewriting the field the user may be typing in.
    m_bSelecting = true;
    for (int group = 0; group < tree->topLevelItemCount(); ++group) {
        QTreeWidgetItem* item = tree->topLevelItem(group);
        const bool open = group == program / 8;
        item->setExpanded(open);
        item->setIcon(0, TreeImage(open ? 1 : 0));
    }
    if (QTreeWidgetItem* group = tree->topLevelItem(program / 8))
        if (QTreeWidgetItem* child = group->child(program % 8))
            tree->setCurrentItem(child);
    m_bSelecting = false;
}

// The item left behind gets its black note back, unless it was a group. Selecting a group changes
// nothing else, so the number keeps its last value.
void CInstrumentChooser::OnItemSelected(QTreeWidgetItem* item, QTreeWidgetItem* previous)
{
    if (previous && previous->parent())
        previous->setIcon(0, TreeImage(2));
    if (!item || !item->parent())
        return;
    item->setIcon(0, TreeImage(3));
    if (m_bSelecting)
        return;
    const int program = FindInstrumentByName(item->text(0).toLatin1().toStdString());
    // Setting the text fires textChanged at once, and the flag keeps that from calling
    // ShowMidiNumber, which would close the other groups the user has opened.
    m_bSelecting = true;
    SetDlgItemText(IDC_NUMBER, std::to_string(program + 1));
    m_bSelecting = false;
}

// Child 1 of group 5 gives 8 * 5 + 1 = 41. The answer is -1 without a tree, without a current
// item, or when a group is selected.
int CInstrumentChooser::SelectedProgram() const
{
    const auto* tree = GetDlgItemAs<QTreeWidget>(IDC_TREE);
    const QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    if (!item || !item->parent())
        return -1;
    return 8 * tree->indexOfTopLevelItem(item->parent()) + item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
}

void CInstrumentChooser::UpdateListenButtons()
{
    EnableListenButtons(*this, true);
}

// The program counts from 0 on the way in and out, so 40 appears as 41 in the dialog. It is left
// untouched unless the dialog ends with OK.
bool RunInstrumentChooser(int& program, QWidget* parent)
{
    CInstrumentChooser chooser(parent);
    chooser.m_nMidiNumber = program + 1;
    if (chooser.DoModal() != IDOK)
        return false;
    program = chooser.m_nMidiNumber - 1;
    return true;
}

// ---------------------------------------------------------------- melody choice

CMelodyChoiceDialog::CMelodyChoiceDialog(QWidget* parent) : CDialogX(IDD_MELODY_CHOICE, parent) {}

bool CMelodyChoiceDialog::OnInitDialog()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_MELODY_COMBO)) {
        // The melodies are read while settings file 1 is selected. File 0 must be selected again
        // afterwards, or later reads would go on using file 1.
        UseSettingsFile(1);
        // The limit of 1000 keeps a huge count in the settings from filling the list endlessly; a
        // count of zero or less adds nothing.
        const int count = std::min(ReadSettingCount("Melodies", "N", 1), 1000);
        for (int i = 0; i < count; ++i)
            ComboAddString(combo, ReadSettingString("Melodies", std::to_string(i), "t<160>8ceg4C"));
        UseSettingsFile(0);
    }
    return CDialogX::OnInitDialog();
}

void CMelodyChoiceDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_MELODY_COMBO, m_strMelody);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The cut comes before the comma test, so a comma beyond the first 100 characters disappears
    // without a message.
    if (m_strMelody.size() > MaxMelodyLength)
        m_strMelody.resize(MaxMelodyLength);
    if (m_strMelody.find(',') != std::string::npos) {
        ShowMessageBox(IDS_NO_COMMA, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// The dialog starts with the melody the listen buttons play. After OK the choice is stored only if
// the services provide a place for it, yet the answer is true either way.
bool RunMelodyChoice(QWidget* parent)
{
    SoundServices& services = GetSoundServices();
    CMelodyChoiceDialog dialog(parent);
    dialog.m_strMelody = CurrentTestMelody();
    if (dialog.DoModal() != IDOK)
        return false;
    if (services.testMelody)
        *services.testMelody = dialog.m_strMelody;
    return true;
}
