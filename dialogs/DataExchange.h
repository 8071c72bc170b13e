#pragma once
// The data exchange between a page's or dialog's members and its controls:
// DoDataExchange calls one DDX_ function per control, in one direction
// (members into controls when loading, controls into members when saving).
// A check that fails calls Fail, which ends the exchange; UpdateData then
// returns false and the control last prepared gets the focus.
#include <string>
#include "resources/StringIds.h"

class CControlHost;
class QWidget;

class CDataExchange {
public:
    CDataExchange(CControlHost* host, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pHost(host) {}

    // The control with the id, remembered as the one to focus on failure.
    // Null when the template lacks it.
    QWidget* PrepareCtrl(int id);
    // Ends the exchange as failed (the caller has shown its message).
    [[noreturn]] void Fail();

    const bool m_bSaveAndValidate;
    CControlHost* const m_pHost;
    QWidget* m_pLastControl = nullptr;
};

// What Fail throws; UpdateData catches it.
struct CDataExchangeFailure {};

// Plain check box: 0 or 1 (2 when the box shows the indeterminate state).
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Radio group starting at id: the index of the checked radio, -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// Combo box: the selected index, -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int id, int& value);
// List box: the selected index, -1 for none.
void DDX_LBIndex(CDataExchange* pDX, int id, int& value);
// Control text (edit, label, editable combo), Windows-1252.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Slider position.
void DDX_Slider(CDataExchange* pDX, int id, int& value);

// The framework's integer exchange and its range check, with the
// framework's messages: an edit that holds no whole number (blanks around
// it and a sign are allowed) shows "Please enter an integer."; a number
// outside the range "Please enter an integer between <minimum> and
// <maximum>.". Each fails the exchange.
void DDX_Int(CDataExchange* pDX, int id, int& value);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);
// The framework's reading of a whole number, shared with other integer
// fields: blanks around it and a sign allowed, nothing else; false also for
// numbers outside int.
bool ParseWholeNumber(const std::string& text, int& value);
// Shows "Please enter an integer." (for checks of their own that need it).
void ShowPleaseEnterInteger();
