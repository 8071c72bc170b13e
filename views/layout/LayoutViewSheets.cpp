// The template-system view's sheet (names, dimensions, stave lines, default
// clef) and its brackets-and-barlines dialog. Values fold over the selected
// stave templates: where they differ the page shows its mixed value, and a
// value still mixed after OK leaves each template as it was.
#include "views/layout/LayoutView.h"

#include "dialogs/PropertySheetX.h"
#include "dialogs/format/DimensionsPage.h"
#include "dialogs/format/NamesPage.h"
#include "dialogs/graphics/LinesPage.h"
#include "dialogs/score/BracketsBarlinesDialog.h"
#include "dialogs/signs/ClefPage.h"
#include "document/actions/SnapshotActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/ui/MessageBox.h"

#include <memory>
#include <vector>

namespace {

constexpr unsigned IDS_BRACKETS_BARLINES = 33242;
constexpr unsigned IDS_EDIT_TEMPLATE = 33243;

template <class T>
void Fold(T& running, const T& value, const T& mixed, bool first)
{
    if (first)
        running = value;
    else if (!(running == value))
        running = mixed;
}

int MakeEven(int value) { return value - value % 2; }

}  // namespace

void CLayoutView::OnTemplateSheet(int page)
{
    Score* score = GetScore();
    int f = -1, l = -1;
    if (!score || !GetSelectedRange(f, l))
        return;
    CTemplateSystem& t = score->GetTemplate();
    std::vector<CStaveTemplate*> selected;
    for (int n = f; n <= l; ++n)
        if (t.GetTemplate(n)->m_bSelected)
            selected.push_back(t.GetTemplate(n));

    CPropertySheetX sheet(IDS_TEMPLATE_SYSTEM_SHEET, window(), page);
    CDlgPageNames names;
    CDlgPageDist dimensions;
    CDlgPageLines lines;
    CDlgPageClef clef(IDS_DEFAULT_CLEF);

    const std::string marker = CDlgPageNames::DifferentlyText();
    bool first = true;
    int form = -1, line = -1, octave = -1;
    for (const CStaveTemplate* s : selected) {
        Fold(names.m_strDescription, s->m_strDescription, marker, first);
        Fold(names.m_strFullName, s->m_strFullName, marker, first);
        Fold(names.m_strShortName, s->m_strShortName, marker, first);
        Fold(dimensions.m_nSpaceAbove, int(s->m_nSpaceAbove), -1, first);
        Fold(dimensions.m_nSpaceBelow, int(s->m_nSpaceBelow), -1, first);
        Fold(dimensions.m_nGroupSpacing, int(s->m_nGroupSpacing), -1, first);
        Fold(dimensions.m_small.m_nValue, s->m_bSmall ? 1 : 0, 2, first);
        std::array<uint8_t, 11> styles{};
        for (int i = 0; i < 11; ++i)
            styles[size_t(i)] = uint8_t(s->GetLines().GetLine(i - 5));
        if (first) {
            lines.m_lines = styles;
            lines.m_nBarlineFrom = s->m_nLowerBarlineEnd;
            lines.m_nBarlineTo = s->m_nUpperBarlineEnd;
        } else if (styles != lines.m_lines || lines.m_nBarlineFrom != s->m_nLowerBarlineEnd ||
                   lines.m_nBarlineTo != s->m_nUpperBarlineEnd) {
            lines.m_bMixed = true;
        }
        Fold(form, s->m_clef.GetShape(), -1, first);
        Fold(line, s->m_clef.GetLine(), -1, first);
        Fold(octave, s->m_clef.GetOctave(), -1, first);
        first = false;
    }
    if (lines.m_bMixed) {
        lines.m_nBarlineFrom = 3;
        lines.m_nBarlineTo = 7;
    }
    if (form >= 0 && line >= 0 && octave >= 0) {
        clef.m_nForm = form;
        clef.m_nLine = line;
        clef.m_nOctave = octave;
    }
    // The names between staves belong to exactly two adjacent templates.
    const bool pair = selected.size() == 2 && l == f + 1;
    names.m_bBetweenAllowed = pair;
    if (pair) {
        names.m_strFullNameBetween = t.GetTemplate(f)->m_strFullNameBetween;
        names.m_strShortNameBetween = t.GetTemplate(f)->m_strShortNameBetween;
    }
    if (const CFontRecord* record = t.m_namesFont.GetRecord())
        names.m_font = *record;
    names.m_nAlignment = t.m_nNameAlignment;
    dimensions.m_nNormalLine = t.m_nNormalLine;
    dimensions.m_nSmallLine = t.m_nSmallLine;
    dimensions.m_nTopSysSpace = t.m_nTopSysSpace;
    dimensions.m_nSysDist = t.m_nSysDist;

    sheet.AddPage(&names);
    sheet.AddPage(&dimensions);
    sheet.AddPage(&lines);
    sheet.AddPage(&clef);
    if (sheet.DoModal() != IDOK)
        return;

    score->AddAction(std::make_unique<CTemplateSystemSnapshotAction>(*score));
    t.m_namesFont.SetRecord(names.m_font);
    if (names.m_nAlignment >= 0)
        t.m_nNameAlignment = uint8_t(names.m_nAlignment);
    t.m_nTopSysSpace = dimensions.m_nTopSysSpace;
    t.m_nSysDist = dimensions.m_nSysDist;
    t.m_nSmallLine = MakeEven(dimensions.m_nSmallLine);
    t.m_nNormalLine = MakeEven(dimensions.m_nNormalLine);
    if (pair) {
        t.GetTemplate(f)->m_strFullNameBetween = names.m_strFullNameBetween;
        t.GetTemplate(f)->m_strShortNameBetween = names.m_strShortNameBetween;
    }
    const bool clefChosen = clef.m_nForm >= 0 && clef.m_nForm <= CClefCode::noClef;
    const CClefCode newClef(clefChosen ? clef.m_nForm : 0, std::max(0, clef.m_nLine), std::max(0, clef.m_nOctave));
    for (int n = f; n <= l; ++n) {
        CStaveTemplate* s = t.GetTemplate(n);
        if (!s->m_bSelected)
            continue;
        if (dimensions.m_nSpaceAbove >= 0)
            s->m_nSpaceAbove = dimensions.m_nSpaceAbove;
        if (dimensions.m_nSpaceBelow >= 0)
            s->m_nSpaceBelow = dimensions.m_nSpaceBelow;
        if (dimensions.m_nGroupSpacing >= 0)
            s->m_nGroupSpacing = dimensions.m_nGroupSpacing;
        if (names.m_strDescription != marker)
            s->m_strDescription = names.m_strDescription;
        if (names.m_strFullName != marker)
            s->m_strFullName = names.m_strFullName;
        if (names.m_strShortName != marker)
            s->m_strShortName = names.m_strShortName;
        if (dimensions.m_small.m_nValue != 2)
            s->m_bSmall = dimensions.m_small.m_nValue == 1;
        if (!lines.m_bMixed) {
            for (int i = 0; i < 11; ++i)
                s->SetLine(i - 5, lines.m_lines[size_t(i)]);
            s->m_nLowerBarlineEnd = uint8_t(lines.m_nBarlineFrom);
            s->m_nUpperBarlineEnd = uint8_t(lines.m_nBarlineTo);
        }
        if (clefChosen && newClef.GetCode() != s->m_clef.GetCode()) {
            s->m_clef = newClef;
            // Every voice of every staff made from it starts with the clef.
            for (int y = 0; y < score->GetSystemCount(); ++y) {
                const CSystem* system = score->GetSystem(y);
                for (int st = 0; st < system->GetStaffCount(); ++st) {
                    const CStaff* staff = system->GetStaff(st);
                    if (staff->GetTemplateIndex() != n)
                        continue;
                    for (int v = 0; v < staff->GetVoiceCount(); ++v) {
                        ScoreAddress at{y, st, v, 0};
                        score->SetSignaturesAt(at, newClef.GetCode(), Score::NoKeyChange, Score::NoMeterChange);
                    }
                }
            }
        }
    }
    t.MeasureNames();
    score->LayoutPages(true);
    for (CSystem* system : score->GetSystems())
        system->Format();
    score->CloseUndoStep(IDS_EDIT_TEMPLATE);
    score->SetModifiedFlag(true);
    Refresh();
}

