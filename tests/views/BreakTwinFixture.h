#pragma once
// Two score views over two scores of one model: the fixture's own, where a
// system that note entry makes run past the printable width breaks by
// itself, and a twin where that break is off. The same edits go to both;
// the checks tell whether the break kept the music, kept it on the paper
// and kept the bar numbers running on.
#include "tests/views/NoteEntryFixture.h"
#include "tests/views/SoundingMusic.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <memory>
#include <string>

class BreakTwinTest : public NoteEntryTest {
protected:
    void SetUp() override
    {
        NoteEntryTest::SetUp();
        plain = std::make_unique<Score>();
        ASSERT_TRUE(plain->OnNewDocument());
        plain->SetBreaksGrownSystems(false);
        plainView = new ScoreView(top.get());
        plainView->setGeometry(QRect(0, 600, 800, 200));
        plain->AddView(*plainView);
        plainView->OnInitialUpdate();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        delete plainView;
        plainView = nullptr;
        plain.reset();
        NoteEntryTest::TearDown();
    }

    Score& ScoreOf(ScoreView* v) { return v == view ? *score : *plain; }

    // A new score of the model in both (an empty name: the new score),
    // the cursor at the end of the first voice.
    void OpenModel(const std::string& model)
    {
        for (ScoreView* v : {view, plainView}) {
            Score& s = ScoreOf(v);
            if (model.empty())
                ASSERT_TRUE(s.OnNewDocument());
            else
                ASSERT_TRUE(s.OnOpenDocument(std::string(MELVORA_PROGRAM_DIR) + "/Models/" + model));
            s.ClearUndo();
            v->OnInitialUpdate();
            ScoreAddress end{0, 0, 0, 0};
            if (s.GetSystemCount() > 0)
                s.MoveInVoice(end, 1, 2);
            v->GetSelection().SetEnd(end);
            v->GetSelection().CollapseToEnd();
            v->GetPrevSelection() = v->GetSelection();
        }
        RunIdleOfBoth();
    }

    void RunIdleOfBoth()
    {
        for (Score* s : {score.get(), plain.get()})
            for (int i = 0; i < 1000 && s->OnIdle(); ++i) {
            }
    }

