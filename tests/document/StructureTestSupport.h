#pragma once
// Scores for the structural edit tests: systems of bars of quarter notes on
// one or more staves, and the undo commands as a user gives them.
#include "ScoreTestSupport.h"

#include "model/containers/Voice.h"
#include "model/selection/Selection.h"
#include "model/signs/Barline.h"
#include "model/elements/Chord.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"

#include <functional>
#include <string>
#include <vector>

// Fills a voice with bars of four quarter notes, each bar closed by a
// barline; the voice already holds its leading signatures.
inline void AddBars(CVoice& voice, int bars, int step = 0)
{
    for (int b = 0; b < bars; ++b) {
        for (int q = 0; q < 4; ++q)
            voice.InsertElement(new CChord(CDurationItem::Quarter, 0, step + q, 0));
        voice.InsertElement(new CBarline);
    }
}

class StructureScore {
public:
    // systems systems, each with staves staves (templates 0 ... staves - 1)
    // of one voice with clef, 4/4 and bars bars.
    StructureScore(int systems, int staves, int bars)
        : StructureScore(systems, staves, [bars](CVoice& voice, int n, int s) { AddBars(voice, bars, n + s); })
    {
    }
    // The same with the music that fill puts into the voice of staff s of
    // system n.
    StructureScore(int systems, int staves, const std::function<void(CVoice&, int, int)>& fill)
    {
        score.DeleteSystems();
        for (int n = 0; n < systems; ++n) {
            CSystem* system = MakeSystem(score, staves);
            for (int s = 0; s < staves; ++s) {
                CVoice& voice = *system->GetStaff(s)->GetVoice(0);
                if (n == 0)
                    voice.InsertElement(new CTimeSig(Score::NewScoreMeter));
                fill(voice, n, s);
            }
            score.InsertSystemAt(n, system);
            system->PlaceStaves();
            system->Format();
        }
        score.LayoutPages(false);
    }

    CVoice& Voice(int n, int s = 0, int v = 0) { return *score.GetVoice(n, s, v); }
    // Reformats whatever the edits left pending, so that bytes compare.
    std::vector<uint8_t> Bytes()
    {
        score.SetActiveSystem(-1, 0);
        return ScoreBytes(score);
    }
    bool Undo()
    {
        ScoreAddress cursor;
        return score.Undo(cursor);
    }
    bool Redo()
    {
        ScoreAddress cursor;
        return score.Redo(cursor);
    }
    std::string UndoName() const
    {
        std::string name;
        score.GetUndoName(name);
        return name;
    }

    ScopedScoreFolder folder;
    Score score;
};

inline CSelection MakeSelection(const ScoreAddress& anchor, const ScoreAddress& end, bool block = false)
{
    CSelection selection;
    selection.SetAnchor(anchor);
    selection.SetEnd(end);
    selection.SetBlock(block);
    return selection;
}
