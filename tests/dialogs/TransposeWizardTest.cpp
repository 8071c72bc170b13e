// The transposition wizard: where step 1 leads, the interval grid's buttons
// choosing cells as a musician expects, "Determine interval" in both modes,
// the ending that only adjusts, the choices handed back, and pictures of the
// pages for a person to look at.
#include "dialogs/DialogX.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PropertySheetX.h"
#include "dialogs/transpose/DetermineIntervalDialog.h"
#include "dialogs/transpose/TransposePages.h"
#include "model/app/AdaptFlags.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "tests/dialogs/DialogLayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using F = CTransposeChoices;

// Fixture that drives the whole wizard without a user. Run installs a modal runner that receives
// each dialog as it would open, and a script then clicks through the sheet with Page, Check and
// Choose. The wizard reads its start values from choices and writes the answers back there, so
// tests look at the live controls inside the script and at choices after Run returns. A test that
// opens the Determine dialog must fill nested before it calls Run.
class TransposeWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wizard state is reached through a global accessor and outlives a test, so each test
        // starts from a fresh one.
        GetTransposeState() = CTransposeState();
        choices.field[F::type] = 0;
        // Slurs start on and tuplet brackets off, so one click on either box gives a value that
        // differs from the start.
        choices.field[F::adjustSlurs] = 1;
        choices.field[F::adjustTuplets] = 0;
        choices.field[F::cell] = 14;
    }
    void TearDown() override
    {
        // The runner's lambda holds this, so it must be gone before the fixture is destroyed. The
        // two flags are globals as well and go back to true for the next test.
        SetModalRunner({});
        g_bAdjustSlurs = g_bAdjustTupletBrackets = true;
    }

    // Runs the wizard with a script on the open sheet; nested dialogs
    // (Determine) are answered by nested.
    int Run(std::function<int(CPropertySheetX&)> script, CKey key = CKey(CKey::CMajor))
    {
        // The script is copied into the runner, which stays installed after Run returns until the
        // next Run or TearDown replaces it.
        SetModalRunner([this, script](QDialog& d) {
            if (auto* sheet = dynamic_cast<CPropertySheetX*>(&d))
                return script(*sheet);
            // Whatever is not a property sheet is taken to be the Determine dialog without a
            // check, so a script must not open another kind of dialog. With nested empty the
            // dialog counts as cancelled.
            return nested ? nested(static_cast<CDetermineIntervalDialog&>(d)) : IDCANCEL;
        });
        return RunTransposeWizard(choices, key, nullptr);
    }
    // Gives the page that shows at this moment. After Next or Back it has to be asked for again,
    // because the pages reuse control ids: 1402 is a choice of type on step 1 but "down" on the
    // diatonic page.
    static CPropertyPageX* Page(CPropertySheetX& s) { return s.GetActivePage(); }
    // Uses click() rather than setChecked(), so the clicked signal is sent as for a mouse click.
    // On a check box it toggles, so the result depends on the state before.
    static void Check(CPropertyPageX* page, int id) { page->GetDlgItemAs<QAbstractButton>(id)->click(); }
    static void Choose(CPropertyPageX* page, int comboId, int index)
    {
        auto* combo = page->GetDlgItemAs<QComboBox>(comboId);
        combo->setCurrentIndex(index);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the
        // signal is sent by hand to reach handlers that wait for it.
        emit combo->activated(index);
    }
    // The checked button of a group of consecutive ids, -1 for none.
    static int Checked(CPropertyPageX* page, int first, int count)
    {
        for (int i = 0; i < count; ++i)
            if (page->GetDlgItemAs<QAbstractButton>(first + i)->isChecked())
                return i;
        return -1;
    }
    static bool Enabled(CPropertyPageX* page, int id) { return page->GetDlgItem(id)->isEnabled(); }

    CMainApp app;
    CMessageBoxRecorder messages;
    CTransposeChoices choices;
    std::function<int(CDetermineIntervalDialog&)> nested;
};