    // Keys as the keyboard sends them, to one view.
    static void KeyTo(ScoreView* v, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(v, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(v, &release);
    }
    static void TypeTo(ScoreView* v, const std::string& text)
    {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            KeyTo(v, QtKeyOf(c), upper ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
        }
    }
    // The same keys to both views.
    void TypeBoth(const std::string& text)
    {
        TypeTo(view, text);
        TypeTo(plainView, text);
        RunIdleOfBoth();
    }
    void KeyBoth(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        KeyTo(view, key, modifiers);
        KeyTo(plainView, key, modifiers);
        RunIdleOfBoth();
    }

    // The place before the k-th note or rest of the voice (by stave
    // template), counted over the systems; k at or past the count: behind
    // the last one, where the voice goes on.
    static ScoreAddress PlaceOf(const Score& s, int stave, int voice, int k)
    {
        ScoreAddress last{0, 0, 0, 0};
        bool found = false;
        int seen = 0;
        for (int n = 0; n < s.GetSystemCount(); ++n) {
            const CSystem* system = s.GetSystem(n);
            for (int st = 0; st < system->GetStaffCount(); ++st) {
                if (system->GetStaff(st)->GetTemplateIndex() != stave)
                    continue;
                const CVoice* v = system->GetStaff(st)->GetVoice(voice);
                if (!v)
                    continue;
                if (!found) {
                    int i = 0;
                    while (i < v->GetCount() && !v->GetAt(i)->HasDuration())
                        ++i;
                    last = {n, st, voice, i};
                    found = true;
                }
                for (int i = 0; i < v->GetCount(); ++i) {
                    if (!v->GetAt(i)->HasDuration())
                        continue;
                    if (seen++ == k)
                        return {n, st, voice, i};
                    last = {n, st, voice, i + 1};
                }
            }
        }
        return last;
    }
    static int NotesOf(const Score& s, int stave, int voice)
    {
        int count = 0;
        for (int n = 0; n < s.GetSystemCount(); ++n) {
            const CSystem* system = s.GetSystem(n);
            for (int st = 0; st < system->GetStaffCount(); ++st)
                if (system->GetStaff(st)->GetTemplateIndex() == stave)
                    if (const CVoice* v = system->GetStaff(st)->GetVoice(voice))
                        for (const CVoiceItem* e : v->GetElements())
                            count += e->HasDuration() ? 1 : 0;
        }
        return count;
    }
    // The cursor (or, with anchorK >= 0, a marked range from there) at the
    // same music in one view.
    void PlaceIn(ScoreView* v, int stave, int voice, int k, int anchorK = -1)
    {
        Score& s = ScoreOf(v);
        v->GetPrevSelection() = v->GetSelection();
        const ScoreAddress end = PlaceOf(s, stave, voice, k);
        v->GetSelection().SetEnd(end);
        v->GetSelection().SetAnchor(anchorK >= 0 ? PlaceOf(s, stave, voice, anchorK) : end);
        if (CStaff* staff = s.GetSystem(end.system) ? s.GetSystem(end.system)->GetStaff(end.staff) : nullptr)
            staff->SetCurrentVoice(end.voice);
        v->UpdateSelectionDisplay();
    }
    // Notes from ... to - 1 of the voice marked, the moving end behind the
    // last of them; with from = to the cursor alone, there.
    void MarkIn(ScoreView* v, int stave, int voice, int from, int to)
    {
        Score& s = ScoreOf(v);
        v->GetPrevSelection() = v->GetSelection();
        ScoreAddress end = PlaceOf(s, stave, voice, to - 1);
        ++end.element;
        v->GetSelection().SetEnd(end);
        v->GetSelection().SetAnchor(from == to ? end : PlaceOf(s, stave, voice, from));
        if (CStaff* staff = s.GetSystem(end.system) ? s.GetSystem(end.system)->GetStaff(end.staff) : nullptr)
            staff->SetCurrentVoice(end.voice);
        v->UpdateSelectionDisplay();
    }
    void PlaceBoth(int stave, int voice, int k, int anchorK = -1)
    {
        PlaceIn(view, stave, voice, k, anchorK);
        PlaceIn(plainView, stave, voice, k, anchorK);
    }
    // A second voice below the first in the staff of the stave template,
    // in every system of both scores.
    void AddVoiceBoth(int stave)
    {
        for (Score* s : {score.get(), plain.get()}) {
            for (int n = 0; n < s->GetSystemCount(); ++n) {
                CSystem* system = s->GetSystem(n);
                for (int st = 0; st < system->GetStaffCount(); ++st)
                    if (system->GetStaff(st)->GetTemplateIndex() == stave)
                        system->GetStaff(st)->AddVoice(-1, true);
                system->Format();
            }
            s->LayoutPages(false);
            s->ClearUndo();
        }
    }

    int Width(const Score& s, int n) const
    {
        return PageLayout::GetPrintableWidth(s) - s.GetSystem(n)->GetIndent();
    }

    // The systems of the score with the break that end past the printable
    // width although a split at the first bar end all their voices share
    // would leave their first part within it (tried on a copy in the
    // system's place, laid out as the system would be).
    std::string WidthFault()
    {
        std::string fault;
        for (int n = 0; n < score->GetSystemCount(); ++n) {
            const CSystem* system = score->GetSystem(n);
            const int width = Width(*score, n);
            if (system->GetMusicEnd() <= width || system->GetCommonBarEnds().empty())
                continue;
            const CSystem::CommonBarEnd first = system->GetCommonBarEnds().front();
            CSystem* whole = score->RemoveSystemAt(n);
            CSystem* trial = whole->Clone();
            score->InsertSystemAt(n, trial);
            trial->PlaceStaves();
            ScoreAddress at{n, first.staff, first.voice, first.element};
            int end = 0;
            if (score->SplitSystem(at, false)) {
                trial->Format();
                end = trial->GetMusicEnd();
                delete score->RemoveSystemAt(n + 1);
            }
            delete score->RemoveSystemAt(n);
            score->InsertSystemAt(n, whole);
            if (end > 0 && end <= width)
                fault += " system " + std::to_string(n) + " ends at " + std::to_string(system->GetMusicEnd()) +
                         " of " + std::to_string(width) + " though its first bar alone ends at " +
                         std::to_string(end) + ";";
        }
        return fault;
    }

    // What differs between the two scores' music, or the break's faults.
    std::string Faults()
    {
        std::string faults = WidthFault();
        const std::string music = sounding::MusicText(*score), plainMusic = sounding::MusicText(*plain);
        if (music != plainMusic)
            faults += "\nmusic with the break:\n" + music + "without:\n" + plainMusic;
        const std::string midi = sounding::MidiText(*score), plainMidi = sounding::MidiText(*plain);
        if (midi != plainMidi)
            faults += "\nthe MIDI export differs";
        const std::string bars = sounding::BarNumberFault(*score);
        if (!bars.empty())
            faults += "\nbar numbers:" + bars;
        return faults;
    }

    std::unique_ptr<Score> plain;
    ScoreView* plainView = nullptr;
};
