#pragma once
// Part extraction: a tree of the score's stave templates and their voices
// with a check state on each item (not chosen, chosen, partly chosen). The
// opener hands over the template names and each template's largest voice
// count; after OK each template's string lists its chosen voices as the
// digits "1", "2", ...
#include "dialogs/DialogX.h"

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

constexpr int IDD_PART_EXTRACTION = 309;

class CPartExtractionDialog : public CDialogX {
public:
    static constexpr int IdTree = 2001;
    static constexpr int IdComplete = 1501;
    static constexpr int IdStavesOnly = 1502;
    // The check states, which are also the items' image indexes.
    enum State { NotChosen = 0, Chosen = 1, PartlyChosen = 2 };

    explicit CPartExtractionDialog(QWidget* parent = nullptr) : CDialogX(IDD_PART_EXTRACTION, parent) {}

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Set before the run.
    std::vector<std::string> m_templateNames;
    std::vector<uint16_t> m_maxVoices;
    // The result, one string per template.
    std::vector<std::string> m_chosen;

    QTreeWidget* Tree() const;
    // An item's state; toggling gives it and its descendants the new state
    // and makes each ancestor the common state of its children, or partly
    // chosen.
    static int GetState(const QTreeWidgetItem* item);
    void Toggle(QTreeWidgetItem* item);
    void OnComplete();
    void OnStavesOnly();

private:
    // The template items shown, each with its voices shown or folded.
    void ExpandStaves(bool expanded);
    void SetState(QTreeWidgetItem* item, int state);
};
