#include "dialogs/transpose/TransposePages.h"

#include "dialogs/DataExchange.h"
#include "dialogs/DialogTemplate.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/SharedControls.h"
#include "dialogs/transpose/DetermineIntervalDialog.h"
#include "model/app/AdaptFlags.h"
#include "model/pitch/Interval.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>

CTransposeState& GetTransposeState()
{
    static CTransposeState state;
    return state;
}

const CIntervalCell IntervalCells[26] = {
    {2, 0, 0},  {4, 1, 0},  {0, 0, 1},  {1, 1, 1},  {3, 2, 1},  {4, 3, 1},  {0, 2, 2},  {1, 3, 2},  {3, 4, 2},
    {4, 5, 2},  {0, 4, 3},  {2, 5, 3},  {4, 6, 3},  {0, 6, 4},  {2, 7, 4},  {4, 8, 4},  {0, 7, 5},  {1, 8, 5},
    {3, 9, 5},  {4, 10, 5}, {0, 9, 6},  {1, 10, 6}, {3, 11, 6}, {4, 12, 6}, {0, 11, 7}, {2, 12, 7},
};

int CellOfSemitones(int semitones)
{
    static constexpr int cells[13] = {0, 3, 4, 7, 8, 11, 12, 14, 17, 18, 21, 22, 25};
    return cells[std::clamp(semitones, 0, 12)];
}

int CellOfStepsAndQuality(int steps, int quality)
{
    static constexpr int cells[8][5] = {
        {0, 0, 0, 1, 1},      {2, 3, 4, 4, 5},      {6, 7, 8, 8, 9},      {10, 10, 11, 12, 12},
        {13, 13, 14, 15, 15}, {16, 17, 18, 18, 19}, {20, 21, 22, 22, 23}, {24, 25, 25, 25, 25},
    };
    return cells[std::clamp(steps, 0, 7)][std::clamp(quality, 0, 4)];
}

namespace {

constexpr int IDC_TYPE = 1401;
constexpr int IDC_KEY_CHANGE_OPTION = 1601;
constexpr int IDC_PLAIN_OPTION = 1602;
constexpr int IDC_ADJUST_SLURS = 1701;
constexpr int IDC_ADJUST_TUPLETS = 1702;
constexpr int IDC_ADJUST_ONLY = 1501;
// The wizard's pages in dialog units.
constexpr int IntervalPageWidth = 340, IntervalPageHeight = 220;

// Rows of the grid by steps, in row heights below the origin.
constexpr int RowOffset[8] = {0, 3, 7, 10, 14, 17, 21, 24};
// Columns of the cells, in thirds of a column width... in units of three
// column widths from the origin, row by row.
const std::vector<int>& CellColumns(int steps)
{
    static const std::vector<int> prime = {0, 2}, imperfect = {-3, -1, 1, 3}, perfect = {-2, 0, 2}, octave = {-2, 0};
    switch (steps) {
    case 0: return prime;
    case 3:
    case 4: return perfect;
    case 7: return octave;
    default: return imperfect;
    }
}

// The size of each groove by semitone count, towards its cells.
constexpr int GrooveLength[13] = {7, 11, 9, 13, 9, 13, 11, 7, 11, 9, 13, 9, 13};

// Push-like radios: checkable buttons in an exclusive group, exchanged as
// the index of the one held down (-1 none).
void DDX_PushGroup(CDataExchange* pDX, int firstId, int count, int& value)
{
    pDX->PrepareCtrl(firstId);
    std::vector<QAbstractButton*> buttons;
    for (int i = 0; i < count; ++i)
        buttons.push_back(pDX->m_pHost->GetDlgItemAs<QAbstractButton>(firstId + i));
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (int i = 0; i < count; ++i)
            if (buttons[size_t(i)] && buttons[size_t(i)]->isChecked())
                value = i;
        return;
    }
    for (int i = 0; i < count; ++i) {
        QAbstractButton* button = buttons[size_t(i)];
        if (!button)
            continue;
        QButtonGroup* group = button->group();
        const bool exclusive = group && group->exclusive();
        if (exclusive)
            group->setExclusive(false);
        button->setChecked(i == value);
        if (exclusive)
            group->setExclusive(true);
    }
}

