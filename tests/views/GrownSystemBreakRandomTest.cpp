// Random edits in every model, each also made in a twin score without the
// automatic break of grown systems: notes, chords and rests in both staves
// of a grand staff and in second voices, lyrics, paste, deletions, typing
// before existing music, Undo and Redo in between. After every step the
// score with the break has no system past the printable width that a bar
// end of all its voices would let fit, sounds as the twin does (every
// voice's notes, and the MIDI export), and numbers its bars without a
// repeat; after Undo its bytes, caret and marked range are those of before
// the step, after Redo those of after it. The seeds make every run the
// same; a failure names the seed and the steps that led to it.
#include "tests/views/BreakTwinFixture.h"

#include "resources/CommandIds.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

namespace {

class GrownSystemBreakRandom : public BreakTwinTest {
protected:
    struct State {
        std::vector<uint8_t> bytes, plainBytes;
        CSelectionRecord selection, plainSelection;
    };
    State Now()
    {
        return {ScoreBytes(*score), ScoreBytes(*plain), CSelectionRecord::From(view->GetSelection()),
                CSelectionRecord::From(plainView->GetSelection())};
    }
    // A step kept by both histories: the states before and after it.
    struct Kept {
        State before, after;
    };

    // The application's entry state, which both views share: each view
    // starts its keys from the same one.
    struct Entry {
        int noteValue, accidental, octave;
        CEntryModifier modifier;
        bool chordMode;
    };
    static Entry TakeEntry()
    {
        const CMainApp& app = GetMainApp();
        return {app.m_nNoteValue, app.m_nAccidental, app.m_nOctave, app.m_modifier, app.m_bChordMode};
    }
    static void PutEntry(const Entry& e)
    {
        CMainApp& app = GetMainApp();
        app.m_nNoteValue = e.noteValue;
        app.m_nAccidental = e.accidental;
        app.m_nOctave = e.octave;
        app.m_modifier = e.modifier;
        app.m_bChordMode = e.chordMode;
    }

    // One action in both views, key by key; every step either history
    // closes is kept with its states.
    void InBoth(const std::function<void(ScoreView*)>& action)
    {
        const State before = Now();
        const int steps = score->GetUndoManager().GetCurrentIndex();
        const int plainSteps = plain->GetUndoManager().GetCurrentIndex();
        const int dropped = score->GetUndoManager().GetDroppedCount();
        const int plainDropped = plain->GetUndoManager().GetDroppedCount();
        const Entry entry = TakeEntry();
        action(view);
        const Entry after = TakeEntry();
        PutEntry(entry);
        action(plainView);
        PutEntry(after);
        RunIdleOfBoth();
        const int droppedNow = score->GetUndoManager().GetDroppedCount();
        const bool closed = score->GetUndoManager().GetCurrentIndex() > steps || droppedNow > dropped;
        // The history's limit drops the oldest steps.
        for (int i = dropped; i < droppedNow && !kept.empty(); ++i)
            kept.erase(kept.begin());
        const bool plainClosed = plain->GetUndoManager().GetCurrentIndex() > plainSteps ||
                                 plain->GetUndoManager().GetDroppedCount() > plainDropped;
        ASSERT_EQ(closed, plainClosed) << "one history kept a step the other did not";
        if (closed) {
            redo.clear();
            kept.push_back({before, Now()});
        }
    }
    // Keys one at a time, each a step of its own.
    void Keys(const std::string& text)
    {
        for (char c : text)
            InBoth([&](ScoreView* v) { TypeTo(v, std::string(1, c)); });
    }

    std::string Compare(const State& a, const State& b, const char* when)
    {
        std::string faults;
        if (a.bytes != b.bytes)
            faults += std::string(" the score's bytes differ from those ") + when + ";";
        if (!(a.selection == b.selection))
            faults += std::string(" the caret or marked range differs from that ") + when + ";";
        if (a.plainBytes != b.plainBytes || !(a.plainSelection == b.plainSelection))
            faults += std::string(" the twin differs from ") + when + ";";
        return faults;
    }

    void Undo()
    {
        if (kept.empty())
            return;
        view->OnEditUndo();
        plainView->OnEditUndo();
        RunIdleOfBoth();
        const std::string faults = Compare(Now(), kept.back().before, "before the step");
        ASSERT_EQ(faults, "") << "after Undo";
        redo.push_back(kept.back());
        kept.pop_back();
    }
    void Redo()
    {
        if (redo.empty())
            return;
        view->OnEditRedo();
        plainView->OnEditRedo();
        RunIdleOfBoth();
        ASSERT_EQ(Compare(Now(), redo.back().after, "after the step"), "") << "after Redo";
        kept.push_back(redo.back());
        redo.pop_back();
    }

    // The staves of the first system by stave template, with their voices.
    std::vector<std::pair<int, int>> Voices() const
    {
        std::vector<std::pair<int, int>> voices;
        const CSystem* system = score->GetSystem(0);
        for (int s = 0; system && s < system->GetStaffCount(); ++s)
            for (int v = 0; v < system->GetStaff(s)->GetVoiceCount(); ++v)
                voices.emplace_back(system->GetStaff(s)->GetTemplateIndex(), v);
        return voices;
    }

