#include "dialogs/PropertySheetX.h"

#include "dialogs/ControlHost.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/UiText.h"
#include "platform/StringTable.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Tab titles are read into a buffer of 80 characters.
constexpr std::size_t MaxTabTitle = 79;

}  // namespace

// Alt+< by the character typed: on many keyboard layouts "<" needs Shift,
// which a plain Alt+< shortcut would not match.
class CPropertySheetX::CUncommonKeysFilter : public QObject {
public:
    explicit CUncommonKeysFilter(CPropertySheetX* sheet) : m_sheet(sheet) {}

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) || !obj->isWidgetType())
            return false;
        if (static_cast<QWidget*>(obj)->window() != m_sheet)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers();
        if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        if (k->key() != Qt::Key_Less && k->text() != QStringLiteral("<"))
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Keep it from the shortcut map; it comes back as a key press.
            e->accept();
            return true;
        }
        if (m_sheet->m_uncommonKeys)
            m_sheet->m_uncommonKeys->click();
        return true;
    }

private:
    CPropertySheetX* m_sheet;
};

CPropertySheetX::CPropertySheetX(unsigned captionId, QWidget* parent, int firstPage)
    : QDialog(parent), m_nStartPage(firstPage)
{
    std::string caption = LoadString(captionId);
    SetWindowText(caption);
    if (SubstituteUiText(caption))
        SetWindowText(caption);
}

CPropertySheetX::CPropertySheetX() : QDialog(nullptr) {}

CPropertySheetX::CPropertySheetX(const std::string& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_nStartPage(firstPage)
{
    SetWindowText(caption);
}

CPropertySheetX::~CPropertySheetX()
{
    m_keyFilter.reset();
    delete m_uncommonKeys;
    m_uncommonKeys = nullptr;
    // The pages belong to the opener, not to the tabs they sit in.
    for (const QPointer<CPropertyPageX>& page : m_pages)
        if (page)
            page->setParent(nullptr);
}

void CPropertySheetX::AddPage(CPropertyPageX* page)
{
    if (!page || m_bCreated)
        return;
    m_pages.emplace_back(page);
}

CPropertyPageX* CPropertySheetX::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[index].data() : nullptr;
}

int CPropertySheetX::GetPageIndex(const CPropertyPageX* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i] == page)
            return i;
    return -1;
}

bool CPropertySheetX::SetActivePage(int index)
{
    if (!m_bCreated) {
        m_nStartPage = index;
        return true;
    }
    if (index < 0 || index >= GetPageCount())
        return false;
    if (index != m_nActive)
        m_tabs->setCurrentIndex(index);
    return m_nActive == index;
}

bool CPropertySheetX::SetActivePage(CPropertyPageX* page)
{
    const int index = GetPageIndex(page);
    return index >= 0 && SetActivePage(index);
}

int CPropertySheetX::GetActiveIndex() const
{
    return m_nActive;
}

CPropertyPageX* CPropertySheetX::GetActivePage() const
{
    return GetPage(m_nActive);
}

void CPropertySheetX::Build(bool child)
{
    m_bChild = child;
    // A sheet of its own uses the dialog font; one inside a page has its
    // page's.
    if (!child && !testAttribute(Qt::WA_SetFont))
        setFont(DialogFont());
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    if (child) {
        layout->setContentsMargins(0, 0, 0, 0);
    } else if (m_bWizard) {
        BuildWizardButtons(layout);
        m_keyFilter = std::make_unique<CUncommonKeysFilter>(this);
        qApp->installEventFilter(m_keyFilter.get());
    } else {
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
        layout->addWidget(m_buttons);
        connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
        connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
        m_keyFilter = std::make_unique<CUncommonKeysFilter>(this);
        qApp->installEventFilter(m_keyFilter.get());
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
    m_bCreated = true;
}

bool CPropertySheetX::Create()
{
    if (m_bCreated)
        return true;
    if (m_pages.empty())
        return false;
    Build(false);
    OnInitDialog();
    return true;
}

bool CPropertySheetX::CreateAsChild(QWidget* parent, const CRect& rect)
{
    if (m_bCreated)
        return true;
    if (m_pages.empty())
        return false;
    setParent(parent, Qt::Widget);
    Build(true);
    OnInitDialog();
    if (!rect.IsRectEmpty())
        setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    show();
    return true;
}

int CPropertySheetX::DoModal()
{
    if (!Create())
        return -1;
    return RunDialogModal(*this, [this](int answer) {
        if (answer == IDOK || answer == int(ID_WIZFINISH))
            OnOK();
        else
            OnCancel();
    });
}

void CPropertySheetX::EndDialog(int result)
{
    if (!m_bChild)
        QDialog::done(result);
}

void CPropertySheetX::CreateTabs()
{
    // Every page's area is as large as the largest page.
    CSize largest(0, 0);
    for (const QPointer<CPropertyPageX>& page : m_pages) {
        if (!page)
            continue;
        const CRect r = MapDialogUnits(font(), CRect(CPoint(0, 0), page->TemplateSize()));
        largest.cx = std::max<int>(largest.cx, r.Width());
        largest.cy = std::max<int>(largest.cy, r.Height());
    }
    {
        const QSignalBlocker block(m_tabs);
        for (const QPointer<CPropertyPageX>& page : m_pages) {
            auto* container = new QWidget(m_tabs);
            container->setMinimumSize(largest.cx, largest.cy);
            m_containers.push_back(container);
            m_tabs->addTab(container, FromCp1252(page ? page->Caption() : std::string()));
        }
    }
    // A stored index may name a page this sheet does not have (the number
    // of pages varies); the nearest page opens instead.
    const int start = std::clamp(m_nStartPage, 0, GetPageCount() - 1);
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(start);
    }
    ActivatePage(start);
}

