#pragma once
// Undo actions over whole systems: replacing a range or one system by its
// earlier clone, splitting and joining, removing and inserting systems, and
// the first system of an empty score. Systems out of the score are owned by
// the action; systems in the score are named by index only.
#include "document/UndoAction.h"
#include "document/actions/SelectionRecord.h"

#include <memory>
#include <vector>

class CSystem;
class Score;

// Systems first ... last of the selection (in score order) cloned at
// construction; add performed. Redo and Undo exchange each clone with the
// system at its index, then lay out (re-placing staves) and restore the
// selection.
class CReplaceSystemsAction : public CUndoAction {
public:
    CReplaceSystemsAction(Score& score, const CSelection& selection);
    ~CReplaceSystemsAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    // True when every clone's record is the record of the system now at
    // its place (a command that left the music as it was).
    bool ChangesNothing() const override;
    int GetFirst() const { return m_nFirst; }
    int GetCount() const { return int(m_clones.size()); }

private:
    Score& m_score;
    CSelectionRecord m_selection;
    int m_nFirst = 0;
    std::vector<std::unique_ptr<CSystem>> m_clones;
};

// One system cloned at construction; add performed. The command fills
// m_after with the view's selection once its change is made. Exchanges the
// clone with the system (both reformatted) and lays out; when last, Redo
// restores m_after and Undo m_before.
class CReplaceSystemAction : public CUndoAction {
public:
    CReplaceSystemAction(Score& score, int systemIndex, const CSelection& before);
    ~CReplaceSystemAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

    CSelectionRecord m_before;
    CSelectionRecord m_after;

private:
    bool Exchange();
    Score& m_score;
    int m_nSystem = 0;
    std::unique_ptr<CSystem> m_pClone;
};

// A split (join false) or join (true) the command has made; it fills both
// records. Redo repeats it at m_before's moving end, Undo does the opposite
// at m_after's moving end; when last, the matching record is restored.
// Built with the selection before the change, the action also keeps a
// clone of the system(s) it will change, and Undo puts those back instead
// of running the opposite operation, which need not give back exactly what
// was there (a join drops redundant signatures the split had kept).
class CSplitJoinSystemAction : public CUndoAction {
public:
    CSplitJoinSystemAction(Score& score, bool join);
    CSplitJoinSystemAction(Score& score, bool join, const CSelection& before);
    ~CSplitJoinSystemAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

    CSelectionRecord m_before;
    CSelectionRecord m_after;

private:
    bool Run(bool join, const ScoreAddress& at);
    Score& m_score;
    bool m_bJoin = false;
    // The systems before the change (from m_before's system; for a join
    // the one above it first), held while they are out of the score.
    std::vector<std::unique_ptr<CSystem>> m_original;
    std::vector<std::unique_ptr<CSystem>> m_changed;
};

// Takes system index out of the score at construction and holds it; add
// performed (the command adds the action and is done). Redo takes it out,
// Undo puts it back; when last, lay out (0 pages re-placed) and repaint all.
class CRemoveSystemAction : public CUndoAction {
public:
    CRemoveSystemAction(Score& score, int systemIndex);
    ~CRemoveSystemAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    int m_nSystem = 0;
    std::unique_ptr<CSystem> m_pHeld;
};

// The command has inserted a system at index; add performed. Redo inserts
// the held system again, Undo takes it out and holds it; when last, lay out
// and repaint all.
class CInsertSystemAction : public CUndoAction {
public:
    CInsertSystemAction(Score& score, int systemIndex);
    ~CInsertSystemAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    int m_nSystem = 0;
    std::unique_ptr<CSystem> m_pHeld;
};

// Built before the command joins system n to system n - 1: clones of both
// are taken. Undo puts both back as they were (each reformatted), Redo the
// joined system alone; lays out (0 pages) each time, repaints all when last.
class CJoinSystemsAction : public CUndoAction {
public:
    CJoinSystemsAction(Score& score, int n);
    ~CJoinSystemsAction() override;
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
    int m_nSystem = 0;
    std::unique_ptr<CSystem> m_pAbove;  // the other state of system n - 1
    std::unique_ptr<CSystem> m_pBelow;  // system n while it is out
    bool m_bOwnsBelow = true;
};

// Added after typing into an empty score created its first system. Redo
// creates it again and puts every score view's cursor at the end of its
// voice; Undo deletes system 0, lays out no pages, puts every score view's
// cursor at four zeros and repaints all.
class CFirstSystemAction : public CUndoAction {
public:
    explicit CFirstSystemAction(Score& score);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool Undo(ScoreAddress& cursor, bool last) override;

private:
    Score& m_score;
};
