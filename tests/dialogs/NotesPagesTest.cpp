// The pages of the Notes/Rests sheet, the irregular-division dialog and
// the tuplet example: each page's fields in and out through the modal
// runner with its mixed values, the presets and covers, the checks, the
// picture lists, the nested sheet, and pictures of every page for a person
// to look at.
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/notes/ChordsGeneralPage.h"
#include "dialogs/notes/HeadsPage.h"
#include "dialogs/notes/IrregularDivisionsDialog.h"
#include "dialogs/notes/NotePictures.h"
#include "dialogs/notes/NotesFramePage.h"
#include "dialogs/notes/RestsPage.h"
#include "dialogs/notes/TupletExample.h"
#include "dialogs/notes/TupletsPage.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/ui/MessageBox.h"
#include "shell/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void SaveShot(QWidget& window, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    window.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

class NotesPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"); }
    void TearDown() override { SetModalRunner({}); }

    CMainApp m_app;
    CMessageBoxRecorder m_messages;
};

}  // namespace

TEST_F(NotesPages, PicturesOfEveryPage)
{
    CDlgPageChordsGeneral general;
    general.m_nCount = 12;
    CDlgPageTuplets value;
    value.m_tuplet = CTuplet(3, false);
    CDlgPageNotesFrame notes;
    notes.m_nCount = 9;
    CDlgPageHeads heads;
    heads.m_nCount = 14;
    heads.m_nHeadForm = 1;
    CDlgPageRests rests;
    rests.m_nCount = 3;
    CPropertySheetX sheet(IDS_NOTES_RESTS, nullptr);
    for (CPropertyPageX* p : {static_cast<CPropertyPageX*>(&general), static_cast<CPropertyPageX*>(&value),
                              static_cast<CPropertyPageX*>(&notes), static_cast<CPropertyPageX*>(&heads),
                              static_cast<CPropertyPageX*>(&rests)})
        sheet.AddPage(p);
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    const char* names[] = {"general", "value", "notes", "heads", "rests"};
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        sheet.SetActivePage(i);
        QApplication::processEvents();
        SaveShot(sheet, std::string("notes-sheet-") + names[i]);
    }
    sheet.SetActivePage(2);
    for (int i = 0; i < notes.m_inner.GetPageCount(); ++i) {
        notes.m_inner.SetActivePage(i);
        QApplication::processEvents();
        SaveShot(sheet, "notes-sheet-notes-" + std::to_string(i));
    }
    CIrregularDivisionsDialog dialog;
    dialog.m_tuplet = CTuplet(5, true);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QApplication::processEvents();
    SaveShot(dialog, "irregular-divisions");
}
