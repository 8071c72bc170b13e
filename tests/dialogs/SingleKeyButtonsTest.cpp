// Buttons that a single key presses, as the help tells: the key alone, with
// the focus on any control of the dialog, presses the button and does what
// the button does.
#include "dialogs/ModalRunner.h"
#include "dialogs/graphics/MusicSymbolsDialog.h"
#include "dialogs/signs/FixedBarlinesDialog.h"
#include "model/font/MusicFont.h"
#include "tests/dialogs/DialogKeys.h"
#include "tests/shell/SettingsEnvironment.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

bool Checked(CControlHost& host, int id) { return host.GetDlgItemAs<QAbstractButton>(id)->isChecked(); }

// Each digit 1 to 6, from the main keys and the keypad, with the focus on
// each control in turn: the dialog ends as OK with that barline and the
// reach and the box read from the controls.
TEST(SingleKeyButtons, FixedBarlinesDigitsPressTheirButtons)
{
    const Qt::KeyboardModifiers keyboards[] = {Qt::NoModifier, Qt::KeypadModifier};
    for (Qt::KeyboardModifiers keyboard : keyboards)
        for (int digit = 1; digit <= 6; ++digit) {
            CFixedBarlinesDialog probe;
            ASSERT_TRUE(probe.Create());
            const size_t controls = FocusTakers(probe).size();
            ASSERT_GE(controls, 11u);  // six buttons, three radios, the box, Cancel
            for (size_t n = 0; n < controls; ++n) {
                CFixedBarlinesDialog dlg;
                ASSERT_TRUE(dlg.Create());
                dlg.GetDlgItemAs<QAbstractButton>(1403)->setChecked(true);
                dlg.GetDlgItemAs<QAbstractButton>(1701)->setChecked(true);
                Show(dlg);
                QWidget* control = FocusTakers(dlg)[n];
                control->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), control);
                const int reach = Checked(dlg, 1401) ? 0 : Checked(dlg, 1402) ? 1 : 2;
                const std::string where = "digit " + std::to_string(digit)
                                          + (keyboard == Qt::KeypadModifier ? " (keypad)" : "") + ", focus on "
                                          + std::to_string(GetControlId(control));
                PressKey(Qt::Key_0 + digit, QString::number(digit), keyboard);
                QApplication::processEvents();
                EXPECT_FALSE(dlg.isVisible()) << where;
                EXPECT_EQ(dlg.result(), IDOK) << where;
                EXPECT_EQ(dlg.m_nBarline, digit - 1) << where;
                EXPECT_EQ(dlg.m_nReach, reach) << where;
                EXPECT_EQ(dlg.m_bAllStaves, 1) << where;
                dlg.hide();
            }
        }
}

class SingleKeySymbols : public SettingsEnvironment {
protected:
    void TearDown() override
    {
        SetModalRunner({});
        RemoveMusicFont();
        SettingsEnvironment::TearDown();
    }
};

// A card's letter alone chooses its symbol with the focus on any control of
// the card, B also for the second symbol, which has no mnemonic.
TEST_F(SingleKeySymbols, MusicSymbolLettersChooseFromEveryControlOfTheCard)
{
    ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
    WriteFile(ProgramDat(), "[Symbols]\nN=1\nSeparator=|\n1=Dynamics|pfm\n");
    const std::string symbols = "pfm";
    for (size_t position = 0; position < symbols.size(); ++position)
        for (size_t n = 0;; ++n) {
            bool tried = false;
            std::string where;
            SetModalRunner([&](QDialog& dialog) {
                Show(dialog);
                CDlgPagePalette* card = static_cast<CMusicSymbolsDialog&>(dialog).GetCard(0);
                std::vector<QWidget*> controls;
                for (QWidget* w : FocusTakers(dialog))
                    if (card->isAncestorOf(w))
                        controls.push_back(w);
                if (n >= controls.size())
                    return int(IDCANCEL);
                tried = true;
                controls[n]->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                const char letter = CDlgPagePalette::Letters[position];
                where = std::string("letter ") + letter + ", focus on " + std::to_string(GetControlId(controls[n]));
                PressKey(Qt::Key_A + (letter - 'A'), QString(QChar(letter).toLower()));
                QApplication::processEvents();
                return int(IDCANCEL);  // a chosen symbol has ended it already
            });
            const uint8_t chosen = RunMusicSymbolsDialog();
            if (!tried)
                break;
            EXPECT_EQ(chosen, uint8_t(symbols[position])) << where;
        }
}

}  // namespace
