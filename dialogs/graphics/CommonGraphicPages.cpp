#include "dialogs/graphics/CommonGraphicPages.h"

#include "dialogs/DialogTemplate.h"

namespace {

// The pages' controls come with the dialogs' layouts; until then each page
// is a titled, empty tab whose members pass through unchanged.
const CDialogTemplateRegistrar offsetPage({IDD_PAGE_OFFSET, "Position", {220, 140}, nullptr});
const CDialogTemplateRegistrar visibilityPage({IDD_PAGE_VISIBILITY, "Visibility", {220, 140}, nullptr});
const CDialogTemplateRegistrar pagerangePage({IDD_PAGE_PAGERANGE, "Pages", {220, 140}, nullptr});

}  // namespace

CDlgPageOffset::CDlgPageOffset() : CPropertyPageX(IDD_PAGE_OFFSET, 0) {}

CDlgPageVisibility::CDlgPageVisibility() : CPropertyPageX(IDD_PAGE_VISIBILITY, 0) {}

CDlgPagePagerange::CDlgPagePagerange() : CPropertyPageX(IDD_PAGE_PAGERANGE, 0) {}
