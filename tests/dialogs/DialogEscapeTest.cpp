// Escape closes every dialog and sheet wherever the focus is inside it, and
// the window closes as Cancel closes it: nothing the opener reads back
// changed. Every registered template is opened as a dialog, as the page of
// a sheet, of a wizard and of a sheet nested in a page (as the program's
// frame pages nest theirs); the program's dialogs with code of their own
// are opened as their commands open them. In each, the focus goes to every
// control in turn and Escape is pressed as the window system delivers it.
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "dialogs/PropertyPageX.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/format/InsertStavesDialog.h"
#include "dialogs/format/InsertVoiceDialog.h"
#include "dialogs/format/VoiceRangesDialog.h"
#include "dialogs/format/WrapAroundDialog.h"
#include "dialogs/graphics/GalleryDialog.h"
#include "dialogs/graphics/MusicSymbolsDialog.h"
#include "dialogs/graphics/NewPolygonDialog.h"
#include "dialogs/info/InfoPages.h"
#include "dialogs/midi/MidiExportDialog.h"
#include "dialogs/notes/IrregularDivisionsDialog.h"
#include "dialogs/notes/NotesFramePage.h"
#include "dialogs/options/BeamSmoothingDialog.h"
#include "dialogs/parts/PartExtractionDialog.h"
#include "dialogs/print/PrintDialog.h"
#include "dialogs/score/BeamSlopeDialog.h"
#include "dialogs/score/BracketsBarlinesDialog.h"
#include "dialogs/score/LyricTextDialog.h"
#include "dialogs/score/PageLayoutDialog.h"
#include "dialogs/score/WavyLineDialog.h"
#include "dialogs/signs/FixedBarlinesDialog.h"
#include "dialogs/signs/MultiRestDialog.h"
#include "dialogs/undo/UndoStepsDialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "sound/pages/InstrumentChooser.h"
#include "sound/pages/QuantizeOptionsDialog.h"
#include "sound/pages/SoundMapDialogs.h"
#include "sound/pages/SoundOptionsPages.h"

#include "tests/dialogs/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Escape with the focus on each control: the window is gone, ended as
// Cancel ends it, and unchanged says the opener's values did not change.
void ExpectEscapeClosesFromEveryControl(QDialog& window, const std::string& what,
                                        const std::function<bool()>& unchanged = {})
{
    Show(window);
    std::vector<QWidget*> controls = FocusTakers(window);
    // A window without a control to take the focus keeps it itself.
    if (controls.empty())
        controls.push_back(&window);
    int pressed = 0;
    for (QWidget* control : controls) {
        if (!window.isVisible())
            Show(window);
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != &window)
            continue;
        const std::string where = what + ", focus on " + focus->metaObject()->className() + " \""
                                  + focus->objectName().toStdString() + "\"";
        PressKey(Qt::Key_Escape);
        ++pressed;
        QApplication::processEvents();
        EXPECT_FALSE(window.isVisible()) << where;
        EXPECT_EQ(window.result(), IDCANCEL) << where;
        if (unchanged)
            EXPECT_TRUE(unchanged()) << where;
    }
    EXPECT_GT(pressed, 0) << what;
    window.hide();
}

// A page that nests a sheet in itself, as the program's frame pages do.
constexpr int NestingPageId = FirstTestTemplateId + 950;
const CDialogTemplateRegistrar nestingTemplate({NestingPageId, "Nesting", {300, 220}, [](CControlHost& h) {
                                                    h.AddControl(CControlKind::PushButton, 1001, "&Outer",
                                                                 {7, 200, 60, 214});
                                                }});

class CNestingPage : public CPropertyPageX {
public:
    explicit CNestingPage(CPropertyPageX& inner) : CPropertyPageX(NestingPageId, 0) { m_sheet.AddPage(&inner); }
    bool OnInitDialog() override
    {
        CPropertyPageX::OnInitDialog();
        m_sheet.CreateAsChild(this, CRect(0, 0, width(), height() - 30));
        return true;
    }

private:
    CPropertySheetX m_sheet;
};

bool IsProgramTemplate(int id) { return id < FirstTestTemplateId || id > LastTestTemplateId; }

class DialogEscape : public ::testing::Test {
protected:
    CMainApp m_app;
};

TEST_F(DialogEscape, ClosesEveryTemplateAsDialogSheetWizardAndNestedSheet)
{
    for (int id : DialogTemplateIds()) {
        if (!IsProgramTemplate(id))
            continue;
        const std::string name = std::to_string(id) + " \"" + FindDialogTemplate(id)->caption + "\"";
        {
            CDialogX dialog(id, nullptr);
            ASSERT_TRUE(dialog.Create()) << id;
            ExpectEscapeClosesFromEveryControl(dialog, "dialog " + name);
        }
        {
            CPropertyPageX page(id, 0);
            CPropertySheetX sheet(std::string("Sheet"), nullptr);
            sheet.AddPage(&page);
            ASSERT_TRUE(sheet.Create()) << id;
            ExpectEscapeClosesFromEveryControl(sheet, "sheet page " + name);
        }
        {
            CPropertyPageX page(id, 0);
            CPropertySheetX wizard(std::string("Wizard"), nullptr);
            wizard.AddPage(&page);
            wizard.SetWizardMode();
            ASSERT_TRUE(wizard.Create()) << id;
            ExpectEscapeClosesFromEveryControl(wizard, "wizard page " + name);
        }
        {
            CPropertyPageX inner(id, 0);
            CNestingPage outer(inner);
            CPropertySheetX sheet(std::string("Nested"), nullptr);
            sheet.AddPage(&outer);
            ASSERT_TRUE(sheet.Create()) << id;
            ExpectEscapeClosesFromEveryControl(sheet, "nested sheet page " + name);
        }
    }
}

