#include "dialogs/graphics/TextPages.h"

#include "dialogs/DialogTemplate.h"

namespace {

// The pages' controls come with their layouts; until then each page is a
// titled tab whose members pass through unchanged.
const CDialogTemplateRegistrar c2TextPage({IDD_PAGE_C2TEXT, "Text", {220, 140}, nullptr});
const CDialogTemplateRegistrar editTextPage({IDD_PAGE_EDITTEXT, "Text", {220, 140}, nullptr});

}  // namespace

CDlgPageC2Text::CDlgPageC2Text() : CPropertyPageX(IDD_PAGE_C2TEXT, 0) {}

CDlgPageEditText::CDlgPageEditText() : CPropertyPageX(IDD_PAGE_EDITTEXT, 0) {}