QPushButton* AddPushLike(CControlHost& h, QButtonGroup*& group, int id, const std::string& text, const CRect& rect)
{
    auto* button = static_cast<QPushButton*>(h.AddControl(CControlKind::PushButton, id, text, rect));
    button->setCheckable(true);
    if (!group)
        group = new QButtonGroup(h.HostWindow());
    group->addButton(button);
    return button;
}

// ---------------------------------------------------------------- step 1

void BuildType(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Type of transposition", {7, 7, 293, 88});
    h.AddControl(CControlKind::RadioButton, IDC_TYPE, "&with key change", {15, 22, 130, 32}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, IDC_TYPE + 1, "with&out key change", {15, 44, 130, 54});
    h.AddControl(CControlKind::RadioButton, IDC_TYPE + 2, "move &diatonically", {15, 66, 130, 76});
    h.AddControl(CControlKind::ComboList, IDC_KEY_CHANGE_OPTION, "", {136, 20, 286, 80}, CtlGroup);
    h.AddControl(CControlKind::ComboList, IDC_PLAIN_OPTION, "", {136, 42, 286, 90});
    h.AddControl(CControlKind::Static, IDC_STATIC, "by scale degrees, keeping the key signatures", {136, 64, 286, 82});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Adjust graphic objects to the moved notes", {7, 96, 293, 142});
    h.AddControl(CControlKind::CheckBox, IDC_ADJUST_SLURS, "&slurs", {15, 110, 130, 120}, CtlGroup);
    h.AddControl(CControlKind::CheckBox, IDC_ADJUST_TUPLETS, "tri&plet brackets, etc", {15, 125, 150, 135});
    h.AddControl(CControlKind::PushButton, IDC_ADJUST_ONLY, "Ad&just without transposition", {7, 152, 140, 166},
                 CtlGroup);
    h.AddControl(CControlKind::Static, IDC_STATIC, "adjusts the chosen objects and moves no note",
                 {146, 152, 293, 172});
}

const CDialogTemplateRegistrar typeTemplate(
    {IDD_TRANSPOSE_TYPE, "Transposition - Step 1, type of transposition", {IntervalPageWidth, IntervalPageHeight}, BuildType});

}  // namespace

bool CDlgPageTranspType::OnInitDialog()
{
    FillComboFromStringTable(this, IDC_KEY_CHANGE_OPTION, IDS_DIATONIC_IF_POSSIBLE, 3);
    FillComboFromStringTable(this, IDC_PLAIN_OPTION, IDS_DIATONIC_IF_POSSIBLE, 1);
    FillComboFromStringTable(this, IDC_PLAIN_OPTION, IDS_CHROMATIC_SEMITONES, 1);
    CPropertyPageX::OnInitDialog();
    // Every choice counts at once.
    for (int id : {IDC_KEY_CHANGE_OPTION, IDC_PLAIN_OPTION})
        QObject::connect(GetDlgItemAs<QComboBox>(id), &QComboBox::activated, this, [this](int) { UpdateData(true); });
    OnClicked(IDC_ADJUST_ONLY, [this] {
        UpdateData(true);
        TakeModes();
        if (CPropertySheetX* sheet = GetSheet())
            sheet->EndDialog(TransposeAdjustOnly);
    });
    return true;
}

void CDlgPageTranspType::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_TYPE, m_nType);
    DDX_CBIndex(pDX, IDC_KEY_CHANGE_OPTION, m_nKeyChangeOption);
    DDX_CBIndex(pDX, IDC_PLAIN_OPTION, m_nPlainOption);
    int slurs = g_bAdjustSlurs ? 1 : 0, tuplets = g_bAdjustTupletBrackets ? 1 : 0;
    DDX_Check(pDX, IDC_ADJUST_SLURS, slurs);
    DDX_Check(pDX, IDC_ADJUST_TUPLETS, tuplets);
    g_bAdjustSlurs = slurs != 0;
    g_bAdjustTupletBrackets = tuplets != 0;
}

