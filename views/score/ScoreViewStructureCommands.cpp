// The structure commands that open a dialog (insert voice, insert staves,
// the score's wrap-around, lyrics in a window, fixed barlines, multi-bar
// rests), marking all or the whole system, and the view switches (page
// layout, crosshair, lyrics direct editing) with the mouse wheel.
#include "views/score/ScoreView.h"

#include "dialogs/format/InsertStavesDialog.h"
#include "dialogs/format/InsertVoiceDialog.h"
#include "dialogs/format/WrapAroundDialog.h"
#include "dialogs/score/LyricTextDialog.h"
#include "dialogs/signs/FixedBarlinesDialog.h"
#include "dialogs/signs/MultiRestDialog.h"
#include "document/PageLayout.h"
#include "document/actions/SnapshotActions.h"
#include "document/actions/SystemActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Rest.h"
#include "model/signs/Barline.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/StringTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"
#include "views/PaneHost.h"

#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr const char* General = "General";

ScoreView::TemplateViewHook g_templateViewHook;

std::string Formatted(unsigned id, int number)
{
    const std::string format = LoadString(id);
    const size_t at = format.find("%d");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

bool IsBarline(const CVoice& voice, int index)
{
    const CVoiceItem* item = voice.GetAt(index);
    return item && item->GetType() == CVoiceItem::typeBarline;
}

}  // namespace

ScoreView::TemplateViewHook ScoreView::SetTemplateViewHook(TemplateViewHook hook)
{
    TemplateViewHook old = std::move(g_templateViewHook);
    g_templateViewHook = std::move(hook);
    return old;
}

bool ScoreView::OnStructureDialogCommand(unsigned id)
{
    Score* score = GetScore();
    if (!score)
        return false;
    switch (id) {
    case ID_VIEW_TEMPLATE_SYSTEM: OnTemplateSystem(); return true;
    case ID_INSERT_VOICE: OnInsertVoice(); return true;
    case ID_INSERT_STAVE: OnInsertStave(); return true;
    case ID_WRAP_AROUND: OnWrapAround(); return true;
    case ID_LYRICS_WINDOW: OnLyricsInWindow(); return true;
    case ID_FIXED_BARLINE: OnFixedBarline(); return true;
    case ID_MULTI_REST: OnMultiRest(); return true;
    case ID_MARK_ALL: OnMarkAll(); return true;
    case ID_MARK_SYSTEM: OnMarkSystem(); return true;
    default: return OnViewSwitchCommand(id);
    }
}

bool ScoreView::GetStructureDialogState(unsigned id, bool& enabled, int& check) const
{
    const Score* score = GetScore();
    const bool systems = score && score->GetSystemCount() > 0;
    check = 0;
    switch (id) {
    case ID_VIEW_TEMPLATE_SYSTEM:
        enabled = score && !m_bLyricsEditing && g_templateViewHook != nullptr;
        return true;
    case ID_INSERT_VOICE:
    case ID_INSERT_STAVE:
    case ID_WRAP_AROUND:
    case ID_LYRICS_WINDOW:
    case ID_MULTI_REST:
    case ID_MARK_ALL: enabled = systems; return true;
    case ID_FIXED_BARLINE: enabled = systems && !Facts().duration; return true;
    case ID_MARK_SYSTEM: enabled = systems && m_selection.GetKind(*score) != 5; return true;
    case ID_PAGE_LAYOUT:
        enabled = score != nullptr;
        check = IsPageLayout() ? 1 : 0;
        return true;
    case ID_CROSSHAIR:
        enabled = score != nullptr;
        check = m_bCrosshair ? 1 : 0;
        return true;
    case ID_LYRICS_DIRECT:
        enabled = score != nullptr;
        check = m_bLyricsEditing ? 1 : 0;
        return true;
    default: return false;
    }
}

