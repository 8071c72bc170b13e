// The part extraction tree: one voice item per voice a template ever has,
// ticks that spread down to the voices and up as partial choices, Space
// and clicks toggling, and the chosen voices handed back per template.
#include "dialogs/DialogTemplate.h"
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/parts/PartExtractionDialog.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using D = CPartExtractionDialog;

class PartExtraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.m_templateNames = {"Soprano", "Alto", "Piano"};
        dialog.m_maxVoices = {2, 1, 0};
    }
    void TearDown() override { SetModalRunner({}); }
    int Run(std::function<void(D&, QTreeWidgetItem* root)> script, int answer = IDOK)
    {
        SetModalRunner([script, answer](QDialog& d) {
            auto& dlg = static_cast<D&>(d);
            script(dlg, dlg.Tree()->topLevelItem(0));
            return answer;
        });
        return dialog.DoModal();
    }
    static std::vector<int> States(QTreeWidgetItem* root)
    {
        std::vector<int> s{D::GetState(root)};
        for (int i = 0; i < root->childCount(); ++i) {
            s.push_back(D::GetState(root->child(i)));
            for (int k = 0; k < root->child(i)->childCount(); ++k)
                s.push_back(D::GetState(root->child(i)->child(k)));
        }
        return s;
    }
    D dialog;
};

TEST_F(PartExtraction, TicksSpreadDownAndUp)
{
    Run([](D& d, QTreeWidgetItem* root) {
        ASSERT_TRUE(root);
        EXPECT_EQ(root->text(0), "All staves");
        EXPECT_TRUE(root->font(0).bold());
        ASSERT_EQ(root->childCount(), 3);
        EXPECT_EQ(root->child(0)->childCount(), 2);
        EXPECT_EQ(root->child(0)->child(1)->text(0), "2. Voice");
        EXPECT_EQ(root->child(2)->childCount(), 0);
        // Root, Soprano (1., 2.), Alto (1.), Piano.
        EXPECT_EQ(States(root), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
        d.Toggle(root);
        EXPECT_EQ(States(root), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
        d.Toggle(root->child(0)->child(1));
        EXPECT_EQ(States(root), (std::vector<int>{2, 2, 1, 0, 1, 1, 1}));
        // A partly chosen item becomes chosen.
        d.Toggle(root->child(0));
        EXPECT_EQ(States(root), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
        d.Toggle(root);
        // A click on a label, and Space on the current item.
        emit d.Tree()->itemClicked(root->child(1)->child(0), 0);
        EXPECT_EQ(States(root), (std::vector<int>{2, 0, 0, 0, 1, 1, 0}));
        d.Tree()->setCurrentItem(root->child(0)->child(0));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(d.Tree(), &space);
        EXPECT_EQ(States(root), (std::vector<int>{2, 2, 1, 0, 1, 1, 0}));
        // The two buttons open and close the template items.
        d.GetDlgItemAs<QAbstractButton>(D::IdComplete)->click();
        EXPECT_TRUE(root->child(0)->isExpanded());
        d.GetDlgItemAs<QAbstractButton>(D::IdStavesOnly)->click();
        EXPECT_TRUE(root->isExpanded());
        EXPECT_FALSE(root->child(0)->isExpanded());
    });
    EXPECT_EQ(dialog.m_chosen, (std::vector<std::string>{"1", "1", ""}));
}

TEST_F(PartExtraction, EveryVoiceHandedBackAndTheDialogDrawnForAPerson)
{
    Run([](D& d, QTreeWidgetItem* root) {
        d.Toggle(root);
        d.OnComplete();
        d.show();
        QApplication::processEvents();
        for (const std::string& fault : DialogLayoutFaults(d))
            ADD_FAILURE() << fault;
        d.Toggle(root->child(1)->child(0));
        QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
        d.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/part-extraction-dialog.png");
    });
    EXPECT_EQ(dialog.m_chosen, (std::vector<std::string>{"12", "", ""}));
}

}  // namespace

#include "dialogs/info/InfoPages.h"
#include "dialogs/undo/UndoStepsDialog.h"

namespace {

TEST(DialogHelpButtons, AskForTheHelpOfTheirDialog)
{
    std::vector<int> asked;
    const CDialogX::HelpHook previous = CDialogX::SetHelpHook([&](int id) { asked.push_back(id); });
    CPartExtractionDialog parts;
    CAuthorDataDialog author;
    CUndoStepsDialog undo;
    for (CDialogX* dialog : std::initializer_list<CDialogX*>{&parts, &author, &undo}) {
        ASSERT_TRUE(dialog->Create());
        auto* help = dialog->GetDlgItemAs<QAbstractButton>(IDC_HELP);
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isEnabled());
        help->click();
    }
    CDialogX::SetHelpHook(previous);
    EXPECT_EQ(asked, (std::vector<int>{IDD_PART_EXTRACTION, IDD_AUTHOR_DATA, IDD_UNDO_STEPS}));
}

// Whatever its template, a Help button (the framework's 57670, or the
// dialog Help button 9) is enabled and asks for the help of its dialog.
TEST(DialogHelpButtons, EveryTemplatesHelpButtonAsksForItsTemplate)
{
    int withHelp = 0;
    for (int id : DialogTemplateIds()) {
        if (id >= FirstTestTemplateId && id <= LastTestTemplateId)
            continue;
        CDialogX dialog(id, nullptr);
        ASSERT_TRUE(dialog.Create()) << id;
        for (int button : {IDC_HELP, IDC_DIALOG_HELP}) {
            auto* help = dialog.GetDlgItemAs<QAbstractButton>(button);
            if (!help)
                continue;
            ++withHelp;
            std::vector<int> asked;
            const CDialogX::HelpHook previous = CDialogX::SetHelpHook([&](int t) { asked.push_back(t); });
            EXPECT_TRUE(help->isEnabled()) << "template " << id << " \"" << FindDialogTemplate(id)->caption << "\"";
            help->click();
            CDialogX::SetHelpHook(previous);
            EXPECT_EQ(asked, std::vector<int>{id}) << "template " << id;
        }
    }
    EXPECT_GT(withHelp, 0);
}

}  // namespace
