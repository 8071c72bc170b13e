#include "dialogs/graphics/LinesPage.h"

#include "dialogs/DialogTemplate.h"

namespace {

const CDialogTemplateRegistrar linesPage({IDD_PAGE_LINES, "Stave lines", {220, 140}, nullptr});

}  // namespace

CDlgPageLines::CDlgPageLines() : CPropertyPageX(IDD_PAGE_LINES, 0) {}
