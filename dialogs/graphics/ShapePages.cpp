#include "dialogs/graphics/ShapePages.h"

#include "dialogs/DialogTemplate.h"

namespace {

// The pages' controls come with the dialogs' layouts; until then each page
// is a titled, empty tab whose members pass through unchanged.
const CDialogTemplateRegistrar slurPage({IDD_PAGE_SLUR, "Shape", {220, 140}, nullptr});
const CDialogTemplateRegistrar rectFormPage({IDD_PAGE_RECTFORM, "Shape", {220, 140}, nullptr});
const CDialogTemplateRegistrar scalePage({IDD_PAGE_SCALE, "Transform", {220, 140}, nullptr});
const CDialogTemplateRegistrar bracketPage({IDD_PAGE_BRACKET, "General", {220, 140}, nullptr});
const CDialogTemplateRegistrar wedgePage({IDD_PAGE_WEDGE, "Hairpin", {220, 140}, nullptr});
const CDialogTemplateRegistrar voltaPage({IDD_PAGE_VOLTA, "Shape", {220, 140}, nullptr});
const CDialogTemplateRegistrar trillPage({IDD_PAGE_TRILL, "Form", {220, 140}, nullptr});
const CDialogTemplateRegistrar wavyLinePage({IDD_PAGE_WAVYLINE, "Form", {220, 140}, nullptr});

}  // namespace

CDlgPageSlur::CDlgPageSlur() : CPropertyPageX(IDD_PAGE_SLUR, 0) {}
CDlgPageRectForm::CDlgPageRectForm() : CPropertyPageX(IDD_PAGE_RECTFORM, 0) {}
CDlgPageWavyLine::CDlgPageWavyLine() : CPropertyPageX(IDD_PAGE_WAVYLINE, 0) {}
CDlgPageTrill::CDlgPageTrill() : CPropertyPageX(IDD_PAGE_TRILL, 0) {}
DlgPageWedge::DlgPageWedge() : CPropertyPageX(IDD_PAGE_WEDGE, 0) {}
CDlgPageVolta::CDlgPageVolta() : CPropertyPageX(IDD_PAGE_VOLTA, 0) {}
CDlgPageBracket::CDlgPageBracket() : CPropertyPageX(IDD_PAGE_BRACKET, 0) {}
CDlgPageScale::CDlgPageScale() : CPropertyPageX(IDD_PAGE_SCALE, 0) {}
