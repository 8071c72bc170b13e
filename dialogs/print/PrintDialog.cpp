#include "dialogs/print/PrintDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/NumberExchange.h"
#include "dialogs/SharedControls.h"
#include "dialogs/UpDownCtrl.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The system's part of the dialog.
constexpr int IDC_PRINTER = 1139;
constexpr int IDC_FILE_NAME_LABEL = 1141;
constexpr int IDC_FILE_NAME = 1142;
constexpr int IDC_ALL = 1056;
constexpr int IDC_PAGES = 1058;
constexpr int IDC_FROM = 1152;
constexpr int IDC_TO = 1153;
constexpr int IDC_COPIES = 1154;
constexpr int IDC_COLLATE = 1041;
// The program's part.
constexpr int IDC_PROGRAM_COPIES = 1301;
constexpr int IDC_PROGRAM_COPIES_SPIN = 1201;
constexpr int IDC_FIRST_SIDE = 1501;
constexpr int IDC_SECOND_SIDE = 1502;
constexpr int IDC_PRINTER_OPERATION = 1503;
constexpr int IDC_PAGE_SUBSET = 1601;
constexpr int IDC_REVERSE = 1703;

constexpr int IDC_ENTRY_DOWN = 1401;
constexpr int IDC_EXIT_DOWN = 1403;

constexpr const char* PrinterSection = "General";
constexpr const char* PrinterKey = "Printer";
constexpr int CopiesTick = 100;  // ms

void BuildPrint(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Printer", {7, 4, 273, 56});
    h.AddLabelled(CControlKind::ComboList, IDC_PRINTER, "&Name:", {14, 16, 266, 90}, 44);
    h.AddControl(CControlKind::Static, IDC_FILE_NAME_LABEL, "&File name:", {14, 39, 57, 49});
    h.AddControl(CControlKind::Edit, IDC_FILE_NAME, "", {58, 37, 266, 49});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Print range", {7, 60, 150, 116});
    h.AddControl(CControlKind::RadioButton, IDC_ALL, "&All", {14, 72, 140, 82}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_PAGES, "Pa&ges", {14, 86, 140, 96});
    h.AddLabelled(CControlKind::Edit, IDC_FROM, "fro&m:", {24, 99, 82, 111}, 24, IDC_STATIC, CtlGroup);
    h.AddLabelled(CControlKind::Edit, IDC_TO, "&to:", {88, 99, 143, 111}, 20);
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Copies", {156, 60, 273, 116});
    h.AddLabelled(CControlKind::Edit, IDC_COPIES, "Number of &copies:", {163, 72, 266, 84}, 72, IDC_STATIC, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_COLLATE, "Co&llate", {163, 90, 266, 100});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Melvora", {7, 120, 273, 200});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Copies made by the &program:", {14, 134, 120, 144});
    h.AddControl(CControlKind::Edit, IDC_PROGRAM_COPIES, "", {122, 132, 146, 144}, CtlGroup);
    h.AddWidget(new CUpDownCtrl, IDC_PROGRAM_COPIES_SPIN, {146, 132, 156, 144});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Page &subset:", {14, 152, 68, 162});
    h.AddControl(CControlKind::ComboList, IDC_PAGE_SUBSET, "", {70, 150, 156, 204}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_REVERSE, "&reverse order", {14, 168, 156, 178}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_PRINTER_OPERATION, "Printer &operation...", {170, 131, 266, 145},
                 CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "Printing on both sides:", {170, 152, 266, 162});
    h.AddControl(CControlKind::PushButton, IDC_FIRST_SIDE, "&1. Side", {170, 164, 216, 178});
    h.AddControl(CControlKind::PushButton, IDC_SECOND_SIDE, "&2. Side", {220, 164, 266, 178});
    h.AddControl(CControlKind::Static, IDC_STATIC, "Print the first side, turn the paper over, then the second.",
                 {14, 182, 266, 196});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {167, 206, 217, 220}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {223, 206, 273, 220});
}

void BuildPrinterOperation(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Paper &entry", {7, 4, 233, 46});
    h.AddControl(CControlKind::RadioButton, IDC_ENTRY_DOWN, "Paper side facing down will be printed on",
                 {14, 16, 226, 26}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "Paper side facing up will be printed on", {14, 30, 226, 40});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Paper e&xit", {7, 50, 233, 92});
    h.AddControl(CControlKind::RadioButton, IDC_EXIT_DOWN, "The printed side emerges face down", {14, 62, 226, 72},
                 CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1404, "The printed side emerges face up", {14, 76, 226, 86});
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "OK", {127, 100, 177, 114}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cancel", {183, 100, 233, 114});
}

