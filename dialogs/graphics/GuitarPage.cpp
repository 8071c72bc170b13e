#include "dialogs/graphics/GuitarPage.h"

#include "dialogs/DialogTemplate.h"

namespace {

// The grid preview comes with the page's layout; until then the page is a
// titled tab whose members pass through unchanged.
const CDialogTemplateRegistrar guitarPage({IDD_PAGE_GUITAR, "General", {220, 140}, nullptr});

}  // namespace

CDlgPageGuitar::CDlgPageGuitar() : CPropertyPageX(IDD_PAGE_GUITAR, 0) {}
