#include "dialogs/notes/NotesSheetPages.h"

#include "dialogs/ControlHost.h"
#include "dialogs/DataExchange.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>

namespace {

constexpr int IDC_SHIFT = 1101;
constexpr int IDC_SHIFT_ZERO = 1504;
constexpr int IDC_COVER_TRACK = 1801;
constexpr int IDC_COVER_CENTRE = 1802;
constexpr int IDC_HELP_FIRST = 1801;

}  // namespace

COLORREF HelpBlockColor(const CControlHost& host, QLabel* label, COLORREF base)
{
    const QWidget* first = host.GetDlgItem(IDC_HELP_FIRST);
    if (label && first && label->geometry().top() >= first->geometry().top())
        return HelpTextColor;
    return base;
}

CShiftSlider::CShiftSlider(CControlHost& host, int half, int tickInterval, bool& undetermined)
    : m_host(host), m_nHalf(half), m_bUndetermined(undetermined)
{
    if (auto* slider = host.GetDlgItemAs<QSlider>(IDC_SHIFT)) {
        slider->setRange(0, 2 * half);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        if (tickInterval > 0) {
            slider->setTickInterval(tickInterval);
            slider->setTickPosition(QSlider::TicksBelow);
        }
        // Every move by the user, not the loading.
        connect(slider, &QSlider::actionTriggered, this, [this](int) { Define(); });
    }
    host.OnClicked(IDC_SHIFT_ZERO, [this] {
        if (auto* slider = m_host.GetDlgItemAs<QSlider>(IDC_SHIFT))
            slider->setValue(m_nHalf);
        Define();
    });
}

void CShiftSlider::Exchange(CDataExchange* pDX, int& shift)
{
    int position = shift + m_nHalf;
    if (!pDX->m_bSaveAndValidate && m_bUndetermined) {
        position = m_nHalf;
        shift = 0;
    }
    DDX_Slider(pDX, IDC_SHIFT, position);
    if (pDX->m_bSaveAndValidate)
        shift = position - m_nHalf;
}

void CShiftSlider::ShowCovers(bool show)
{
    for (int id : {IDC_COVER_TRACK, IDC_COVER_CENTRE})
        if (QWidget* cover = m_host.GetDlgItem(id)) {
            cover->setVisible(show);
            if (show)
                cover->raise();
        }
}

void CShiftSlider::Define()
{
    m_bUndetermined = false;
    ShowCovers(false);
}