    // The notes of the voice from k on that stand in the same system as
    // the k-th, in the score with the break (the twin has one system).
    int SameSystemFrom(int stave, int voice, int k) const
    {
        const int system = PlaceOf(*score, stave, voice, k).system;
        int last = k;
        while (last + 1 < NotesOf(*score, stave, voice) && PlaceOf(*score, stave, voice, last + 1).system == system)
            ++last;
        return last;
    }

    // Where an address stands in the music, whatever the systems: its
    // stave template, voice, and the notes and rests of the voice before it.
    static std::string MusicPlace(const Score& s, const ScoreAddress& a)
    {
        const CSystem* system = s.GetSystem(a.system);
        if (!system || a.staff < 0 || a.staff >= system->GetStaffCount())
            return "nowhere";
        const int stave = system->GetStaff(a.staff)->GetTemplateIndex();
        int before = 0;
        for (int n = 0; n <= a.system; ++n) {
            const CSystem* m = s.GetSystem(n);
            for (int st = 0; st < m->GetStaffCount(); ++st) {
                const CVoice* v = m->GetStaff(st)->GetTemplateIndex() == stave ? m->GetStaff(st)->GetVoice(a.voice)
                                                                                : nullptr;
                for (int i = 0; v && i < v->GetCount() && (n < a.system || i < a.element); ++i)
                    before += v->GetAt(i)->HasDuration() ? 1 : 0;
            }
        }
        return std::to_string(stave) + "/" + std::to_string(a.voice) + "/" + std::to_string(before);
    }
    // The caret and the marked range stand at the same music in both.
    std::string SelectionFault() const
    {
        const CSelection& a = view->GetSelection();
        const CSelection& b = plainView->GetSelection();
        const std::string with = MusicPlace(*score, a.GetAnchor()) + " - " + MusicPlace(*score, a.GetEnd());
        const std::string without = MusicPlace(*plain, b.GetAnchor()) + " - " + MusicPlace(*plain, b.GetEnd());
        return with == without ? "" : " the selection stands at " + with + ", without the break at " + without + ";";
    }

