#include "dialogs/graphics/RefnotePage.h"

#include "dialogs/DialogTemplate.h"

namespace {

// The note buttons come with the page's layout; until then the page is a
// titled tab whose members pass through unchanged.
const CDialogTemplateRegistrar refnotePage({IDD_PAGE_REFNOTE, "Reference note", {220, 140}, nullptr});

}  // namespace

CDlgPageRefnote::CDlgPageRefnote() : CPropertyPageX(IDD_PAGE_REFNOTE, 0) {}
