#pragma once
// What dialogs and property pages share: the controls of the window, kept in
// creation order with their numeric ids, the helpers that build them from a
// template, the text and colour set-up of the dialog bases, and the data
// exchange between members and controls.
//
// Control texts are Windows-1252 std::string throughout; "&" marks the
// mnemonic as in Qt.
#include "dialogs/DialogUnits.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDataExchange;
class QButtonGroup;
class QComboBox;
class QFont;
class QLabel;

// The property that holds a control's numeric id.
inline constexpr const char* ControlIdProperty = "controlId";
// Ids of the framework's command buttons and of controls without an id.
constexpr int IDC_STATIC = -1;
constexpr int IDC_OK = 1;      // the OK button of a dialog template
constexpr int IDC_CANCEL = 2;  // the Cancel button

enum class CControlKind {
    Static,          // text (QLabel)
    Frame,           // empty etched frame (QFrame), often a placeholder
    GroupBox,        // a frame with a title; a sibling, not a container
    PushButton,
    DefPushButton,   // the button Enter presses
    CheckBox,        // automatic two-state check box
    TriStateBox,     // non-automatic three-state box (CTriStateButton)
    RadioButton,     // grouped with the radios that follow up to the next Group
    Edit,
    ComboList,       // drop-down list
    ComboEdit,       // drop-down with an edit field
    ListBox,
    Slider,          // horizontal track bar
    MultiLineEdit,   // edit of several lines; its text has CR LF between lines
};

// Style flags of a control.
enum : unsigned {
    CtlGroup = 1u << 0,     // starts a group (radios, and the DDX_Radio range)
    CtlSorted = 1u << 1,    // combo or list box that keeps its entries sorted
    CtlDisabled = 1u << 2,
    CtlHidden = 1u << 3,
    CtlRight = 1u << 4,     // right-aligned text
    CtlCenter = 1u << 5,    // centred text
    CtlReadOnly = 1u << 6,  // edit
    CtlPassword = 1u << 7,  // edit
    CtlPathText = 1u << 8,  // static that shows a file path (CPathStatic)
};

// Reserved ids: static texts 1851-1855 dark blue, 1861-1865 dark red,
// 1871-1875 dark green; any control 1881-1885 in the bold dialog font.
constexpr int ReservedBlueFirst = 1851, ReservedRedFirst = 1861, ReservedGreenFirst = 1871;
constexpr int ReservedBoldFirst = 1881;
constexpr int ReservedIdCount = 5;
constexpr COLORREF ReservedBlue = RGB(0, 0, 128);
constexpr COLORREF ReservedRed = RGB(192, 0, 0);
constexpr COLORREF ReservedGreen = RGB(0, 96, 0);

// The text of a control as the window manager would give it: label and
// button texts, a group box's title, an edit's or editable combo's text;
// empty for the others. Windows-1252.
std::string GetControlText(const QWidget* control);
void SetControlText(QWidget* control, const std::string& text);
// The id kept on a control, or 0 when it has none.
int GetControlId(const QWidget* control);
void SetControlId(QWidget* control, int id);
// Appends a Windows-1252 entry to a combo box; a sorted one inserts it in
// sorted order (without regard to case). Returns the index.
int ComboAddString(QComboBox* combo, const std::string& text);

class CControlHost {
public:
    CControlHost() = default;
    virtual ~CControlHost();
    CControlHost(const CControlHost&) = delete;
    CControlHost& operator=(const CControlHost&) = delete;

    // The window the controls live in.
    virtual QWidget* HostWindow() = 0;
    const QWidget* HostWindow() const { return const_cast<CControlHost*>(this)->HostWindow(); }

    // Template building. Rectangles are in dialog units of the window font.
    // A combo box's rectangle holds its field and its drop-down list, as in
    // a dialog template: the field is as high as the font makes it, and the
    // rest of the rectangle tells how many entries the list shows.
    QWidget* AddControl(CControlKind kind, int id, const std::string& text, const CRect& rect,
                        unsigned style = 0);
    // Any widget with an id, placed by a rectangle in dialog units (an empty
    // rectangle leaves its geometry alone).
    QWidget* AddWidget(QWidget* widget, int id, const CRect& rect, unsigned style = 0);
    // A label with the text on the left of the row and the control in the
    // rest of it, labelWidth dialog units wide; the label's mnemonic moves
    // the focus to the control. Returns the control.
    QWidget* AddLabelled(CControlKind kind, int id, const std::string& label, const CRect& row,
                         int labelWidth, int labelId = IDC_STATIC, unsigned style = 0);

    // The first control with the id, or null.
    QWidget* GetDlgItem(int id) const;
    template <class T> T* GetDlgItemAs(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    // Every control, in creation order.
    std::vector<QWidget*> Controls() const;
    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    void EnableDlgItem(int id, bool enable);
    // The radios of the group that starts at the radio with this id.
    std::vector<QWidget*> RadioGroup(int firstId) const;
    // Runs handler when the button with this id is clicked.
    void OnClicked(int id, std::function<void()> handler);

    // Dialog units of the window font to pixels.
    CRect MapDialogRect(const CRect& dlu) const;
    CSize MapDialogSize(const CSize& dlu) const;

    // The data exchange: DoDataExchange in the given direction. False when a
    // check failed; the failing control then has the focus.
    bool UpdateData(bool saveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX);

    // The text colour of a static text, or CLR_INVALID (0xFFFFFFFF) to leave
    // it alone. The base gives the reserved colours; derived dialogs may add
    // their own and call the base for the rest.
    virtual COLORREF OnCtlColor(int id, QLabel* label);
    // Applies OnCtlColor to every static text again (after a derived class
    // changed its colours).
    void RefreshCtlColors();

protected:
    // Builds the controls from the template of templateId; false when there
    // is none. Sets the window size from the template.
    bool BuildFromTemplate(int templateId);
    // The common set-up of both bases: substitution of every child text,
    // the bold font on 1881-1885, the reserved colours.
    void SetUpControls();
    // The bold font made for this window, if any.
    const QFont* BoldFont() const { return m_boldFont.get(); }

private:
    struct Entry {
        QPointer<QWidget> widget;
        unsigned style = 0;
    };
    std::vector<Entry> m_controls;
    QButtonGroup* m_radioGroup = nullptr;  // the group radios join
    std::unique_ptr<QFont> m_boldFont;
};
