#pragma once
// The undo steps dialog: the document's undoable steps (the latest first)
// and its redoable steps (the next first), numbered by all the steps made
// since the history was last cleared. Choosing a line chooses it and every
// line above it; the result counts the steps to undo (positive) or redo
// (negative). The opener hands over the history as plain values.
#include "dialogs/DialogX.h"

#include <string>
#include <vector>

class QListWidget;

constexpr int IDD_UNDO_STEPS = 397;

class CUndoStepsDialog : public CDialogX {
public:
    static constexpr int IdUndoList = 1901;
    static constexpr int IdRedoList = 1902;

    explicit CUndoStepsDialog(QWidget* parent = nullptr) : CDialogX(IDD_UNDO_STEPS, parent) {}

    bool OnInitDialog() override;

    // Set before the run: the steps dropped from the front of the history,
    // the undo names (the step Undo takes first, then the one before it)
    // and the redo names (the step Redo takes first, then on).
    int m_nDropped = 0;
    std::vector<std::string> m_undoNames;
    std::vector<std::string> m_redoNames;
    // The result: n > 0 undo n steps, n < 0 redo -n steps, 0 nothing.
    int m_nSteps = 0;

    // A line of a list as it stands in it: "%5d. %s".
    static std::string FormatLine(int number, const std::string& name);

private:
    void OnSelectionChanged(bool redo);
    void OnListFocus(bool redo);
    QListWidget* List(bool redo) const;
    bool m_bChanging = false;
};
