// Extras/Part extraction: the ticked voices of a score in a new score. The
// score is copied through an in-memory score file into a new document,
// which then keeps only the chosen voices; the score itself is unchanged.
#include "shell/startup/ProgramApp.h"

#include "dialogs/parts/PartExtractionDialog.h"
#include "document/Score.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/layout/WaitCursor.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringIds.h"
#include "shell/files/DocTemplate.h"

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

namespace {

// Per template, the most voices any of its staves has in any system.
std::vector<uint16_t> LargestVoiceCounts(const Score& score)
{
    std::vector<uint16_t> counts(size_t(score.GetTemplateSystem().GetCount()), 0);
    for (const CSystem* system : score.GetSystems())
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            const CStaff* staff = system->GetStaff(s);
            const size_t t = size_t(staff->GetTemplateIndex());
            if (t < counts.size())
                counts[t] = uint16_t(std::max<int>(counts[t], staff->GetVoiceCount()));
        }
    return counts;
}

}  // namespace

Score* CProgramApp::ExtractParts(Score& score)
{
    CPartExtractionDialog dialog;
    const CTemplateSystem& templates = score.GetTemplateSystem();
    for (int t = 0; t < templates.GetCount(); ++t)
        dialog.m_templateNames.push_back(templates.GetTemplate(t)->m_strDescription);
    dialog.m_maxVoices = LargestVoiceCounts(score);
    if (dialog.DoModal() != IDOK || !m_pScoreTemplate)
        return nullptr;

    CWaitCursor wait;
    std::vector<uint8_t> copy;
    try {
        CArchive ar = CArchive::ForWriting();
        score.Serialize(ar);
        copy = ar.TakeData();
    } catch (const std::exception& e) {
        ShowMessageBox(std::string("The score could not be copied.\n") + e.what(), MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    Score* extract = m_pScoreTemplate->OpenDocumentFile(nullptr);
    if (!extract)
        return nullptr;
    try {
        if (copy.empty())
            throw std::runtime_error("empty copy");
        extract->DeleteContents();
        CArchive ar = CArchive::ForReading(std::move(copy));
        extract->Serialize(ar);
    } catch (const std::exception&) {
        // Not an empty score that looks like an extract: the new window goes.
        ShowMessageBox(IDS_INVALID_FORMAT, MB_OK | MB_ICONSTOP);
        m_pScoreTemplate->CloseDocument(extract);
        return nullptr;
    }
    extract->KeepVoices(dialog.m_chosen);
    extract->SetModifiedFlag(true);
    extract->UpdateAllViews(nullptr);
    return extract;
}