void CLayoutView::OnBracketsBarlines()
{
    Score* score = GetScore();
    int f = -1, l = -1;
    if (!score || !GetSelectedRange(f, l))
        return;
    CTemplateSystem& t = score->GetTemplate();
    int across = -1, through = 0;
    for (int n = f; n <= l; ++n) {
        const int bit = t.GetTemplate(n)->m_nBarlineMode & CStaveTemplate::BarlineAcross ? 1 : 0;
        across = n == f ? bit : across == bit ? across : -1;
    }
    for (int n = f; n < l; ++n) {
        const int bit = t.GetTemplate(n)->m_nBarlineMode & CStaveTemplate::BarlineThrough ? 1 : 0;
        through = n == f ? bit : through == bit ? through : -1;
    }
    CBracketsBarlinesDialog dlg(window());
    if (across >= 0 && through >= 0)
        dlg.m_nBarlines = through ? (across ? 1 : 2) : (across ? 0 : -1);
    dlg.m_nBracket = t.GetJoinKind(f, l);
    if (dlg.DoModal() == IDOK) {
        score->AddAction(std::make_unique<CTemplateSystemSnapshotAction>(*score));
        const int choice = dlg.m_nBarlines;
        if (choice >= 0) {
            for (int n = f; n <= l; ++n) {
                uint8_t& mode = t.GetTemplate(n)->m_nBarlineMode;
                mode = uint8_t(choice < 2 ? (mode | CStaveTemplate::BarlineAcross)
                                          : (mode & ~CStaveTemplate::BarlineAcross));
                if (n < l)
                    mode = uint8_t(choice > 0 ? (mode | CStaveTemplate::BarlineThrough)
                                              : (mode & ~CStaveTemplate::BarlineThrough));
            }
        }
        if (dlg.m_nBracket >= 0)
            t.SetJoin(f, l, dlg.m_nBracket);
        score->CloseUndoStep(IDS_BRACKETS_BARLINES);
        score->SetModifiedFlag(true);
        score->UpdateAllViews(nullptr);
    }
    for (CSystem* system : score->GetSystems())
        system->PlaceStaves();
    Refresh();
}