using P = CDlgPageTranspInterval;

TEST_F(TransposeWizard, PreferFlatsLeadsToAChromaticIntervalPage)
{
    // The script's IDOK is not what the caller gets: a finished wizard returns ID_WIZFINISH.
    const int result = Run([&](CPropertySheetX& s) {
        CPropertyPageX* type = Page(s);
        EXPECT_EQ(type->TemplateId(), IDD_TRANSPOSE_TYPE);
        Check(type, 1401);
        Choose(type, 1601, 2);  // Prefer flats
        EXPECT_TRUE(s.PressButton(PSBTN_NEXT));
        CPropertyPageX* page = Page(s);
        EXPECT_EQ(page->TemplateId(), IDD_TRANSPOSE_INTERVAL);
        EXPECT_TRUE(GetTransposeState().chromatic);
        EXPECT_FALSE(GetTransposeState().preferSharps);
        // Only the semitones and the direction are offered; cell, quality
        // and degree are cleared.
        EXPECT_TRUE(Enabled(page, P::FirstSemitone + 3));
        EXPECT_TRUE(Enabled(page, P::IdUp));
        EXPECT_FALSE(Enabled(page, P::FirstCell));
        EXPECT_FALSE(Enabled(page, P::FirstQuality + 2));
        EXPECT_FALSE(Enabled(page, P::FirstDegree + 1));
        // The grid has 26 cells, 5 qualities and 8 degrees. -1 means that no button of the group
        // is checked, which also shows that the starting cell 14 was dropped.
        EXPECT_EQ(Checked(page, P::FirstCell, 26), -1);
        EXPECT_EQ(Checked(page, P::FirstQuality, 5), -1);
        EXPECT_EQ(Checked(page, P::FirstDegree, 8), -1);
        Check(page, P::FirstSemitone + 5);
        Check(page, P::IdDown);
        return IDOK;
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(choices.field[F::keyChangeOption], 2);
    EXPECT_EQ(choices.field[F::semitones], 5);
    EXPECT_EQ(choices.field[F::direction], 1);
    // On the chromatic path the cell comes back as -1, not as the 14 set in SetUp, so the
    // semitones and the direction alone carry the interval.
    EXPECT_EQ(choices.field[F::cell], -1);
}

// F1 anywhere on a page asks for the help of the page that shows, as a
// dialog's F1 asks for the dialog's.
TEST_F(TransposeWizard, F1AsksForTheHelpOfThePageThatShows)
{
    std::vector<int> asked;
    // The hook refers to the local vector, so the previous one must be put back before the test
    // returns.
    const CDialogX::HelpHook previous = CDialogX::SetHelpHook([&](int id) { asked.push_back(id); });
    auto f1 = [](QWidget* target) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // sendEvent delivers at once, so the id is already in the list when the next key is sent.
        QApplication::sendEvent(target, &press);
    };
    Run([&](CPropertySheetX& s) {
        f1(Page(s)->GetDlgItem(1601));  // a combo box of the first step
        Check(Page(s), 1401);
        s.PressButton(PSBTN_NEXT);
        f1(Page(s)->GetDlgItem(P::FirstSemitone));
        // The key goes to the sheet itself here, not to a control of a page, and still has to ask
        // for the help of the interval page.
        f1(&s);
        return IDCANCEL;
    });
    CDialogX::SetHelpHook(previous);
    EXPECT_EQ(asked, (std::vector<int>{IDD_TRANSPOSE_TYPE, IDD_TRANSPOSE_INTERVAL, IDD_TRANSPOSE_INTERVAL}));
}

// The radio ids run in order: 1403 is the third type and gives type 2, and 1404 on the diatonic
// page is the second degree and gives index 1. After Back the type is not clicked again, so the
// second Next also shows that step 1 kept its choice.
TEST_F(TransposeWizard, MovingDiatonicallyLeadsToTheDegreePageAndBackToStepOne)
{
    const int result = Run([&](CPropertySheetX& s) {
        Check(Page(s), 1403);
        s.PressButton(PSBTN_NEXT);
        EXPECT_EQ(Page(s)->TemplateId(), IDD_TRANSPOSE_DIATONIC);
        EXPECT_EQ(s.GetWindowText(), "Transposition  -  Step 2, Intervals");
        s.PressButton(PSBTN_BACK);
        EXPECT_EQ(Page(s)->TemplateId(), IDD_TRANSPOSE_TYPE);
        s.PressButton(PSBTN_NEXT);
        Check(Page(s), 1402);      // down
        Check(Page(s), 1403 + 1);  // two degrees
        return IDOK;
    });
    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(choices.field[F::type], 2);
    EXPECT_EQ(choices.field[F::diatonicDirection], 1);
    EXPECT_EQ(choices.field[F::diatonicDegree], 1);
}

// The clicks build on each other: every row starts from the buttons the row before left checked,
// so changing the order changes the expected values. Qualities count 0 diminished, 1 minor, 2
// perfect, 3 major, 4 augmented, and steps count from 0 for the unison. "Perfect" on the minor
// third in cell 7 therefore gives the major third: cell 8, 4 semitones, quality 3, steps 2.
// Semitone 6 fits both an augmented fourth and a diminished fifth, and the fourth, cell 12, is
// expected.
TEST_F(TransposeWizard, GridButtonsChooseTheCellsAMusicianExpects)
{
    Run([&](CPropertySheetX& s) {
        Check(Page(s), 1401);
        Choose(Page(s), 1601, 0);  // diatonic interval
        s.PressButton(PSBTN_NEXT);
        CPropertyPageX* page = Page(s);
        EXPECT_EQ(Checked(page, P::FirstCell, 26), 14);  // the perfect fifth
        const struct {
            const char* what;
            int id;
            int cell, semitones, quality, steps;
        } clicks[] = {
            {"a third", P::FirstCell + 7, 7, 3, 1, 2},
            {"perfect on a third", P::FirstQuality + 2, 8, 4, 3, 2},
            {"second keeps the wish for perfect", P::FirstDegree + 1, 4, 2, 3, 1},
            // The fourth keeps the quality: a major fourth does not
            // exist, the augmented one is taken.
            {"a fourth", P::FirstDegree + 3, 12, 6, 4, 3},
            {"the perfect fourth", P::FirstCell + 11, 11, 5, 2, 3},
            {"minor on a fourth", P::FirstQuality + 1, 10, 4, 0, 3},
            {"semitone 6", P::FirstSemitone + 6, 12, 6, 4, 3},
            {"semitone 10", P::FirstSemitone + 10, 21, 10, 1, 6},
        };
        for (const auto& c : clicks) {
            Check(page, c.id);
            EXPECT_EQ(Checked(page, P::FirstCell, 26), c.cell) << c.what;
            EXPECT_EQ(Checked(page, P::FirstSemitone, 13), c.semitones) << c.what;
            EXPECT_EQ(Checked(page, P::FirstQuality, 5), c.quality) << c.what;
            EXPECT_EQ(Checked(page, P::FirstDegree, 8), c.steps) << c.what;
        }
        return IDOK;
    });
    EXPECT_EQ(choices.field[F::cell], 21);
    EXPECT_EQ(choices.field[F::semitones], 10);
}

// A key byte is 7 for C plus one for each sharp or minus one for each flat: G is 8, F is 6, E is
// 11, C sharp is 14 and C flat is 0. Direction 0 is up and 1 is down.
struct DetermineCase {
    const char* name;
    bool chromatic;
    int source, target;  // key bytes
    int direction;
    const char* shown;
    // Size without sign, or -1 where the interval has no number to compare.
    int semitones;
};

// Takes the application object and the cleanup from the wizard fixture, but the cases create the
// dialog directly and do not go through Run.
class DetermineInterval : public TransposeWizard, public ::testing::WithParamInterface<DetermineCase> {};

TEST_P(DetermineInterval, ShowsTheIntervalBetweenTheKeys)
{
    const DetermineCase& c = GetParam();
    CDetermineIntervalDialog dialog(nullptr);
    dialog.m_bChromatic = c.chromatic;
    // The key lists run from C sharp at index 0 to C flat at index 14, so an index is 14 minus the
    // key byte; C, byte 7, is index 7.
    dialog.m_nSource = 14 - c.source;
    dialog.m_nTarget = 14 - c.target;
    dialog.m_nDirection = c.direction;
    // The fields are set before Create so that the controls start from them. ASSERT stops here on
    // failure, because the lines below need the controls.
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItemText(CDetermineIntervalDialog::IdResult), c.shown);
    if (c.semitones >= 0)
        EXPECT_EQ(c.chromatic ? dialog.m_nSemitones : std::abs(dialog.m_interval.GetSemitones()), c.semitones);
    // The three lists of a key agree.
    EXPECT_EQ(ToCp1252(dialog.GetDlgItemAs<QComboBox>(CDetermineIntervalDialog::IdSourceMinor)->currentText()),
              std::string(1, "abcdefg"[0]) == "" ? "" : ToCp1252(dialog.GetDlgItemAs<QComboBox>(1602)->currentText()));
    EXPECT_EQ(dialog.GetDlgItemAs<QComboBox>(1602)->currentIndex(), 14 - c.source);
    EXPECT_EQ(dialog.GetDlgItemAs<QComboBox>(1606)->currentIndex(), 14 - c.target);
}

