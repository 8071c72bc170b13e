#include "dialogs/graphics/ColorPage.h"

#include "dialogs/DialogTemplate.h"

namespace {

// The controls come with the dialogs' layouts; until then the page is a
// titled tab whose members pass through unchanged.
const CDialogTemplateRegistrar colorPage({IDD_PAGE_COLOR, "Colour", {220, 140}, nullptr});

}  // namespace

CDlgPageColor::CDlgPageColor(unsigned captionId) : CPropertyPageX(IDD_PAGE_COLOR, captionId) {}
