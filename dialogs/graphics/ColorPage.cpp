#include "dialogs/graphics/ColorPage.h"

#include "dialogs/DialogTemplate.h"

namespace {

// The colour buttons come with the page's layout; until then the page is a
// titled tab whose members pass through unchanged.
const CDialogTemplateRegistrar colorPage({IDD_PAGE_COLOR, "Colour", {220, 140}, nullptr});

}  // namespace

CDlgPageColor::CDlgPageColor(unsigned captionId) : CPropertyPageX(IDD_PAGE_COLOR, captionId == 105 ? 0 : captionId) {}