bool CDlgPageTranspType::OnSetActive()
{
    if (CPropertySheetX* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPageX::OnSetActive();
}

void CDlgPageTranspType::TakeModes()
{
    CTransposeState& state = GetTransposeState();
    if (m_nType == 0) {
        state.chromatic = m_nKeyChangeOption > 0;
        state.preferSharps = m_nKeyChangeOption == 1;
    } else {
        state.chromatic = m_nPlainOption > 0;
    }
}

int CDlgPageTranspType::OnWizardNext()
{
    if (!UpdateData(true))
        return -1;
    TakeModes();
    return m_nType == 2 ? IDD_TRANSPOSE_DIATONIC : IDD_TRANSPOSE_INTERVAL;
}

// ---------------------------------------------------------------- step 2

namespace {

// The grid's places, in the units of the page's size (dialog units for the
// template, pixels on the page): column width, row height and origin from
// the size; the small offsets are given in the same units.
struct GridMeasure {
    int cw, rh, x0, y0;
    int nudge2, nudge4, nudge8;  // 2, 4 and 8 pixels in these units
};

GridMeasure MeasureGrid(int w, int h, int semitoneHeight, int nudge2, int nudge4, int nudge8)
{
    GridMeasure m;
    m.cw = w / 36;
    // Kept small enough for the last semitone button to stay on the page.
    m.rh = std::max(1, std::min(h / 32, (h - semitoneHeight + nudge8) / 33));
    m.x0 = 12 * m.cw;
    m.y0 = 5 * m.rh;
    m.nudge2 = nudge2;
    m.nudge4 = nudge4;
    m.nudge8 = nudge8;
    return m;
}

// The rectangle of a grid control of the given size.
CRect GridPlace(const GridMeasure& m, int id, CSize size)
{
    using P = CDlgPageTranspInterval;
    CPoint at;
    if (id >= P::FirstSemitone && id < P::FirstSemitone + 13) {
        const int k = id - P::FirstSemitone;
        at = CPoint(m.x0 - 11 * m.cw - m.nudge2, m.y0 + 2 * (k + 2) * m.rh - m.nudge8);
    } else if (id >= P::FirstDegree && id < P::FirstDegree + 8) {
        at = CPoint(m.x0 + 12 * m.cw, m.y0 + RowOffset[id - P::FirstDegree] * m.rh - m.nudge4);
    } else if (id >= P::FirstQuality && id < P::FirstQuality + 5) {
        const int top = m.y0 - 4 * m.rh;
        switch (id - P::FirstQuality) {
        case 0: at = CPoint(m.x0 - 5 * m.cw - size.cx, top); break;
        case 1: at = CPoint(m.x0 - 2 * m.cw - size.cx, top); break;
        case 2:
            // "perfect" reaches from left of its column to half a button
            // height right of it.
            at = CPoint(m.x0 + m.cw - size.cx, top);
            size.cx += size.cy / 2;
            break;
        case 3: at = CPoint(m.x0 + 3 * m.cw, top); break;
        default: at = CPoint(m.x0 + 6 * m.cw, top); break;
        }
    } else {
        int cell = id - P::FirstCell;
        for (int t = 0; t < 8; ++t) {
            const std::vector<int>& columns = CellColumns(t);
            if (cell < int(columns.size())) {
                at = CPoint(m.x0 + 3 * columns[size_t(cell)] * m.cw, m.y0 + RowOffset[t] * m.rh);
                break;
            }
            cell -= int(columns.size());
        }
    }
    return CRect(at.x, at.y, at.x + size.cx, at.y + size.cy);
}

// The controls' sizes.
const CSize CellSize(8, 8), SemitoneSize(16, 12), DegreeSize(34, 13);
constexpr int QualityWidth[5] = {42, 26, 27, 26, 44};
constexpr int QualityHeight = 13;

void BuildInterval(CControlHost& h)
{
    using P = CDlgPageTranspInterval;
    // The same places as the page computes from its size in pixels.
    const GridMeasure m = MeasureGrid(IntervalPageWidth, IntervalPageHeight, SemitoneSize.cy, 1, 2, 4);
    for (int cell = 0; cell < 26; ++cell)
        h.AddControl(CControlKind::RadioButton, P::FirstCell + cell, "", GridPlace(m, P::FirstCell + cell, CellSize),
                     cell == 0 ? unsigned(CtlGroup) : 0u);
    QButtonGroup* qualities = nullptr;
    const char* qualityNames[5] = {"diminis&hed", "&minor", "perfe&ct", "ma&jor", "&augmented"};
    for (int q = 0; q < 5; ++q)
        AddPushLike(h, qualities, P::FirstQuality + q, qualityNames[q],
                    GridPlace(m, P::FirstQuality + q, CSize(QualityWidth[q], QualityHeight)));
    QButtonGroup* semitones = nullptr;
    // 10 to 12 carry no mnemonic: theirs would be the one of 1.
    for (int k = 0; k <= 12; ++k)
        AddPushLike(h, semitones, P::FirstSemitone + k, (k < 10 ? "&" : "") + std::to_string(k),
                    GridPlace(m, P::FirstSemitone + k, SemitoneSize));
    QButtonGroup* degrees = nullptr;
    const char* degreeNames[8] = {"&prime", "&second", "&third", "&fourth", "f&ifth", "si&xth", "s&eventh", "&octave"};
    for (int t = 0; t < 8; ++t)
        AddPushLike(h, degrees, P::FirstDegree + t, degreeNames[t], GridPlace(m, P::FirstDegree + t, DegreeSize));
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Direction", {270, 26, 334, 66});
    h.AddControl(CControlKind::RadioButton, P::IdUp, "&up", {276, 38, 330, 48}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, P::IdDown, "&down", {276, 51, 330, 61});
    // Octaves added to the interval: not offered.
    h.AddControl(CControlKind::Static, IDC_STATIC, "Additiona&l octaves", {270, 76, 334, 86}, CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::RadioButton, P::FirstOctave, "0", {270, 88, 286, 98}, CtlGroup | CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::RadioButton, P::FirstOctave + 1, "1", {288, 88, 304, 98}, CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::RadioButton, P::FirstOctave + 2, "2", {306, 88, 322, 98}, CtlHidden | CtlDisabled);
    h.AddControl(CControlKind::PushButton, P::IdDetermine, "Dete&rmine", {270, 198, 334, 212}, CtlGroup);
}

const CDialogTemplateRegistrar intervalTemplate(
    {IDD_TRANSPOSE_INTERVAL, "Transposition - Step 2: Intervals", {IntervalPageWidth, IntervalPageHeight}, BuildInterval});

}  // namespace

bool CDlgPageTranspInterval::OnInitDialog()
{
    for (int k = 0; k <= 12; ++k)
        m_semitoneButtons.push_back(GetDlgItemAs<QAbstractButton>(FirstSemitone + k));
    for (int q = 0; q < 5; ++q)
        m_qualityButtons.push_back(GetDlgItemAs<QAbstractButton>(FirstQuality + q));
    for (int t = 0; t < 8; ++t)
        m_degreeButtons.push_back(GetDlgItemAs<QAbstractButton>(FirstDegree + t));
    CPropertyPageX::OnInitDialog();
    Layout();
    for (int cell = 0; cell < 26; ++cell)
        OnClicked(FirstCell + cell, [this, cell] { OnCellClicked(cell); });
    for (int k = 0; k <= 12; ++k)
        OnClicked(FirstSemitone + k, [this, k] { OnSemitoneClicked(k); });
    for (int q = 0; q < 5; ++q)
        OnClicked(FirstQuality + q, [this, q] { OnQualityClicked(q); });
    for (int t = 0; t < 8; ++t)
        OnClicked(FirstDegree + t, [this, t] { OnDegreeClicked(t); });
    for (int id : {IdUp, IdDown})
        OnClicked(id, [this] { UpdateData(true); });
    OnClicked(IdDetermine, [this] { OnDetermine(); });
    return true;
}

void CDlgPageTranspInterval::Layout()
{
    const GridMeasure m = MeasureGrid(width(), height(), m_semitoneButtons.back()->height(), 2, 4, 8);
    m_cw = m.cw;
    m_rh = m.rh;
    m_x0 = m.x0;
    m_y0 = m.y0;
    auto place = [&](QWidget* w, int id) {
        const CRect r = GridPlace(m, id, CSize(w->width(), w->height()));
        w->setGeometry(r.left, r.top, r.Width(), r.Height());
    };
    for (int k = 0; k <= 12; ++k)
        place(m_semitoneButtons[size_t(k)], FirstSemitone + k);
    for (int t = 0; t < 8; ++t)
        place(m_degreeButtons[size_t(t)], FirstDegree + t);
    for (int q = 0; q < 5; ++q) {
        QWidget* w = m_qualityButtons[size_t(q)];
        // "perfect" is widened by its place; its own width is the template's.
        const int templateWidth = MapDialogSize(CSize(QualityWidth[q], QualityHeight)).cx;
        const CRect r = GridPlace(m, FirstQuality + q, CSize(templateWidth, w->height()));
        w->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
    for (int cell = 0; cell < 26; ++cell)
        if (QWidget* radio = GetDlgItem(FirstCell + cell))
            place(radio, FirstCell + cell);
}

void CDlgPageTranspInterval::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int cw = m_cw, rh = m_rh, x0 = m_x0, y0 = m_y0;
    const QColor grey(0xA0, 0xA0, 0xA0), blue(160, 160, 255);
    const int top = y0 - 4 * rh;
    for (auto [x, w] : {std::pair{x0 - 9 * cw, 4 * cw}, {x0 - 3 * cw, cw}, {x0, cw}, {x0 + 3 * cw, cw}, {x0 + 6 * cw, 4 * cw}})
        p.fillRect(x, top, w, 28 * rh, grey);
    for (int t = 0; t < 8; ++t)
        p.fillRect(x0 - 9 * cw, y0 + RowOffset[t] * rh, 25 * cw, rh, blue);
    const QPalette& pal = palette();
    for (int i = 0; i <= 12; ++i) {
        const int b = GrooveLength[i];
        const int a = y0 + 2 * (i + 2) * rh;
        const QPoint from(x0 - 10 * cw, a), to(x0 - 10 * cw + (3 * b * cw) / 2, a - (b * rh) / 2);
        const std::pair<QColor, int> lines[3] = {
            {pal.color(QPalette::Light), -1}, {pal.color(QPalette::Button), 0}, {pal.color(QPalette::Dark), 1}};
        for (const auto& [color, dy] : lines) {
            p.setPen(QPen(color, 1));
            p.drawLine(from + QPoint(0, dy), to + QPoint(0, dy));
        }
    }
}

void CDlgPageTranspInterval::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        if (m_nCell < 0)
            m_nCell = 14;
        if (GetTransposeState().chromatic) {
            m_nCell = -1;
            m_nQuality = -1;
        } else if (m_nCell < 26) {
            TakeCell();
        }
    }
    DDX_Radio(pDX, FirstCell, m_nCell);
    DDX_PushGroup(pDX, FirstSemitone, 13, m_nSemitones);
    DDX_PushGroup(pDX, FirstQuality, 5, m_nQuality);
    DDX_PushGroup(pDX, FirstDegree, 8, m_nSteps);
    DDX_Radio(pDX, IdUp, m_nDirection);
    DDX_Radio(pDX, FirstOctave, m_nOctaves);
}

