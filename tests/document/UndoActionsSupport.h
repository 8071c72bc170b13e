#pragma once
// Shared by the undo action tests: a generated score of several systems,
// staves and voices with notes, rests and signatures, score views that keep
// a selection, and helpers to compare the score's bytes.
#include "document/Score.h"
#include "document/actions/UndoActions.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "platform/archive/Archive.h"
#include "shell/core/MainApp.h"
#include "tests/document/ScoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A score view: it keeps a selection and counts what the document asks of
// it.
class SelectionView : public CDocumentView, public CScoreSelectionView {
public:
    void OnUpdate(CDocumentView*, int hintCode, uint32_t) override
    {
        if (hintCode == 0)
            ++fullRepaints;
        else
            ++hints;
    }
    CSelection& GetViewSelection() override { return selection; }
    void InvalidateWithErase() override { ++invalidations; }

    CSelection selection;
    int fullRepaints = 0;
    int hints = 0;
    int invalidations = 0;
};

// A view of another kind (the template-system view): no selection of the
// score.
class OtherView : public CDocumentView {
public:
    void OnUpdate(CDocumentView*, int, uint32_t) override {}
    CSelection own;
};

inline std::vector<uint8_t> VoiceBytes(const CVoice& voice, int first = 0, int end = -1)
{
    CArchive ar = CArchive::ForWriting();
    voice.WriteElements(ar, first, end);
    return ar.TakeData();
}

// Fills the voice with a clef, a key, 4/4 and count notes and rests.
inline void FillVoice(CVoice& voice, int count, int seed)
{
    voice.DeleteElements();
    voice.InsertElement(new CClef());
    voice.InsertElement(new CKeySig(uint8_t(CKey::CMajor + seed % 3)));
    voice.InsertElement(new CTimeSig());
    for (int i = 0; i < count; ++i) {
        if ((i + seed) % 4 == 3)
            voice.InsertElement(new CRest(CDurationItem::Quarter, 0));
        else
            voice.InsertElement(new CChord(CDurationItem::Quarter, 0, (i * 3 + seed) % 9 - 4, 0));
    }
}

// The join itself, as the structural edit makes it: system n's voices
// appended to system n - 1's, system n deleted.
inline void JoinByHand(Score& score, int n)
{
    CSystem* above = score.GetSystems()[size_t(n - 1)];
    std::unique_ptr<CSystem> below(score.RemoveSystemAt(n));
    for (int s = 0; s < above->GetStaffCount() && s < below->GetStaffCount(); ++s)
        for (int v = 0; v < above->GetStaff(s)->GetVoiceCount() && v < below->GetStaff(s)->GetVoiceCount(); ++v)
            above->GetStaff(s)->GetVoice(v)->Append(*below->GetStaff(s)->GetVoice(v));
    above->Format();
}

// Equal byte blocks; else where they first differ.
inline ::testing::AssertionResult SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                         << i;
}

class UndoScoreFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        GetMainApp().m_bAutoBackup = false;
        BuildScore(systems, staves);
        score.AddView(view1);
        score.AddView(other);
        score.AddView(view2);
    }
    void TearDown() override
    {
        score.RemoveView(view1);
        score.RemoveView(other);
        score.RemoveView(view2);
        GetMainApp().m_bAutoBackup = true;
    }

    void BuildScore(int systemCount, int staffCount)
    {
        for (int i = 0; i < systemCount; ++i) {
            CSystem* system = MakeSystem(score, staffCount);
            for (int s = 0; s < system->GetStaffCount(); ++s) {
                CStaff* staff = system->GetStaff(s);
                if (s == 0)
                    staff->AddVoice(1, false);
                for (int v = 0; v < staff->GetVoiceCount(); ++v)
                    FillVoice(*staff->GetVoice(v), 6 + (i + s + v) % 3, i * 7 + s * 3 + v);
            }
            score.InsertSystemAt(i, system);
            system->Format();
        }
        score.LayoutPages(true);
    }

    CVoice* Voice(int system, int staff = 0, int voice = 0) const
    {
        return score.GetSystems()[size_t(system)]->GetStaff(staff)->GetVoice(voice);
    }
    CStaff* Staff(int system, int staff = 0) const { return score.GetSystems()[size_t(system)]->GetStaff(staff); }
    std::vector<uint8_t> Bytes() { return ScoreBytes(score); }

    // One command: the action run and recorded, the step closed.
    bool Run(std::unique_ptr<CUndoAction> action)
    {
        const bool done = score.DoAction(std::move(action));
        score.CloseUndoStepText("test");
        return done;
    }

    int systems = 4;
    int staves = 2;
    ScopedScoreFolder folder;
    Score score;
    SelectionView view1;
    OtherView other;
    SelectionView view2;
    ScoreAddress cursor;
};
