#pragma once
// "Inserting staves": every stave template of the template system as a
// check list, the staves already in the cursor's system checked and
// written in green; the user ticks more and may insert them into every
// system. "Template System" ends the dialog with 4, which opens the
// template-system view instead.
#include "dialogs/DialogX.h"

#include <QListWidget>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int IDD_INSERT_STAVES = 177;
inline constexpr int IDTEMPLATESYSTEM = 4;

// The check list: each entry coloured from the chosen flags as they were
// when the dialog opened.
class CStaffCheckListBox : public QListWidget {
public:
    explicit CStaffCheckListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
    // The colours of the entries: green for those chosen at the start,
    // grey when disabled.
    void ApplyColors(const std::vector<uint8_t>& present);
};

class CInsertStavesDialog : public CDialogX {
public:
    explicit CInsertStavesDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bAllSystems = 0;
    std::vector<std::string> m_names;  // the template descriptions, in order
    // In: 1 for the staves in the cursor's system; out: 1 for each checked.
    std::vector<uint8_t> m_chosen;

    // The "Template System" button, enabled when the opener can switch.
    void SetTemplateSystemAvailable(bool available) { m_bTemplateSystem = available; }

    CStaffCheckListBox* GetList() const;
    void SelectAll(bool check);

private:
    std::vector<uint8_t> m_present;
    bool m_bTemplateSystem = true;
};