bool ScoreView::OnViewSwitchCommand(unsigned id)
{
    Score* score = GetScore();
    if (!score)
        return false;
    switch (id) {
    case ID_PAGE_LAYOUT: {
        // The music moves on the screen: the caret goes with its element.
        UpdateCaret(false);
        m_bPageLayout = m_bPageLayout ? 0 : 1;
        GetMainApp().m_nPageView = m_bPageLayout;
        PageLayout::ArrangeView facts{IsPageLayout(), GetClientSizeDoc().cx};
        PageLayout::ArrangePages(*score, &facts);
        Invalidate(true);
        UpdateCaret(true);
        return true;
    }
    case ID_CROSSHAIR: {
        if (m_bCrosshair) {
            DrawCrosshair(nullptr, true);
            m_bCrosshair = 0;
        } else {
            const CRect client = GetClientRect();
            m_nCrosshairX = client.Width() / 2;
            m_nCrosshairY = client.Height() / 2;
            m_bCrosshair = 1;
            DrawCrosshair(nullptr, true);
        }
        return true;
    }
    case ID_LYRICS_DIRECT: {
        UpdateCaret(false);
        // The marking goes while lyrics are edited and comes back after:
        // inverted while the flag lets it.
        if (!m_bLyricsEditing)
            InvertSelection();
        m_bLyricsEditing = m_bLyricsEditing ? 0 : 1;
        m_lyricsAddress = m_selection.GetEnd();
        m_nLyricsVerse = 0;
        m_nLyricsPosition = 0;
        UpdateCursorShape();
        if (!m_bLyricsEditing)
            InvertSelection();
        UpdateCaret(true);
        return true;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------- template system

void ScoreView::OnTemplateSystem()
{
    Score* score = GetScore();
    if (!score || m_bLyricsEditing || !g_templateViewHook)
        return;
    score->CountTemplateUse();
    g_templateViewHook(*this, m_selection);
}

void ScoreView::TakeSelection(const CSelection& selection)
{
    Score* score = GetScore();
    if (!score)
        return;
    m_bInitialPending = 0;
    UpdateCaret(false);
    m_selection = selection;
    score->ClampCursor(m_selection.GetAnchor());
    score->ClampCursor(m_selection.GetEnd());
    m_prevSelection = m_selection;
    // The view came up showing its own first place: the cursor handed over
    // is brought into sight and the status bar tells where it is.
    ScrollCursorIntoView();
    Invalidate(true);
    UpdateCaret(true);
    ShowCursorInfo();
}

// ---------------------------------------------------------------- insert voice

void ScoreView::OnInsertVoice()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    ScoreAddress end = m_selection.GetEnd();
    score->ClampCursor(end);
    CSystem* system = score->GetSystem(end.system);
    CStaff* staff = system ? system->GetStaff(end.staff) : nullptr;
    if (!staff)
        return;
    CInsertVoiceDialog dlg(window());
    dlg.m_nVoiceCount = std::min(staff->GetVoiceCount(), int(CInsertVoiceDialog::MaxVoices));
    for (int v = 0; v < dlg.m_nVoiceCount; ++v)
        dlg.m_directions[size_t(v)] = int8_t(staff->GetVoice(v)->GetStemMode());
    dlg.m_nActiveVoice = std::clamp(staff->GetCurrentVoice(), 0, std::max(0, dlg.m_nVoiceCount - 1));
    if (dlg.DoModal() != IDOK)
        return;
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    auto action = std::make_unique<CReplaceSystemAction>(*score, end.system, m_selection);
    for (int i = 0; i < dlg.m_nNewVoiceCount; ++i)
        staff->AddVoice(dlg.m_newVoicePositions[size_t(i)], true);
    const int count = std::min(staff->GetVoiceCount(), dlg.m_nVoiceCount);
    for (int v = 0; v < count; ++v)
        staff->GetVoice(v)->SetStemMode(dlg.m_directions[size_t(v)]);
    if (dlg.m_nActiveVoice >= 0 && dlg.m_nActiveVoice < staff->GetVoiceCount())
        staff->SetCurrentVoice(dlg.m_nActiveVoice);
    m_selection.GetAnchor().element = 0;
    m_selection.GetEnd().element = 0;
    m_selection.CollapseToEnd();
    m_selection.SetBlock(false);
    m_prevSelection = m_selection;
    action->m_after = CSelectionRecord::From(m_selection);
    score->AddAction(std::move(action));
    score->CloseUndoStepText("Insert voice");
    system->Format();
    score->LayoutPages(false);
    Invalidate(true);
    UpdateCaret(true);
}

// ---------------------------------------------------------------- insert staves

void ScoreView::OnInsertStave()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    ScoreAddress end = m_selection.GetEnd();
    score->ClampCursor(end);
    const CTemplateSystem& templates = score->GetTemplate();
    const int count = templates.GetCount();
    std::vector<uint8_t> present(size_t(count), 0);
    if (const CSystem* system = score->GetSystem(end.system))
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            const int t = system->GetStaff(s)->GetTemplateIndex();
            if (t >= 0 && t < count)
                present[size_t(t)] = 1;
        }
    CInsertStavesDialog dlg(window());
    for (int t = 0; t < count; ++t)
        dlg.m_names.push_back(templates.GetTemplate(t)->m_strDescription);
    dlg.m_chosen = present;
    dlg.SetTemplateSystemAvailable(g_templateViewHook != nullptr && !m_bLyricsEditing);
    const int answer = dlg.DoModal();
    if (answer == IDTEMPLATESYSTEM) {
        OnTemplateSystem();
        return;
    }
    if (answer != IDOK)
        return;
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    m_selection.GetAnchor().element = 0;
    m_selection.GetEnd().element = 0;
    const int first = dlg.m_bAllSystems ? 0 : end.system;
    const int last = dlg.m_bAllSystems ? score->GetSystemCount() - 1 : end.system;
    CSystem* handled = nullptr;
    for (int n = first; n <= last; ++n) {
        CSystem* system = score->GetSystem(n);
        if (!system)
            continue;
        // Each system has its own staves: what it lacks is what it gets.
        std::vector<uint8_t> has(size_t(count), 0);
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            const int t = system->GetStaff(s)->GetTemplateIndex();
            if (t >= 0 && t < count)
                has[size_t(t)] = 1;
        }
        auto action = std::make_unique<CReplaceSystemAction>(*score, n, m_selection);
        bool inserted = false;
        for (int t = 0; t < count && t < int(dlg.m_chosen.size()); ++t)
            if (dlg.m_chosen[size_t(t)] && !has[size_t(t)] && system->InsertStaff(t, true))
                inserted = true;
        if (inserted) {
            action->m_after = CSelectionRecord::From(m_selection);
            score->AddAction(std::move(action));
        }
        handled = system;
    }
    score->CloseUndoStep(IDS_INSERT_STAVE);
    if (handled)
        handled->Format();
    score->ClampCursor(m_selection.GetAnchor());
    score->ClampCursor(m_selection.GetEnd());
    m_prevSelection = m_selection;
    score->LayoutPages(false);
    Invalidate(true);
    UpdateCaret(true);
}

