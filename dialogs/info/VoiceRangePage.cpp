#include "dialogs/info/VoiceRangePage.h"

#include "dialogs/DialogTemplate.h"
#include "dialogs/OwnerDrawButton.h"
#include "dialogs/format/VoiceRangesDialog.h"
#include "platform/MulDiv.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/dc/GdiConstants.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int IDC_GUIDE_LABEL = 1801;

void Build(CControlHost& h)
{
    h.AddWidget(new COwnerDrawButton, CDlgPageInfoVoices::IdList, {7, 7, 233, 137});
    h.AddWidget(new QScrollBar(Qt::Vertical), CDlgPageInfoVoices::IdScroll, {233, 7, 243, 107});
    h.AddWidget(new COwnerDrawButton, CDlgPageInfoVoices::IdFiller, {233, 107, 243, 137});
    h.AddControl(CControlKind::Static, IDC_GUIDE_LABEL, "&Guide range", {7, 144, 60, 153});
    h.AddControl(CControlKind::ComboList, CDlgPageInfoVoices::IdGuide, "", {62, 142, 200, 220}, CtlGroup);
    h.AddControl(CControlKind::PushButton, CDlgPageInfoVoices::IdRanges, ">>", {205, 142, 243, 155}, CtlGroup);
}

const CDialogTemplateRegistrar voicesTemplate({367, "Voice range", {250, 162}, Build});

constexpr COLORREF LightGrey = RGB(224, 224, 224);

}  // namespace

std::vector<GuideRange> ReadGuideRanges()
{
    std::vector<GuideRange> ranges;
    // The count is the user's to edit: bounded by what the value holds.
    const int count = std::clamp(ReadSettingIntField("General", "Voices", 0, 1, ','), 0, 1000);
    for (int k = 0; k < count; ++k) {
        GuideRange r;
        r.name = ReadSettingField("General", "Voices", 3 * k + 1, k == 0 ? "Sopran" : "", ',');
        r.low = std::clamp(ReadSettingIntField("General", "Voices", 3 * k + 2, 60, ','), 0, 127);
        r.high = std::clamp(ReadSettingIntField("General", "Voices", 3 * k + 3, 84, ','), 0, 127);
        if (k > 0 && r.name.empty())
            break;
        ranges.push_back(r);
    }
    if (ranges.empty())
        ranges.push_back({"Sopran", 60, 84});
    return ranges;
}

CDlgPageInfoVoices::CDlgPageInfoVoices() : CPropertyPageX(367, 0) {}

bool CDlgPageInfoVoices::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    m_list = GetDlgItemAs<COwnerDrawButton>(IdList);
    m_scroll = GetDlgItemAs<QScrollBar>(IdScroll);
    if (!m_list || !m_scroll)
        return true;
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->SetPainter([this](CDC& dc, const CRect&, unsigned) { DrawList(dc); });
    if (auto* filler = GetDlgItemAs<COwnerDrawButton>(IdFiller)) {
        filler->setFocusPolicy(Qt::NoFocus);
        filler->SetPainter([](CDC& dc, const CRect& r, unsigned) { dc.FillSolidRect(r, LightGrey); });
    }
    if (auto* combo = GetDlgItemAs<QComboBox>(IdGuide)) {
        if (auto* label = GetDlgItemAs<QLabel>(IDC_GUIDE_LABEL))
            label->setBuddy(combo);
        QObject::connect(combo, &QComboBox::currentIndexChanged, m_list, [this] { m_list->update(); });
    }
    OnClicked(IdRanges, [this] { OnRanges(); });
    // The bar's full height, before a layout shortens it to whole rows.
    m_nScrollHeight = m_scroll->height();
    FillGuides();
    QObject::connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: OnVScroll(LineDown, 0); break;
        case QAbstractSlider::SliderSingleStepSub: OnVScroll(LineUp, 0); break;
        case QAbstractSlider::SliderPageStepAdd: OnVScroll(PageDown, 0); break;
        case QAbstractSlider::SliderPageStepSub: OnVScroll(PageUp, 0); break;
        case QAbstractSlider::SliderToMinimum: OnVScroll(Top, 0); break;
        case QAbstractSlider::SliderToMaximum: OnVScroll(Bottom, 0); break;
        case QAbstractSlider::SliderMove: OnVScroll(ThumbTrack, m_scroll->sliderPosition()); break;
        default: break;
        }
        // The position is ours; the bar's own step is undone.
        m_scroll->setSliderPosition(m_nFirst);
    });
    return true;
}

void CDlgPageInfoVoices::FillGuides()
{
    m_guides = ReadGuideRanges();
    if (auto* combo = GetDlgItemAs<QComboBox>(IdGuide)) {
        combo->clear();
        for (const GuideRange& r : m_guides)
            ComboAddString(combo, r.name);
        combo->setCurrentIndex(0);
    }
    Layout();
}

void CDlgPageInfoVoices::OnRanges()
{
    CVoiceRangesDialog dialog(this);
    // The dialog writes the list to the settings; the page reads it again
    // only when the user confirmed it.
    if (dialog.DoModal() == IDOK)
        FillGuides();
}