// The same pair of keys gives complementary intervals by direction: C to E is 4 semitones up and
// 12 - 4 = 8 down. The diatonic texts begin with the interval's name, the chromatic ones with the
// number of semitones.
INSTANTIATE_TEST_SUITE_P(
    Keys, DetermineInterval,
    ::testing::Values(DetermineCase{"CToGUpIsAFifth", false, 7, 8, 0, "perfect fifth (7)", 7},
                      DetermineCase{"CToGDownIsAFourth", false, 7, 8, 1, "perfect fourth (5)", 5},
                      DetermineCase{"CToFUpIsAFourth", false, 7, 6, 0, "perfect fourth (5)", 5},
                      DetermineCase{"CSharpToCFlatIsCompound", false, 14, 0, 0, "compound interval", -1},
                      DetermineCase{"ChromaticCToEUp", true, 7, 11, 0, "4 (major third)", 4},
                      DetermineCase{"ChromaticCToEDown", true, 7, 11, 1, "8 (minor sixth)", 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransposeWizard, DetermineStartsAtTheKeyAndPutsItsAnswerIntoTheGrid)
{
    // Starts at -1, which is no list index, so the checks at the end fail if the nested dialog
    // never ran.
    int source = -1, target = -1;
    nested = [&](CDetermineIntervalDialog& d) {
        source = d.m_nSource;
        target = d.m_nTarget;
        // D major to A major, upward: a fifth.
        d.GetDlgItemAs<QComboBox>(CDetermineIntervalDialog::IdTargetMajor)->setCurrentIndex(14 - 10);
        emit d.GetDlgItemAs<QComboBox>(CDetermineIntervalDialog::IdTargetMajor)->activated(14 - 10);
        return IDOK;
    };
    Run(
        [&](CPropertySheetX& s) {
            Check(Page(s), 1402);
            Choose(Page(s), 1602, 0);
            s.PressButton(PSBTN_NEXT);
            CPropertyPageX* page = Page(s);
            Check(page, P::FirstCell + 4);  // major second up
            Check(page, P::IdUp);
            // The runner answers the nested dialog during this click, so the grid already shows
            // the answer on the next line: D to A, cell 14 with 7 semitones.
            Check(page, P::IdDetermine);
            EXPECT_EQ(Checked(page, P::FirstCell, 26), 14);
            EXPECT_EQ(Checked(page, P::FirstSemitone, 13), 7);
            return IDOK;
        },
        CKey(9));
    EXPECT_EQ(source, 14 - 9);
    EXPECT_EQ(target, 14 - 11);  // D up a major second is E
    // 14 is also the value from SetUp, but cell 4 was clicked in between, so here it can only come
    // from the Determine answer.
    EXPECT_EQ(choices.field[F::cell], 14);
}

TEST_F(TransposeWizard, AdjustWithoutTranspositionEndsAtOnceWithItsCode)
{
    const int result = Run([&](CPropertySheetX& s) {
        CPropertyPageX* type = Page(s);
        Check(type, 1702);  // tuplet brackets on
        Check(type, 1701);  // slurs off
        Check(type, 1501);
        return IDCANCEL;  // not reached: the button ended the wizard
    });
    // The code of the button wins over the IDCANCEL the script returns, and the two check boxes
    // are handed back although no second page was visited.
    EXPECT_EQ(result, TransposeAdjustOnly);
    EXPECT_EQ(choices.field[F::adjustTuplets], 1);
    EXPECT_EQ(choices.field[F::adjustSlurs], 0);
    // Cancel leaves the choices alone.
    const CTransposeChoices before = choices;
    EXPECT_EQ(Run([](CPropertySheetX&) { return IDCANCEL; }), IDCANCEL);
    EXPECT_TRUE(std::equal(std::begin(before.field), std::end(before.field), std::begin(choices.field)));
}

// The results of mkpath and save are not looked at, so a picture that cannot be written does not
// fail a test.
void Shot(QWidget& w, const std::string& name)
{
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    w.grab().save(QString(MELVORA_TEST_OUTPUT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// Builds the sheet by hand instead of through Run, so that all three pages can be shown in turn
// whatever step 1 would lead to. The values only fill the pages for the picture; cell 8 is the
// major third.
TEST_F(TransposeWizard, PagesFitAndAreDrawnForAPerson)
{
    GetTransposeState().chromatic = false;
    CDlgPageTranspType type;
    CDlgPageTranspInterval interval;
    CDlgPageDiatonicShift diatonic;
    type.m_nType = 0;
    type.m_nKeyChangeOption = 0;
    type.m_nPlainOption = 1;
    interval.m_nCell = 8;
    interval.m_nDirection = 0;
    diatonic.m_nDirection = 0;
    diatonic.m_nDegree = 2;
    CPropertySheetX sheet;
    sheet.AddPage(&type);
    sheet.AddPage(&interval);
    sheet.AddPage(&diatonic);
    sheet.SetWizardMode();
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    // The names follow the order of the AddPage calls, since one index picks both the page and its
    // file name.
    const char* names[3] = {"transpose-type-page", "transpose-interval-page", "transpose-diatonic-page"};
    for (int i = 0; i < 3; ++i) {
        sheet.SetActivePage(i);
        // Lets the page that was just switched to be laid out and painted before it is measured
        // and grabbed.
        QApplication::processEvents();
        // ADD_FAILURE does not end the test, so one run reports the faults of every page and still
        // saves the pictures.
        for (const std::string& fault : DialogLayoutFaults(*sheet.GetActivePage()))
            ADD_FAILURE() << names[i] << ": " << fault;
        Shot(sheet, names[i]);
    }
    CDetermineIntervalDialog determine(nullptr);
    determine.m_bChromatic = false;
    determine.m_nTarget = 14 - 11;
    ASSERT_TRUE(determine.Create());
    determine.show();
    for (const std::string& fault : DialogLayoutFaults(determine))
        ADD_FAILURE() << "determine: " << fault;
    Shot(determine, "determine-interval-dialog");
}

}  // namespace