// ---------------------------------------------------------------- wrap around

void ScoreView::OnWrapAround()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CWrapAroundDialog dlg(window());
    dlg.m_nArea = std::clamp(ReadSettingIntField(General, "ScorDiv", 0, 0, ','), 0, 2);
    dlg.m_nMode = std::clamp(ReadSettingIntField(General, "ScorDiv", 1, 0, ','), 0, 1);
    dlg.m_nBarsPerSystem = std::clamp(ReadSettingIntField(General, "ScorDiv", 2, 4, ','), 1, 50);
    if (dlg.DoModal() != IDOK)
        return;
    WriteSettingIntField(General, "ScorDiv", 0, dlg.m_nArea, ',');
    WriteSettingIntField(General, "ScorDiv", 1, dlg.m_nMode, ',');
    WriteSettingIntField(General, "ScorDiv", 2, dlg.m_nBarsPerSystem, ',');
    int first = 0;
    int last = score->GetSystemCount() - 1;
    if (dlg.m_nArea == 1)
        first = std::clamp(m_selection.GetEnd().system, 0, last);
    else if (dlg.m_nArea == 2) {
        first = std::clamp(m_selection.GetFirst().system, 0, last);
        last = std::clamp(m_selection.GetLast().system, first, last);
    }
    for (int j = first; j < last; ++j) {
        const CSystem* a = score->GetSystem(j);
        const CSystem* b = score->GetSystem(j + 1);
        bool same = a->GetStaffCount() == b->GetStaffCount();
        for (int s = 0; same && s < a->GetStaffCount(); ++s)
            same = a->GetStaff(s)->GetTemplateIndex() == b->GetStaff(s)->GetTemplateIndex() &&
                   a->GetStaff(s)->GetVoiceCount() == b->GetStaff(s)->GetVoiceCount();
        if (!same) {
            ShowMessageBox(Formatted(IDS_DIFFERENT_VOICES, j + 1), MB_OK | MB_ICONSTOP);
            return;
        }
    }
    for (int j = first; j <= last; ++j)
        if (!score->GetSystem(j)->HasEqualVoiceLengths()) {
            ShowMessageBox(Formatted(IDS_UNEVENLY_FILLED, j + 1), MB_OK | MB_ICONSTOP);
            return;
        }
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    auto action = std::make_unique<CDocumentSnapshotAction>(*score);
    // One format for the joined system, not one for each join.
    for (int j = last; j > first; --j) {
        ScoreAddress at{j, 0, 0, 0};
        score->JoinSystems(at, false);
    }
    score->GetSystem(first)->Format();
    if (dlg.m_nMode == 1)
        score->RunScoreWrapAroundUniform(first, dlg.m_nBarsPerSystem);
    else
        score->RunScoreWrapAround(first);
    m_selection.GetAnchor().element = 0;
    m_selection.GetEnd().element = 0;
    score->ClampCursor(m_selection.GetEnd());
    m_selection.CollapseToEnd();
    m_selection.SetBlock(false);
    m_prevSelection = m_selection;
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_SPLIT_UP_SCORE);
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    UpdateCaret(true);
    ShowCursorInfo();
}