    std::vector<Kept> kept, redo;
};

TEST_F(GrownSystemBreakRandom, RandomEditsKeepTheMusicThePaperAndTheHistory)
{
    const char* models[] = {"Piano.qnd", "Voice and piano.qnd", "Choir SATB.qnd", "String quartet.qnd",
                            "Melody with chord names.qnd", ""};
    const std::string letters = "cdefgahCDEFGAH";
    const std::string values = "44442228816";
    unsigned seed = 4700;
    // More rounds for a longer search: MELVORA_BREAK_ROUNDS; one seed alone,
    // with the systems after every step: MELVORA_BREAK_SEED.
    const int rounds = std::getenv("MELVORA_BREAK_ROUNDS") ? std::atoi(std::getenv("MELVORA_BREAK_ROUNDS")) : 5;
    for (const char* model : models) {
        int mostSystems = 0;
        for (int round = 0; round < rounds; ++round, ++seed) {
            if (const char* only = std::getenv("MELVORA_BREAK_SEED"); only && unsigned(std::atoi(only)) != seed)
                continue;
            std::mt19937 random(seed);
            auto pick = [&](int n) { return n <= 1 ? 0 : int(random() % unsigned(n)); };
            std::ostringstream log;
            log << "model \"" << model << "\", seed " << seed << ":";
            SCOPED_TRACE(log.str());
            kept.clear();
            redo.clear();
            GetMainApp().m_bChordMode = false;
            GetMainApp().m_nNoteValue = 2;
            OpenModel(model);
            if (score->GetSystemCount() == 0)
                Keys("c");
            // Second voices in some staves.
            for (const auto& [stave, voice] : Voices())
                if (voice == 0 && pick(3) == 0)
                    AddVoiceBoth(stave);
            const std::vector<std::pair<int, int>> voices = Voices();

            for (int step = 0; step < 150; ++step) {
                const auto [stave, voice] = voices[size_t(pick(int(voices.size())))];
                const int notes = NotesOf(*score, stave, voice);
                const int what = pick(100);
                std::ostringstream did;
                did << " " << step << ":";
                if (what < 45) {
                    // Notes and rests at the end, or before existing music.
                    const int k = pick(4) == 0 ? pick(notes + 1) : notes;
                    std::string keys(1, values[size_t(pick(int(values.size())))]);
                    for (int i = 1 + pick(4); i > 0; --i) {
                        const int r = pick(12);
                        if (r == 0)
                            keys += ' ';
                        else if (r == 1)
                            keys += '.';
                        else if (r == 2)
                            keys += "+-"[pick(2)];
                        else if (r == 3)
                            keys += '=';  // a tied copy of the note before
                        keys += letters[size_t(pick(int(letters.size())))];
                    }
                    // Where a system ends, the cursor stands either before the
                    // next system's first note or behind the last note (the
                    // tie key ties the note left of the cursor: there is one
                    // behind it only).
                    const bool behind = k > 0 && (keys.find('=') != std::string::npos || pick(2) == 0);
                    did << "type \"" << keys << "\" " << (behind ? "behind" : "at") << " " << stave << "/" << voice
                        << "/" << k;
                    for (ScoreView* v : {view, plainView})
                        if (behind)
                            MarkIn(v, stave, voice, k, k);
                        else
                            PlaceIn(v, stave, voice, k);
                    Keys(keys);
                } else if (what < 53 && notes > 0) {
                    // A head more on a chord, in chord mode.
                    const int k = pick(notes);
                    const char letter = letters[size_t(pick(int(letters.size())))];
                    did << "chord head " << letter << " at " << stave << "/" << voice << "/" << k;
                    PlaceBoth(stave, voice, k);
                    GetMainApp().m_bChordMode = true;
                    Keys(std::string(1, letter));
                    GetMainApp().m_bChordMode = false;
                } else if (what < 56 && notes > 0) {
                    // A note made longer or shorter where it stands.
                    const int k = pick(notes);
                    const char key = "<>"[pick(2)];
                    did << "value " << key << " at " << stave << "/" << voice << "/" << k;
                    PlaceBoth(stave, voice, k);
                    Keys(std::string(1, key));
                } else if (what < 61 && notes > 0) {
                    // A syllable under a note, typed on the score.
                    const int k = pick(notes);
                    const std::string syllable = std::string("lo") + std::string(size_t(pick(8)), 'o') + "ng";
                    did << "lyrics \"" << syllable << "\" at " << stave << "/" << voice << "/" << k;
                    PlaceBoth(stave, voice, k);
                    for (ScoreView* v : {view, plainView})
                        v->OnCommand(ID_LYRICS_DIRECT);
                    Keys(syllable);
                    for (ScoreView* v : {view, plainView})
                        v->OnCommand(ID_LYRICS_DIRECT);
                } else if (what < 69 && notes > 1) {
                    // A few notes copied and pasted elsewhere in the voice.
                    const int from = pick(notes);
                    const int to = from + 1 + pick(std::min(4, SameSystemFrom(stave, voice, from) - from + 1));
                    const int at = pick(notes + 1);
                    did << "paste " << from << "-" << to << " at " << stave << "/" << voice << "/" << at;
                    // Both copy the same notes; the step is the paste.
                    for (ScoreView* v : {view, plainView}) {
                        MarkIn(v, stave, voice, from, to);
                        v->OnEditCopy();
                        PlaceIn(v, stave, voice, at);
                    }
                    InBoth([](ScoreView* v) { v->OnEditPaste(); });
                } else if (what < 80 && notes > 0) {
                    // Delete a note, or a marked range of them.
                    const int from = pick(notes);
                    const int to =
                        pick(2) ? from : from + 1 + pick(std::min(6, SameSystemFrom(stave, voice, from) - from + 1));
                    did << "delete " << from << "-" << to << " in " << stave << "/" << voice;
                    for (ScoreView* v : {view, plainView})
                        if (to == from)
                            PlaceIn(v, stave, voice, from);
                        else
                            MarkIn(v, stave, voice, from, to);
                    InBoth([&](ScoreView* v) { KeyTo(v, Qt::Key_Delete); });
                } else if (what < 92) {
                    did << "undo";
                    Undo();
                } else {
                    did << "redo";
                    Redo();
                }
                log << did.str();
                if (std::getenv("MELVORA_BREAK_SEED")) {
                    std::fprintf(stderr, "%s\n", did.str().c_str());
                    for (int n = 0; n < score->GetSystemCount(); ++n) {
                        const CSystem* sys = score->GetSystem(n);
                        std::fprintf(stderr, "  system %d end %d width %d flags %x ends:", n, sys->GetMusicEnd(),
                                     Width(*score, n), sys->GetFlags());
                        for (int st = 0; st < sys->GetStaffCount(); ++st)
                            for (int v = 0; v < sys->GetStaff(st)->GetVoiceCount(); ++v)
                                std::fprintf(stderr, " %d", sys->GetStaff(st)->GetVoice(v)->GetEndTime().GetTicks());
                        std::fprintf(stderr, " common:");
                        for (const auto& e : sys->GetCommonBarEnds())
                            std::fprintf(stderr, " %d@%d", e.time.GetTicks(), e.x);
                        std::fprintf(stderr, "\n");
                    }
                }
                if (HasFatalFailure())
                    FAIL() << log.str();
                const std::string faults = Faults() + SelectionFault();
                ASSERT_EQ(faults, "") << log.str();
                mostSystems = std::max(mostSystems, score->GetSystemCount());
            }
        }
        // The edits made the break work.
        EXPECT_GE(mostSystems, 2) << model;
    }
}

}  // namespace
