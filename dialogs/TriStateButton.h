#pragma once
// The three-state check box of pages that edit several objects at once:
// 0 unchecked, 1 checked, 2 indeterminate (the objects differ). The box
// offers the indeterminate state only when the value loaded into it was 2.
//
// CTriStateCheckBox is the control a template creates for
// CControlKind::TriStateBox; it never changes its state inside Qt's click
// handling, so click handlers see the state before the click, and it
// advances the state itself once the click has been reported.
// CTriStateButton is the page's member that attaches to such a control.
#include <QCheckBox>
#include <QPointer>

class CControlHost;
class CDataExchange;

class CTriStateCheckBox : public QCheckBox {
public:
    explicit CTriStateCheckBox(QWidget* parent = nullptr);

    // In tri-state mode a click goes unchecked -> indeterminate -> checked
    // -> unchecked; otherwise it toggles (indeterminate becomes checked).
    void SetTriStateMode(bool on) { m_bTriState = on; }
    bool TriStateMode() const { return m_bTriState; }
    // 0, 1 or 2.
    int GetCheck() const;
    void SetCheck(int state);
    // The state a click moves to from the current one.
    int NextState() const;

protected:
    void nextCheckState() override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void AdvanceIfClicked();

    bool m_bTriState = false;
    bool m_bClicked = false;
};

class CTriStateButton {
public:
    CTriStateButton() = default;

    // Attaches to the template's control with this id; false when the host
    // has no three-state box of that id.
    bool SubclassDlgItem(int id, CControlHost* host);
    CTriStateCheckBox* Control() const { return m_control; }

    bool m_bTriState = false;  // set by DDX_TriStateCheck when loading 2
    int m_nValue = 0;          // 0, 1 or 2: the member the page reads and writes

private:
    QPointer<CTriStateCheckBox> m_control;
};

// Exchange of a CTriStateButton's value. Loading a value outside 0..2 sets
// it to 0 first; tri-state mode is on exactly when the value is 2. Attaches
// the button to the control when it is not yet attached.
void DDX_TriStateCheck(CDataExchange* pDX, int id, CTriStateButton& button);