void CDlgPageTranspInterval::TakeCell()
{
    if (m_nCell < 0 || m_nCell >= 26)
        return;
    const CIntervalCell& c = IntervalCells[m_nCell];
    m_nQuality = c.quality;
    m_nSemitones = c.semitones;
    m_nSteps = c.steps;
}

void CDlgPageTranspInterval::EnableGrid()
{
    const bool diatonic = !GetTransposeState().chromatic;
    for (int cell = 0; cell < 26; ++cell)
        EnableDlgItem(FirstCell + cell, diatonic);
    for (QAbstractButton* b : m_qualityButtons)
        b->setEnabled(diatonic);
    for (QAbstractButton* b : m_degreeButtons)
        b->setEnabled(diatonic);
}

bool CDlgPageTranspInterval::OnSetActive()
{
    if (CPropertySheetX* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    EnableGrid();
    if (GetTransposeState().chromatic) {
        UpdateData(true);
        m_nSteps = -1;
        m_nCell = -1;
        m_nQuality = -1;
        UpdateData(false);
    }
    return CPropertyPageX::OnSetActive();
}

void CDlgPageTranspInterval::OnCellClicked(int)
{
    GetTransposeState().rememberedQuality = -1;
    UpdateData(true);
    TakeCell();
    UpdateData(false);
}

void CDlgPageTranspInterval::OnSemitoneClicked(int)
{
    GetTransposeState().rememberedQuality = -1;
    UpdateData(true);
    if (GetTransposeState().chromatic)
        return;
    m_nCell = CellOfSemitones(m_nSemitones);
    TakeCell();
    UpdateData(false);
}

void CDlgPageTranspInterval::OnQualityClicked(int quality)
{
    UpdateData(true);
    GetTransposeState().rememberedQuality = quality;
    m_nCell = CellOfStepsAndQuality(m_nSteps, quality);
    TakeCell();
    UpdateData(false);
}

void CDlgPageTranspInterval::OnDegreeClicked(int)
{
    // The quality before the click: the degree buttons leave it alone.
    UpdateData(true);
    CTransposeState& state = GetTransposeState();
    const int quality = state.rememberedQuality >= 0 ? state.rememberedQuality : m_nQuality;
    m_nCell = CellOfStepsAndQuality(m_nSteps, quality);
    m_nSemitones = IntervalCells[m_nCell].semitones;
    m_nQuality = IntervalCells[m_nCell].quality;
    state.rememberedQuality = -1;
    UpdateData(false);
}

void CDlgPageTranspInterval::OnDetermine()
{
    UpdateData(true);
    const CTransposeState& state = GetTransposeState();
    CDetermineIntervalDialog dialog(window());
    const int keyCode = m_key.GetCode();
    dialog.m_nSource = 14 - keyCode;
    dialog.m_nDirection = std::max(0, m_nDirection);
    dialog.m_bChromatic = state.chromatic;
    const bool up = m_nDirection != 1;
    CKey target = m_key;
    if (state.chromatic) {
        const int n = std::max(0, m_nSemitones);
        target.TransposeBySemitones(up ? n : -n, state.preferSharps);
    } else {
        target.TransposeByInterval(CInterval(std::max(0, m_nSteps), std::max(0, m_nQuality), up));
    }
    dialog.m_nTarget = 14 - target.GetCode();
    if (dialog.DoModal() != IDOK)
        return;
    m_nDirection = dialog.m_nDirection;
    if (state.chromatic) {
        m_nSemitones = dialog.m_nSemitones;
    } else {
        m_nSemitones = std::abs(dialog.m_interval.GetSemitones());
        m_nSteps = dialog.m_interval.GetSteps();
        m_nQuality = dialog.m_interval.GetQuality();
        m_nCell = CellOfStepsAndQuality(m_nSteps, m_nQuality);
    }
    UpdateData(false);
}

// ---------------------------------------------------------------- step 2, diatonic

namespace {

void BuildDiatonic(CControlHost& h)
{
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Direction", {7, 7, 110, 56});
    h.AddControl(CControlKind::RadioButton, 1401, "&up", {15, 22, 100, 32}, CtlGroup);
    h.AddControl(CControlKind::RadioButton, 1402, "&down", {15, 38, 100, 48});
    h.AddControl(CControlKind::GroupBox, IDC_STATIC, "Move by scale degrees", {118, 7, 293, 56});
    for (int d = 0; d < 7; ++d)
        h.AddControl(CControlKind::RadioButton, 1403 + d, "&" + std::to_string(d + 1),
                     {126 + 24 * d, 30, 146 + 24 * d, 40}, d == 0 ? unsigned(CtlGroup) : 0u);
    h.AddControl(CControlKind::Static, IDC_STATIC,
                 "Every note moves by the scale degrees of the key in force; the key signatures stay.",
                 {7, 66, 293, 86});
}

const CDialogTemplateRegistrar diatonicTemplate(
    {IDD_TRANSPOSE_DIATONIC, "Transposition  -  Step 2, Intervals", {IntervalPageWidth, IntervalPageHeight}, BuildDiatonic});

}  // namespace

bool CDlgPageDiatonicShift::OnInitDialog()
{
    CPropertyPageX::OnInitDialog();
    for (int id = 1401; id <= 1409; ++id)
        OnClicked(id, [this] { UpdateData(true); });
    return true;
}

void CDlgPageDiatonicShift::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1401, m_nDirection);
    DDX_Radio(pDX, 1403, m_nDegree);
}