// ---------------------------------------------------------------- lyrics in a window

void ScoreView::OnLyricsInWindow()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    ScoreAddress end = m_selection.GetEnd();
    score->ClampCursor(end);
    CVoice* voice = score->GetVoice(end);
    if (!voice)
        return;
    CLyricTextDialog dlg(window());
    voice->GetLyricsText(dlg.m_strText);
    if (dlg.DoModal() != IDOK)
        return;
    UpdateCaret(false);
    DropObjectStateOfViews(*score);
    CSelection here;
    here.SetAnchor(end);
    here.SetEnd(end);
    auto action = std::make_unique<CReplaceSystemsAction>(*score, here);
    voice->SetLyricsText(dlg.m_strText);
    score->AddAction(std::move(action));
    score->CloseUndoStep(IDS_REVISE_LYRICS);
    if (CSystem* system = score->GetSystem(end.system))
        system->Format();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    UpdateCaret(true);
}

// ---------------------------------------------------------------- fixed barline

void ScoreView::OnFixedBarline()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CFixedBarlinesDialog dlg(window());
    dlg.m_nReach = 0;
    dlg.m_bAllStaves = m_selection.GetAnchor() == m_selection.GetEnd() ? 0 : 1;
    if (dlg.DoModal() != IDOK)
        return;
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    const int kind = std::clamp(dlg.m_nBarline, 0, 5);
    const int extent = std::clamp(dlg.m_nReach, 0, 2);
    ScoreAddress end = m_selection.GetEnd();
    score->ClampCursor(end);
    const ScoreAddress endBefore = end;
    // A barline right before the place, or at it, gives way to the new one.
    auto insertAt = [&](ScoreAddress at) {
        const CVoice* voice = score->GetVoice(at);
        if (!voice)
            return at;
        if (at.element > 0 && IsBarline(*voice, at.element - 1)) {
            --at.element;
            score->RemoveElementAt(at);
        } else if (IsBarline(*voice, at.element)) {
            score->RemoveElementAt(at);
        }
        const ScoreAddress place = at;
        score->InsertElementAt(at, new CBarline(kind, extent));
        return place;
    };
    if (dlg.m_bAllStaves) {
        ScoreAddress anchor = m_selection.GetAnchor();
        score->ClampCursor(anchor);
        const CVoice* own = score->GetVoice(anchor);
        const CSystem* system = score->GetSystem(anchor.system);
        if (own && system) {
            const CDuration time = own->GetTimeAt(anchor.element);
            const CVoiceItem* item = own->GetAt(anchor.element);
            const int rank = item ? item->GetSortRank() : -1;
            for (int s = 0; s < system->GetStaffCount(); ++s) {
                const CStaff* staff = system->GetStaff(s);
                for (int v = 0; v < staff->GetVoiceCount(); ++v) {
                    const CVoice* voice = staff->GetVoice(v);
                    const int index = voice->FindIndexAtTime(time, rank);
                    if (!IsEqualDuration(voice->GetTimeAt(index), time))
                        continue;
                    const ScoreAddress place = insertAt(ScoreAddress{anchor.system, s, v, index});
                    if (anchor.system == end.system && s == end.staff && v == end.voice && endBefore == anchor)
                        end.element = place.element;
                }
            }
        }
    } else {
        end.element = insertAt(end).element;
    }
    score->CloseUndoStep(IDS_FIXED_BARLINE);
    if (CSystem* system = score->GetSystem(end.system))
        system->Format();
    score->ClampCursor(end);
    score->MoveInVoice(end, 1, 0);
    m_selection.SetEnd(end);
    m_selection.CollapseToEnd();
    m_selection.SetBlock(false);
    m_prevSelection = m_selection;
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    UpdateCaret(true);
}