void CPropertySheetX::ActivatePage(int index)
{
    CPropertyPageX* page = GetPage(index);
    if (!page)
        return;
    if (!page->IsCreated())
        page->CreatePage(this, m_containers[index]);
    m_nActive = index;
    page->OnSetActive();
    if (m_bWizard) {
        // An old-style wizard shows the page's title in its caption.
        if (m_strCaption.empty())
            setWindowTitle(m_tabs->tabText(index));
        UpdateWizardButtons();
    }
}

void CPropertySheetX::OnTabChanged(int index)
{
    if (m_bSwitching || index == m_nActive)
        return;
    if (!KillActivePage()) {
        // The page refused to be left (a check failed): back to it.
        m_bSwitching = true;
        m_tabs->setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    ActivatePage(index);
}

bool CPropertySheetX::KillActivePage()
{
    CPropertyPageX* page = GetActivePage();
    return !page || page->OnKillActive();
}

bool CPropertySheetX::OnInitDialog()
{
    CreateTabs();
    for (int i = 0; i < m_tabs->count(); ++i) {
        std::string title = ToCp1252(m_tabs->tabText(i));
        if (title.size() > MaxTabTitle)
            title.resize(MaxTabTitle);
        if (SubstituteUiText(title))
            m_tabs->setTabText(i, FromCp1252(title));
    }
    FitPagesToTabs();
    // Outside the visible area: only its key is meant to be used.
    m_uncommonKeys = new QPushButton(QStringLiteral("&<"), this);
    m_uncommonKeys->setShortcut(QKeySequence());
    m_uncommonKeys->setFocusPolicy(Qt::NoFocus);
    m_uncommonKeys->setAutoDefault(false);
    m_uncommonKeys->setProperty(ControlIdProperty, int(ID_UNCOMMON_KEYS));
    m_uncommonKeys->setObjectName(QStringLiteral("ctl%1").arg(int(ID_UNCOMMON_KEYS)));
    m_uncommonKeys->setGeometry(-20, -20, 10, 10);
    m_uncommonKeys->show();
    connect(m_uncommonKeys, &QPushButton::clicked, this, [this] { OnUncommonKeys(); });
    return true;
}

void CPropertySheetX::FitPagesToTabs()
{
    // Every tab shows whole, without scroll arrows: the pages are at least
    // as wide as the strip of their tabs.
    const int strip = m_tabs->tabBar()->sizeHint().width();
    bool widened = false;
    for (QWidget* container : m_containers)
        if (container->minimumWidth() < strip) {
            container->setMinimumWidth(strip);
            widened = true;
        }
    // The sheet's layout keeps the tab control's sizes until told.
    if (widened)
        m_tabs->updateGeometry();
}

void CPropertySheetX::OnOK()
{
    if (m_bWizard) {
        WizardFinish();
        return;
    }
    if (!KillActivePage())
        return;
    for (const QPointer<CPropertyPageX>& page : m_pages)
        if (page && page->IsCreated())
            page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheetX::OnCancel()
{
    for (const QPointer<CPropertyPageX>& page : m_pages)
        if (page && page->IsCreated())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheetX::OnUncommonKeys()
{
    SetActivePage(0);
}

std::string CPropertySheetX::GetWindowText() const
{
    return ToCp1252(windowTitle());
}

void CPropertySheetX::SetWindowText(const std::string& text)
{
    m_strCaption = text;
    setWindowTitle(FromCp1252(text));
}

void CPropertySheetX::SetWizardMode()
{
    if (!m_bCreated)
        m_bWizard = true;
}

void CPropertySheetX::BuildWizardButtons(QVBoxLayout* layout)
{
    // No tabs: one page at a time, above an etched line and the buttons.
    m_tabs->tabBar()->hide();
    m_tabs->setDocumentMode(true);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto make = [this, row](const char* text, int id) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setAutoDefault(false);
        button->setProperty(ControlIdProperty, id);
        button->setObjectName(QStringLiteral("ctl%1").arg(id));
        row->addWidget(button);
        return button;
    };
    m_wizBack = make("< &Back", ID_WIZBACK);
    m_wizNext = make("&Next >", ID_WIZNEXT);
    m_wizFinish = make("Finish", ID_WIZFINISH);
    row->addSpacing(8);
    m_wizCancel = make("Cancel", IDCANCEL);
    layout->addLayout(row);
    connect(m_wizBack, &QPushButton::clicked, this, [this] { PressButton(PSBTN_BACK); });
    connect(m_wizNext, &QPushButton::clicked, this, [this] { PressButton(PSBTN_NEXT); });
    connect(m_wizFinish, &QPushButton::clicked, this, [this] { PressButton(PSBTN_FINISH); });
    connect(m_wizCancel, &QPushButton::clicked, this, [this] { PressButton(PSBTN_CANCEL); });
    UpdateWizardButtons();
}

void CPropertySheetX::SetWizardButtons(unsigned flags)
{
    m_nWizardButtons = flags;
    UpdateWizardButtons();
}

void CPropertySheetX::UpdateWizardButtons()
{
    if (!m_wizBack)
        return;
    const unsigned f = m_nWizardButtons;
    const bool finishShown = (f & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    m_wizBack->setEnabled(f & PSWIZB_BACK);
    m_wizNext->setVisible(!finishShown);
    m_wizNext->setEnabled(!finishShown && (f & PSWIZB_NEXT));
    m_wizFinish->setVisible(finishShown);
    m_wizFinish->setEnabled(f & PSWIZB_FINISH);
    // Enter presses the button that moves on.
    m_wizNext->setDefault(m_wizNext->isEnabled());
    m_wizFinish->setDefault(!m_wizNext->isEnabled() && m_wizFinish->isEnabled());
}

QPushButton* CPropertySheetX::GetWizardButton(int id) const
{
    switch (id) {
    case ID_WIZBACK: return m_wizBack;
    case ID_WIZNEXT: return m_wizNext;
    case ID_WIZFINISH: return m_wizFinish;
    case IDCANCEL: return m_wizCancel;
    default: return nullptr;
    }
}

bool CPropertySheetX::PressButton(int button)
{
    if (!m_bWizard || !m_bCreated)
        return false;
    const unsigned f = m_nWizardButtons;
    const bool finishShown = (f & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    switch (button) {
    case PSBTN_BACK:
        if (!(f & PSWIZB_BACK))
            return false;
        WizardMove(false);
        return true;
    case PSBTN_NEXT:
        if (finishShown || !(f & PSWIZB_NEXT))
            return false;
        WizardMove(true);
        return true;
    case PSBTN_FINISH:
        if (!(f & PSWIZB_FINISH))
            return false;
        WizardFinish();
        return true;
    case PSBTN_CANCEL:
        OnCancel();
        return true;
    default:
        return false;
    }
}

int CPropertySheetX::FindPageByTemplate(int templateId) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i] && m_pages[i]->TemplateId() == templateId)
            return i;
    return -1;
}

void CPropertySheetX::WizardMove(bool forward)
{
    CPropertyPageX* page = GetActivePage();
    if (!page)
        return;
    const int answer = forward ? page->OnWizardNext() : page->OnWizardBack();
    if (answer == -1)
        return;
    const int target = answer == 0 ? m_nActive + (forward ? 1 : -1) : FindPageByTemplate(answer);
    if (target < 0 || target >= GetPageCount() || target == m_nActive)
        return;
    if (!KillActivePage())
        return;
    m_bSwitching = true;
    m_tabs->setCurrentIndex(target);
    m_bSwitching = false;
    ActivatePage(target);
}

void CPropertySheetX::WizardFinish()
{
    CPropertyPageX* page = GetActivePage();
    if (page && !page->OnWizardFinish())
        return;
    for (const QPointer<CPropertyPageX>& p : m_pages)
        if (p && p->IsCreated())
            p->OnOK();
    EndDialog(ID_WIZFINISH);
}

void CPropertySheetX::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (CPropertyPageX* page = GetActivePage()) {
            if (page->HelpCommand())
                CDialogX::HelpForCommand(page->HelpCommand());
            else
                CDialogX::HelpForTemplate(page->TemplateId());
            event->accept();
            return;
        }
    }
    // A sheet inside a page is no dialog of its own: Escape and Enter go on
    // to the window it stands in, which closes as they say.
    if (m_bChild) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
