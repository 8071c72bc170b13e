#include "views/score/ScoreInfo.h"

#include "document/Score.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/RichTextStreaming.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/templates/StaveTemplate.h"
#include "model/templates/TemplateSystem.h"
#include "platform/StringTable.h"
#include "platform/richedit/RichEditCtrl.h"
#include "resources/StringIds.h"

#include <QTextCursor>

#include <algorithm>

ScoreInfoCounts CountScoreInfo(const Score& score)
{
    ScoreInfoCounts c;
    c.pages = score.GetPageCount();
    const int templates = score.GetTemplateSystem().GetCount();
    c.low.assign(size_t(templates), 0xFFFF);
    c.high.assign(size_t(templates), 0);
    c.systems = score.GetSystemCount();
    for (const CSystem* system : score.GetSystems()) {
        c.staves += system->GetStaffCount();
        for (int s = 0; s < system->GetStaffCount(); ++s) {
            const CStaff* staff = system->GetStaff(s);
            const int t = staff->GetTemplateIndex();
            const bool known = t >= 0 && t < templates;
            const int transposition = known ? staff->GetTemplate().m_nTransposition : 0;
            c.voices += staff->GetVoiceCount();
            for (int v = 0; v < staff->GetVoiceCount(); ++v) {
                const CVoice* voice = staff->GetVoice(v);
                for (int i = 0; i < voice->GetCount(); ++i) {
                    const CVoiceItem* item = voice->GetAt(i);
                    const int type = item->GetType();
                    if (type == CVoiceItem::typeBarline)
                        ++c.barlines;
                    if (type != CVoiceItem::typeRest && type != CVoiceItem::typeChord)
                        continue;
                    if (const auto* timed = dynamic_cast<const CDurationItem*>(item))
                        if (const CGraphicObjectList* list = timed->GetGraphics())
                            c.graphics += list->GetCount();
                    if (type == CVoiceItem::typeRest) {
                        ++c.rests;
                        continue;
                    }
                    const auto* chord = static_cast<const CChord*>(item);
                    ++c.chords;
                    c.heads += chord->GetHeadCount();
                    if (!known)
                        continue;
                    for (int h = 0; h < chord->GetHeadCount(); ++h) {
                        const int pitch = std::clamp(chord->GetSoundingPitch(h, transposition), 0, 0xFFFE);
                        c.low[size_t(t)] = uint16_t(std::min<int>(c.low[size_t(t)], pitch));
                        c.high[size_t(t)] = uint16_t(std::max<int>(c.high[size_t(t)], pitch));
                    }
                }
            }
        }
    }
    for (uint16_t& low : c.low)
        if (low == 0xFFFF)
            low = 0;
    return c;
}

std::string ScoreStatisticsRtf(const ScoreInfoCounts& c)
{
    CRichEditCtrl control;
    control.Clear();
    CRichParaFormat para;
    para.tabs = std::vector<RichTabStop>{{2160, RichTabKind::Left}, {4320, RichTabKind::Left}};
    control.SetParaFormat(para);
    const int numbers[9] = {c.pages, c.systems, c.staves, c.voices, c.rests, c.chords, c.heads, c.barlines, c.graphics};
    for (int i = 0; i < 9; ++i) {
        CRichCharFormat label;
        label.faceName = "Arial";
        label.sizeTwips = 200;
        label.bold = true;
        control.SetSelectionCharFormat(label);
        control.ReplaceSel(QString::fromStdString(LoadString(IDS_STATISTICS_FIRST + unsigned(i))) + "\t");
        CRichCharFormat number = label;
        number.bold = false;
        control.SetSelectionCharFormat(number);
        control.ReplaceSel(QString::number(numbers[i]) + "\r\n");
    }
    return RichEditGetRtf(control);
}
