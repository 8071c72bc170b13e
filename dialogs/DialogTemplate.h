#pragma once
// Dialog templates of our own: a template names a caption, a size in dialog
// units and the controls in creation order (which is also the child order
// the dialog bases walk). Each control carries its numeric id on the widget
// (property ControlIdProperty, objectName "ctl<id>"). Templates register by
// id; a dialog, page or sheet page builds its window from the template of its
// id when the window is created.
#include "platform/Geometry.h"
#include "resources/CommandIds.h"

#include <functional>
#include <string>
#include <vector>

class CControlHost;

struct CDialogTemplate {
    int id = 0;
    std::string caption;  // Windows-1252
    CSize size;           // dialog units
    // Adds the controls, in creation order, through the host's Add* helpers.
    std::function<void(CControlHost&)> build;
};

// The Help button of a template: the Help command's number, and the dialog
// Help button of older templates. The dialog bases run help for either.
inline constexpr int IDC_HELP = int(ID_HELP);
inline constexpr int IDC_DIALOG_HELP = 9;

// Template ids from 9000 to 9999 are left to tests; the program's own lie
// below.
constexpr int FirstTestTemplateId = 9000;
constexpr int LastTestTemplateId = 9999;

// Registers (or replaces) the template of t.id.
void RegisterDialogTemplate(CDialogTemplate t);
// The registered template, or null.
const CDialogTemplate* FindDialogTemplate(int id);
// The ids of every registered template, in ascending order.
std::vector<int> DialogTemplateIds();

// Registers a template at static initialisation, for a dialog's own .cpp:
//   static const CDialogTemplateRegistrar reg({177, "Inserting staves", {200, 120}, Build});
struct CDialogTemplateRegistrar {
    explicit CDialogTemplateRegistrar(CDialogTemplate t) { RegisterDialogTemplate(std::move(t)); }
};