bool CDlgPageDiatonicShift::OnSetActive()
{
    if (CPropertySheetX* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CPropertyPageX::OnSetActive();
}

// ---------------------------------------------------------------- the wizard

int RunTransposeWizard(CTransposeChoices& choices, CKey key, QWidget* parent)
{
    using F = CTransposeChoices;
    int* f = choices.field;
    CDlgPageTranspType type;
    CDlgPageTranspInterval interval;
    CDlgPageDiatonicShift diatonic;
    type.m_nType = f[F::type];
    type.m_nKeyChangeOption = f[F::keyChangeOption];
    type.m_nPlainOption = f[F::plainOption];
    g_bAdjustTupletBrackets = f[F::adjustTuplets] != 0;
    g_bAdjustSlurs = f[F::adjustSlurs] != 0;
    interval.m_nCell = f[F::cell];
    interval.m_nSemitones = f[F::semitones];
    interval.m_nQuality = f[F::quality];
    interval.m_nSteps = f[F::steps];
    interval.m_nDirection = f[F::direction];
    interval.m_key = key;
    diatonic.m_nDirection = f[F::diatonicDirection];
    diatonic.m_nDegree = f[F::diatonicDegree];

    CPropertySheetX sheet;
    sheet.setParent(parent, sheet.windowFlags());
    sheet.AddPage(&type);
    sheet.AddPage(&interval);
    sheet.AddPage(&diatonic);
    sheet.SetWizardMode();
    const int result = sheet.DoModal();
    if (result != int(ID_WIZFINISH) && result != TransposeAdjustOnly)
        return IDCANCEL;
    f[F::type] = type.m_nType;
    f[F::keyChangeOption] = type.m_nKeyChangeOption;
    f[F::plainOption] = type.m_nPlainOption;
    f[F::adjustTuplets] = g_bAdjustTupletBrackets ? 1 : 0;
    f[F::adjustSlurs] = g_bAdjustSlurs ? 1 : 0;
    f[F::cell] = interval.m_nCell;
    f[F::semitones] = interval.m_nSemitones;
    f[F::quality] = interval.m_nQuality;
    f[F::steps] = interval.m_nSteps;
    f[F::direction] = interval.m_nDirection;
    f[F::diatonicDirection] = diatonic.m_nDirection;
    f[F::diatonicDegree] = diatonic.m_nDegree;
    return result;
}