// ---------------------------------------------------------------- multi-bar rest

void ScoreView::OnMultiRest()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    CMultiRestDialog dlg(window());
    dlg.m_nBars = std::clamp(ReadSettingIntField(General, "Rests", 0, 1, ','), 1, 100);
    dlg.m_nLook = std::clamp(ReadSettingIntField(General, "Rests", 1, 0, ','), 0, 1);
    dlg.m_nPlacement = std::clamp(ReadSettingIntField(General, "Rests", 2, 0, ','), 0, 2);
    if (dlg.DoModal() != IDOK)
        return;
    WriteSettingIntField(General, "Rests", 0, dlg.m_nBars, ',');
    WriteSettingIntField(General, "Rests", 1, dlg.m_nLook, ',');
    WriteSettingIntField(General, "Rests", 2, dlg.m_nPlacement, ',');
    UpdateCaret(false);
    InvertSelection();
    DropObjectStateOfViews(*score);
    auto* rest = new CRest(CDurationItem::Quarter, 0);
    rest->SetBarCount(std::clamp(dlg.m_nBars, 1, 100));
    rest->SetTraditionalForm(dlg.m_nLook == 0);
    static constexpr int placements[3] = {-1, 1, 0};
    rest->SetNumberPlacement(placements[std::clamp(dlg.m_nPlacement, 0, 2)]);
    ScoreAddress end = m_selection.GetEnd();
    score->ClampCursor(end);
    score->InsertElementAt(end, rest);
    m_selection.SetEnd(end);
    m_selection.CollapseToEnd();
    LayOutEntryBehind(*score, end.system, m_selection);
    end = m_selection.GetEnd();
    score->CloseUndoStep(IDS_MULTI_REST);
    m_selection.SetBlock(false);
    m_prevSelection = m_selection;
    if (CSystem* system = score->GetSystem(end.system))
        system->Format();
    score->LayoutPages(false);
    score->UpdateAllViews(nullptr);
    UpdateCaret(true);
}

// ---------------------------------------------------------------- marking

void ScoreView::OnMarkAll()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    UpdateCaret(false);
    m_prevSelection = m_selection;
    const int lastSystem = score->GetSystemCount() - 1;
    const CSystem* system = score->GetSystem(lastSystem);
    const int lastStaff = std::max(0, system->GetStaffCount() - 1);
    const CStaff* staff = system->GetStaff(lastStaff);
    const int lastVoice = staff ? std::max(0, staff->GetVoiceCount() - 1) : 0;
    const CVoice* voice = staff ? staff->GetVoice(lastVoice) : nullptr;
    m_selection.GetAnchor().Set(0, 0, 0, 0);
    m_selection.GetEnd().Set(lastSystem, lastStaff, lastVoice, voice ? voice->GetCount() : 0);
    UpdateSelectionDisplay();
    UpdateCaret(true);
}

void ScoreView::OnMarkSystem()
{
    Score* score = GetScore();
    if (!score || score->GetSystemCount() == 0)
        return;
    UpdateCaret(false);
    m_prevSelection = m_selection;
    m_selection.SetBlock(true);
    ScoreAddress& anchor = m_selection.GetAnchor();
    ScoreAddress& end = m_selection.GetEnd();
    if (const CSystem* system = score->GetSystem(anchor.system)) {
        if (system->GetStaffCount() >= 2) {
            anchor.staff = 0;
            end.staff = system->GetStaffCount() - 1;
        } else if (const CStaff* staff = system->GetStaff(0); staff && staff->GetVoiceCount() >= 2) {
            anchor.voice = 0;
            end.voice = staff->GetVoiceCount() - 1;
        }
    }
    UpdateSelectionDisplay();
    UpdateCaret(true);
}

// ---------------------------------------------------------------- wheel

void ScoreView::wheelEvent(QWheelEvent* event)
{
    // The Win32 delta: 120 a notch, finer wheels in parts of it.
    const int delta = event->angleDelta().y();
    event->accept();
    if (delta == 0)
        return;
    const CSize by(0, -10 * delta);
    if (CViewPaneHost* host = GetPaneHost())
        host->DoScrollBy(this, by, true);
    else
        OnScrollBy(by, true);
}