// The program's dialogs, made as their commands make them.
struct ProgramDialog {
    const char* name;
    std::function<std::unique_ptr<CDialogX>()> make;
};

template <class D>
std::function<std::unique_ptr<CDialogX>()> Make()
{
    return [] { return std::make_unique<D>(nullptr); };
}

TEST_F(DialogEscape, ClosesEveryDialogOfTheProgram)
{
    const ProgramDialog dialogs[] = {
        {"Beam smoothing", Make<CBeamSmoothingDialog>()},
        {"Fixed barlines", Make<CFixedBarlinesDialog>()},
        {"Multi-bar rest", Make<CMultiRestDialog>()},
        {"Undo steps", Make<CUndoStepsDialog>()},
        {"Insert staves", Make<CInsertStavesDialog>()},
        {"Voice ranges", Make<CVoiceRangesDialog>()},
        {"Wrap around", Make<CWrapAroundDialog>()},
        {"Insert voice", Make<CInsertVoiceDialog>()},
        {"Irregular divisions", Make<CIrregularDivisionsDialog>()},
        {"MIDI export", Make<CMidiExportDialog>()},
        {"Part extraction", Make<CPartExtractionDialog>()},
        {"Page layout", Make<CPageLayoutDialog>()},
        {"Brackets and barlines", Make<CBracketsBarlinesDialog>()},
        {"Beam slope", Make<CBeamSlopeDialog>()},
        {"Wavy line", Make<CWavyLineDialog>()},
        {"Lyric text", Make<CLyricTextDialog>()},
        {"Print", Make<CMyPrintDialog>()},
        {"Gallery name", Make<CGalleryNameDialog>()},
        {"New polygon", Make<CNewPolygonDialog>()},
        {"Author data", Make<CAuthorDataDialog>()},
        {"Sound map", [] { return std::make_unique<CSoundMapDialog>(); }},
        {"Sound assignments", Make<CSoundAssignmentsDialog>()},
        {"Instrument chooser", Make<CInstrumentChooser>()},
        {"Melody choice", Make<CMelodyChoiceDialog>()},
        {"Quantize options", Make<CQuantizeOptionsDialog>()},
    };
    for (const ProgramDialog& d : dialogs) {
        std::unique_ptr<CDialogX> dialog = d.make();
        ASSERT_TRUE(dialog->Create()) << d.name;
        ExpectEscapeClosesFromEveryControl(*dialog, d.name);
    }
}

// The focus starts on the first symbol, inside the embedded sheet: Escape
// closes the dialog there too, and the letters typed after it choose no
// symbol.
TEST_F(DialogEscape, ClosesMusicSymbolsAndItsLettersChooseNothingAfterIt)
{
    CMusicSymbolsDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Create());
    Show(dialog);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(dialog.GetSheet()->isAncestorOf(focus)) << "the focus starts on the card";
    PressKey(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDCANCEL);
    if (QWidget* still = QApplication::focusWidget(); still && still->window() == &dialog)
        PressKey(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(dialog.GetChosen(), 0);
    ExpectEscapeClosesFromEveryControl(dialog, "Music symbols", [&] { return dialog.GetChosen() == 0; });
}

// The sheets whose pages nest sheets of their own: Options with its Sound
// card, and Notes/Rests with its Notes page.
TEST_F(DialogEscape, ClosesTheSheetsWithNestedSheets)
{
    {
        CDlgPageSoundFrame sound;
        sound.m_output.m_nVolume = 77;
        CPropertySheetX sheet(std::string("Options"), nullptr);
        sheet.AddPage(&sound);
        ASSERT_TRUE(sheet.Create());
        ExpectEscapeClosesFromEveryControl(sheet, "Options, Sound", [&] { return sound.m_output.m_nVolume == 77; });
        // Enter in the nested sheet is the sheet's OK.
        Show(sheet);
        QWidget* nested = sound.m_output.GetDlgItem(1301);  // the volume field
        ASSERT_NE(nested, nullptr);
        nested->setFocus();
        PressKey(Qt::Key_Return);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), IDOK);
    }
    {
        CDlgPageNotesFrame notes;
        CPropertySheetX sheet(std::string("Notes/Rests"), nullptr);
        sheet.AddPage(&notes);
        ASSERT_TRUE(sheet.Create());
        ExpectEscapeClosesFromEveryControl(sheet, "Notes/Rests, Notes");
    }
}

}  // namespace
