#include "dialogs/TipDialog.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/Pictures.h"
#include "dialogs/UiText.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <sys/stat.h>

#include <ctime>

namespace {

constexpr int IDC_TIP_FRAME = 1000;
constexpr int IDC_STARTUP = 1001;
constexpr int IDC_NEXT = 1002;
constexpr int IDC_TIP_TEXT = 1004;
constexpr const char* Section = "Tip";
const QColor Background(0, 64, 128);
const QColor Band(214, 226, 240);

void Build(CControlHost& h)
{
    h.AddControl(CControlKind::Frame, IDC_TIP_FRAME, "", {7, 7, 249, 128});
    h.AddControl(CControlKind::Static, IDC_TIP_TEXT, "", {14, 40, 242, 122});
    h.AddControl(CControlKind::CheckBox, IDC_STARTUP, "Show &tips at startup", {7, 134, 140, 144}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_NEXT, "&Next tip", {144, 150, 190, 164}, CtlHidden);
    h.AddControl(CControlKind::DefPushButton, IDC_OK, "&Click for more information", {7, 150, 140, 164}, CtlGroup);
    h.AddControl(CControlKind::PushButton, IDC_CANCEL, "Cl&ose", {199, 150, 249, 164});
}

const CDialogTemplateRegistrar tipTemplate({IDD_TIP, "Tips and tricks", {256, 171}, Build});

// One line of at most MaxLine characters (the rest of a longer one is
// skipped); false at the end of the file.
bool ReadLine(std::FILE* f, std::string& line)
{
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::getc(f)) != EOF) {
        any = true;
        if (line.size() < CTipDialog::MaxLine)
            line.push_back(char(c));
        if (c == '\n')
            break;
    }
    return any;
}

bool IsTipLine(const std::string& line)
{
    return !line.empty() && line[0] != '\t' && line[0] != '\n' && line[0] != ' ' && line[0] != ';' &&
           line[0] != '\r';
}

}  // namespace

std::string CTipDialog::TimeStampOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    const time_t t = st.st_mtime;
    std::string text = std::ctime(&t);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

CTipDialog::CTipDialog(const std::string& tipsPath, QWidget* parent) : CDialogX(IDD_TIP, parent)
{
    m_bStartup = ReadSettingInt(Section, "StartUp", 0) ? 0 : 1;
    long position = ReadSettingInt(Section, "FilePos", 0);
    m_pStream = std::fopen(tipsPath.c_str(), "rb");
    if (!m_pStream) {
        m_strTip = LoadString(IDS_TIPS_NOT_FOUND);
        return;
    }
    // A changed file starts again at its first tip.
    const std::string stamp = TimeStampOf(tipsPath);
    if (stamp != ReadSettingString(Section, "TimeStamp", "")) {
        WriteSettingString(Section, "TimeStamp", stamp);
        position = 0;
    }
    if (position < 0 || std::fseek(m_pStream, position, SEEK_SET) != 0) {
        m_strTip = LoadString(IDS_TIPS_CORRUPTED);
        return;
    }
    ReadNextTip();
}

CTipDialog::~CTipDialog()
{
    if (m_pStream) {
        const long at = std::ftell(m_pStream);
        if (at >= 0)
            WriteSettingInt(Section, "FilePos", int(at));
        std::fclose(m_pStream);
    }
}

void CTipDialog::ReadNextTip()
{
    std::string line;
    bool wrapped = false;
    for (;;) {
        if (!ReadLine(m_pStream, line)) {
            // A file without a tip line: one pass, then nothing to show.
            if (wrapped) {
                m_strTip.clear();
                m_strHeading.clear();
                m_strLink.clear();
                m_bNoTips = true;
                EnableDlgItem(IDC_NEXT, false);
                return;
            }
            if (std::fseek(m_pStream, 0, SEEK_SET) != 0) {
                m_strTip = LoadString(IDS_TIPS_CORRUPTED);
                return;
            }
            wrapped = true;
            continue;
        }
        if (IsTipLine(line))
            break;
    }
    for (char& c : line)
        if (c == '\\')
            c = '\n';
    // The line's own end, whichever it is.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    std::string rest = line;
    m_strHeading.clear();
    if (const size_t caret = line.find('^'); caret != std::string::npos) {
        m_strHeading = line.substr(0, caret);
        rest = line.substr(caret + 1);
    }
    m_strLink.clear();
    if (const size_t bar = rest.find('|'); bar != std::string::npos) {
        m_strLink = rest.substr(bar + 1);
        rest.resize(bar);
    }
    EnableDlgItem(IDC_OK, !m_strLink.empty());
    SubstituteUiText(rest);
    m_strTip = rest;
}

