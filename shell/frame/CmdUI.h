#pragma once
// The state an update handler gives a command: enabled, check (0 off, 1 on,
// 2 indeterminate), radio and, for menus, the item text. The update pass
// hands one to the first target that has an update handler for the command
// and then applies what it was told to the command's shared action.
#include "dialogs/bars/ActionCheckState.h"

#include <string>

class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true);
    virtual void SetCheck(int check = 1);   // 0, 1 or 2 (indeterminate)
    virtual void SetRadio(bool on = true);  // shown like a check
    virtual void SetText(const std::string& text);  // Windows-1252

    unsigned m_nID;
    // What the handler set; the flags tell which parts it touched.
    bool m_bEnableChanged = false;
    bool m_bEnabled = false;
    bool m_bCheckChanged = false;
    int m_nCheck = 0;
    bool m_bTextChanged = false;
    std::string m_strText;
};