const CDialogTemplateRegistrar printTemplate({IDD_PRINT, "Print", {280, 227}, BuildPrint});
const CDialogTemplateRegistrar operationTemplate({IDD_PRINTER_OPERATION, "Printer operation", {240, 121},
                                                  BuildPrinterOperation});

// The integer an edit holds, 0 for anything else (as the system reads it).
int EditNumber(const std::string& text)
{
    int value = 0;
    return ParseWholeNumber(text, value) ? value : 0;
}

}  // namespace

std::vector<CPrinterEntry> AvailablePrinters()
{
    std::vector<CPrinterEntry> list;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        QPrinter printer(info);
        CPrinterEntry entry{ToCp1252(info.printerName()), false, printer.supportsMultipleCopies()};
        if (info.printerName() == defaultName)
            list.insert(list.begin(), entry);
        else
            list.push_back(entry);
    }
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    list.push_back({LoadString(IDS_PDF_FILE), true, pdf.supportsMultipleCopies()});
    return list;
}

CPrinterOperationDialog::CPrinterOperationDialog(QWidget* parent) : CDialogX(IDD_PRINTER_OPERATION, parent) {}

void CPrinterOperationDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ENTRY_DOWN, m_nEntry);
    DDX_Radio(pDX, IDC_EXIT_DOWN, m_nExit);
}

CMyPrintDialog::CMyPrintDialog(QWidget* parent) : CDialogX(IDD_PRINT, parent), m_printers(AvailablePrinters())
{
    m_timer.setInterval(CopiesTick);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { ApplyCopiesRule(); });
}

CMyPrintDialog::~CMyPrintDialog()
{
    m_timer.stop();
}

bool CMyPrintDialog::OnInitDialog()
{
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_PRINTER))
        for (const CPrinterEntry& entry : m_printers)
            ComboAddString(combo, entry.name);
    FillComboFromStringTable(this, IDC_PAGE_SUBSET, IDS_ALL_PAGES, 3);
    CDialogX::OnInitDialog();
    m_bEntryFaceUp = ReadSettingIntField(PrinterSection, PrinterKey, 0, 0, ',') != 0;
    m_bExitFaceUp = ReadSettingIntField(PrinterSection, PrinterKey, 1, 0, ',') != 0;
    SetDlgItemText(IDC_PROGRAM_COPIES, "1");
    if (auto* spin = GetDlgItemAs<CUpDownCtrl>(IDC_PROGRAM_COPIES_SPIN)) {
        spin->SetBuddy(GetDlgItem(IDC_PROGRAM_COPIES));
        spin->SetHandler([this](const NMUPDOWN& nm) { SpinIntEdit(this, nm, 0, MaxProgramCopies); });
    }
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_PRINTER))
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { OnPrinterChanged(); });
    OnClicked(IDC_PRINTER_OPERATION, [this] { OnPrinterOperation(); });
    OnClicked(IDC_FIRST_SIDE, [this] { OnFirstSide(); });
    OnClicked(IDC_SECOND_SIDE, [this] { OnSecondSide(); });
    OnPrinterChanged();
    m_timer.start();
    return true;
}

void CMyPrintDialog::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    CDialogX::hideEvent(event);
}

void CMyPrintDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_PRINTER, m_nPrinter);
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
    const bool pdf = m_nPrinter >= 0 && m_nPrinter < int(m_printers.size()) && m_printers[size_t(m_nPrinter)].pdf;
    if (pDX->m_bSaveAndValidate && pdf && m_strFileName.empty()) {
        pDX->PrepareCtrl(IDC_FILE_NAME);
        ShowMessageBox(IDS_PDF_FILE_NAME, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    DDX_Radio(pDX, IDC_ALL, m_nRange);
    if (!pDX->m_bSaveAndValidate) {
        DDX_Int(pDX, IDC_FROM, m_nFromPage);
        DDX_Int(pDX, IDC_TO, m_nToPage);
    } else if (m_nRange == 1) {
        // The range counts only when it is chosen.
        DDX_Int(pDX, IDC_FROM, m_nFromPage);
        DDV_MinMaxInt(pDX, m_nFromPage, m_nMinPage, m_nMaxPage);
        DDX_Int(pDX, IDC_TO, m_nToPage);
        DDV_MinMaxInt(pDX, m_nToPage, m_nFromPage, m_nMaxPage);
    }
    DDX_Int(pDX, IDC_COPIES, m_nCopies);
    DDV_MinMaxInt(pDX, m_nCopies, 1, 9999);
    DDX_Check(pDX, IDC_COLLATE, m_bCollate);
    DDX_CBIndex(pDX, IDC_PAGE_SUBSET, m_nPageChoice);
    DDX_Check(pDX, IDC_REVERSE, m_bReverse);
}

void CMyPrintDialog::OnOK()
{
    ApplyCopiesRule();
    m_nProgramCopies = EditNumber(GetDlgItemText(IDC_PROGRAM_COPIES));
    CDialogX::OnOK();
}

void CMyPrintDialog::ApplyCopiesRule()
{
    const QWidget* systemCopies = GetDlgItem(IDC_COPIES);
    if (systemCopies && systemCopies->isEnabled()) {
        EnableDlgItem(IDC_PROGRAM_COPIES, false);
        EnableDlgItem(IDC_PROGRAM_COPIES_SPIN, false);
        if (GetDlgItemText(IDC_PROGRAM_COPIES) != "1")
            SetDlgItemText(IDC_PROGRAM_COPIES, "1");
        return;
    }
    EnableDlgItem(IDC_PROGRAM_COPIES, true);
    EnableDlgItem(IDC_PROGRAM_COPIES_SPIN, true);
    const int copies = EditNumber(GetDlgItemText(IDC_PROGRAM_COPIES));
    if (copies > MaxProgramCopies)
        SetDlgItemText(IDC_PROGRAM_COPIES, std::to_string(MaxProgramCopies));
    else if (copies < 1)
        SetDlgItemText(IDC_PROGRAM_COPIES, "1");
}

void CMyPrintDialog::OnPrinterChanged()
{
    const auto* combo = GetDlgItemAs<QComboBox>(IDC_PRINTER);
    const int index = combo ? combo->currentIndex() : -1;
    const CPrinterEntry* entry = index >= 0 && index < int(m_printers.size()) ? &m_printers[size_t(index)] : nullptr;
    const bool copies = entry && entry->makesCopies;
    EnableDlgItem(IDC_COPIES, copies);
    EnableDlgItem(IDC_COLLATE, copies);
    if (!copies)
        SetDlgItemText(IDC_COPIES, "1");
    const bool pdf = entry && entry->pdf;
    EnableDlgItem(IDC_FILE_NAME, pdf);
    EnableDlgItem(IDC_FILE_NAME_LABEL, pdf);
    ApplyCopiesRule();
}

void CMyPrintDialog::OnPrinterOperation()
{
    CPrinterOperationDialog dialog(this);
    dialog.m_nEntry = m_bEntryFaceUp ? 1 : 0;
    dialog.m_nExit = m_bExitFaceUp ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    m_bEntryFaceUp = dialog.m_nEntry == 1;
    m_bExitFaceUp = dialog.m_nExit == 1;
    WriteSettingIntField(PrinterSection, PrinterKey, 0, m_bEntryFaceUp ? 1 : 0, ',');
    WriteSettingIntField(PrinterSection, PrinterKey, 1, m_bExitFaceUp ? 1 : 0, ',');
}

void CMyPrintDialog::SetSides(int reverse, int pageChoice)
{
    SetDlgItemText(IDC_COPIES, "1");
    SetDlgItemText(IDC_PROGRAM_COPIES, "1");
    m_bReverse = reverse;
    m_nPageChoice = pageChoice;
    if (auto* box = GetDlgItemAs<QCheckBox>(IDC_REVERSE))
        box->setChecked(reverse != 0);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_PAGE_SUBSET))
        combo->setCurrentIndex(pageChoice);
}

void CMyPrintDialog::OnFirstSide()
{
    SetSides(m_bEntryFaceUp != m_bExitFaceUp ? 1 : 0, m_bExitFaceUp ? 2 : 1);
}

void CMyPrintDialog::OnSecondSide()
{
    SetSides(0, m_bExitFaceUp ? 1 : 2);
}