bool CTipDialog::OnInitDialog()
{
    CDialogX::OnInitDialog();
    EnableDlgItem(IDC_NEXT, m_pStream != nullptr && !m_bNoTips);
    EnableDlgItem(IDC_OK, !m_strLink.empty());
    OnClicked(IDC_NEXT, [this] { OnNextTip(); });
    // White text on the dark blue, the tip itself on white.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Background);
    setPalette(dark);
    setAutoFillBackground(true);
    if (QWidget* box = GetDlgItem(IDC_STARTUP)) {
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        box->setPalette(p);
    }
    if (auto* text = GetDlgItemAs<QLabel>(IDC_TIP_TEXT)) {
        QPalette p = text->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        text->setPalette(p);
        text->setAutoFillBackground(true);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (QWidget* frame = GetDlgItem(IDC_TIP_FRAME))
        frame->installEventFilter(this);
    return true;
}

void CTipDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_STARTUP, m_bStartup);
    DDX_Text(pDX, IDC_TIP_TEXT, m_strTip);
}

void CTipDialog::OnNextTip()
{
    if (!m_pStream)
        return;
    ReadNextTip();
    SetDlgItemText(IDC_TIP_TEXT, m_strTip);
    update();
}

void CTipDialog::OnCancel()
{
    const auto* box = GetDlgItemAs<QCheckBox>(IDC_STARTUP);
    EndDialog(IDCANCEL);
    WriteSettingInt(Section, "StartUp", box && box->isChecked() ? 0 : 1);
}

void CTipDialog::OnOK()
{
    UpdateData(true);
    EndDialog(IDOK);
    WriteSettingInt(Section, "StartUp", m_bStartup ? 0 : 1);
    if (!m_strLink.empty() && m_openLink)
        m_openLink(ParseLink(m_strLink));
}

CTipDialog::Link CTipDialog::ParseLink(const std::string& link)
{
    Link out;
    if (link.empty())
        return out;
    out.index = link[0] == '+';
    const std::string rest = link.substr(1);
    if (const size_t bar = rest.find('|'); bar != std::string::npos) {
        out.file = rest.substr(0, bar);
        out.topic = rest.substr(bar + 1);
    } else {
        out.file = rest;
    }
    return out;
}

bool CTipDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* frame = qobject_cast<QWidget*>(watched);
    if (frame && event->type() == QEvent::Paint) {
        PaintTipArea(*frame);
        return true;
    }
    return CDialogX::eventFilter(watched, event);
}

void CTipDialog::PaintTipArea(QWidget& frame)
{
    QPainter p(&frame);
    p.fillRect(frame.rect(), Qt::white);
    const QWidget* text = GetDlgItem(IDC_TIP_TEXT);
    if (!text)
        return;
    // In the frame's coordinates: the bulb at the text's left edge, as far
    // below the frame's top as the text stands in from its left.
    const QRect t = text->geometry().translated(-frame.pos());
    const QImage bulb = DialogPicture(IDB_TIP_BULB);
    const int top = t.left();
    p.fillRect(QRect(0, top, frame.width(), bulb.height()), Band);
    p.drawImage(QPoint(t.left(), top), bulb);
    std::string heading = m_strHeading.empty() ? LoadString(IDS_TIP_HEADING) : m_strHeading;
    SubstituteUiText(heading);
    const QString shown = FromCp1252(heading);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const QFontMetrics metrics(bold);
    const QRect cell(t.left() + 2 * bulb.width(), top, metrics.horizontalAdvance(shown) + 4, bulb.height());
    p.fillRect(cell.adjusted(0, (cell.height() - metrics.height()) / 2, 0, -(cell.height() - metrics.height()) / 2),
               Qt::white);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(frame.rect().adjusted(0, 0, -1, -1));
}