void CDlgPageInfoVoices::Layout()
{
    const int width = m_list->width();
    m_f = MulDiv(12, width, 87);
    m_xC = width - 4 * m_f - 3;
    m_x0 = m_xC - 5 * m_f;
    m_nRows = std::max(1, m_nScrollHeight / RowHeight);
    m_nFirst = 0;
    m_nRowsBottom = m_nScrollHeight;
    QWidget* filler = GetDlgItem(IdFiller);
    const QRect bar = m_scroll->geometry();
    const int fillerBottom = filler ? filler->geometry().bottom() + 1 : bar.top() + m_nScrollHeight;
    m_bSetting = true;
    if (Entries() > m_nRows) {
        // Whole rows: the bar and the rows area end with the last one.
        m_nRowsBottom = m_nRows * RowHeight + 4;
        m_scroll->setGeometry(bar.left(), bar.top(), bar.width(), m_nRowsBottom);
        if (filler)
            filler->setGeometry(bar.left(), bar.top() + m_nRowsBottom, bar.width(),
                                fillerBottom - (bar.top() + m_nRowsBottom));
        m_scroll->setRange(0, Entries() - m_nRows);
        m_scroll->setPageStep(m_nRows);
        m_scroll->setEnabled(true);
    } else {
        m_scroll->setRange(0, 0);
        m_scroll->setEnabled(false);
    }
    m_scroll->setSingleStep(1);
    m_scroll->setValue(0);
    m_bSetting = false;
    m_list->update();
}

void CDlgPageInfoVoices::OnVScroll(int code, int position)
{
    const int entries = Entries();
    if (entries <= m_nRows)
        return;
    int first = m_nFirst;
    switch (code) {
    case LineUp: --first; break;
    case LineDown: ++first; break;
    case PageUp: first -= m_nRows - 1; break;
    case PageDown: first += m_nRows - 1; break;
    case Top: first = 0; break;
    case Bottom: first = entries - m_nRows; break;
    case ThumbPosition:
    case ThumbTrack: first = position; break;
    default: return;
    }
    first = std::clamp(first, 0, entries - m_nRows);
    if (first == m_nFirst)
        return;
    m_nFirst = first;
    if (m_scroll) {
        m_bSetting = true;
        m_scroll->setValue(first);
        m_bSetting = false;
    }
    if (m_list)
        m_list->update();
}

void CDlgPageInfoVoices::DrawList(CDC& dc)
{
    if (!m_list)
        return;
    const int width = m_list->width();
    const int bottom = m_list->height();
    dc.FillSolidRect(CRect(0, 0, width, m_nRowsBottom), RGB(255, 255, 255));
    dc.FillSolidRect(CRect(0, m_nRowsBottom, width, bottom), LightGrey);

    CFont font;
    font.CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Liberation Sans");
    const CFont oldFont = dc.SelectObject(font);
    const CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
    const CPen oldPen = dc.SelectObject(grey);
    const uint32_t oldAlign = dc.SetTextAlign(TA_CENTER);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    static const char* const octaveNames[4] = {"C ", "c ", "c'", "c\""};
    for (int h = -3; h <= 4; ++h) {
        const int x = m_xC + h * m_f;
        if (h >= -2 && h <= 1)
            dc.TextOut(x, bottom - 18, octaveNames[h + 2]);
        if (h != 0) {
            dc.MoveTo(x, 0);
            dc.LineTo(x, bottom - 20);
        }
    }
    dc.SelectObject(oldPen);
    dc.MoveTo(m_xC, 0);
    dc.LineTo(m_xC, bottom - 20);
    dc.SelectObject(grey);
    for (int i = m_nFirst; i < Entries() && i < m_nFirst + m_nRows; ++i)
        DrawRow(dc, i - m_nFirst, i < int(m_low.size()) ? m_low[size_t(i)] : 0,
                i < int(m_high.size()) ? m_high[size_t(i)] : 0, m_names[size_t(i)], RGB(0, 0, 128));
    const auto* combo = GetDlgItemAs<QComboBox>(IdGuide);
    const int guide = combo ? std::clamp(combo->currentIndex(), 0, int(m_guides.size()) - 1) : 0;
    if (!m_guides.empty()) {
        const GuideRange& r = m_guides[size_t(guide)];
        DrawRow(dc, -1, r.low, r.high, r.name, RGB(0, 128, 0));
    }
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

void CDlgPageInfoVoices::DrawRow(CDC& dc, int row, int low, int high, const std::string& name, uint32_t color)
{
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(0, 0, m_list->width(), m_list->height());
    const int y = row < 0 ? m_nRowsBottom + 4 : row * RowHeight + 4;
    const int a = PitchX(low);
    const int b = PitchX(high);
    dc.FillSolidRect(CRect(a, y, b, y + 16), color);
    std::string shown = name;
    if (a != b)
        while (!shown.empty() && dc.GetTextExtent(shown).cx >= b - a)
            shown.pop_back();
    if (high != 0) {
        dc.SetTextAlign(TA_CENTER);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut((a + b) / 2, y + 1, shown);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetTextAlign(TA_RIGHT);
        dc.TextOut(a - 4, y + 1, LoadString(IDS_PITCH_CLASS_FIRST + low % 12));
        dc.SetTextAlign(TA_LEFT);
        dc.TextOut(b + 4, y + 1, LoadString(IDS_PITCH_CLASS_FIRST + high % 12));
    } else {
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetTextAlign(TA_LEFT);
        dc.TextOut(4, y + 1, name + LoadString(IDS_NO_NOTES));
    }
    dc.RestoreDC(saved);
}
