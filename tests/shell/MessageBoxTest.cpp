// The message box helper: the recorder that tests use, and the real dialog.
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

TEST(MessageBoxHelper, ButtonsAndDefaults)
{
    struct Case {
        unsigned style;
        std::vector<int> buttons;
        int defaultButton;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONSTOP, {IDYES, IDNO}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_OK | MB_DEFBUTTON3, {IDOK}, IDOK},  // no third button: the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.style), c.buttons) << c.style;
        EXPECT_EQ(DefaultMessageBoxButton(c.style), c.defaultButton) << c.style;
    }
}

TEST(MessageBoxHelper, RecorderRecordsAndAnswers)
{
    {
        CMessageBoxRecorder recorder;
        recorder.QueueAnswer(IDNO);
        EXPECT_EQ(ShowMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(ShowMessageBox("Really?", MB_YESNO | MB_DEFBUTTON2, "Caption"), IDNO);
        EXPECT_EQ(ShowMessageBox("Done."), IDOK);
        ASSERT_EQ(recorder.Requests().size(), 3u);
        EXPECT_EQ(recorder.Requests()[0].text, "Save changes?");
        EXPECT_EQ(recorder.Requests()[0].style, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(recorder.Requests()[1].caption, "Caption");
        EXPECT_EQ(recorder.Requests()[2].style, MB_OK | MB_ICONEXCLAMATION);
        {
            // Recorders nest; the inner one sees only its own messages.
            CMessageBoxRecorder inner;
            ShowMessageBox("inner", MB_OK);
            EXPECT_EQ(inner.Requests().size(), 1u);
        }
        ShowMessageBox("outer again", MB_OK);
        EXPECT_EQ(recorder.Requests().size(), 4u);
    }
    // A plain hook sees the text of a string-table id.
    std::string seen = "unset";
    MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest& r) {
        seen = r.text;
        return IDCANCEL;
    });
    EXPECT_EQ(ShowMessageBox(0xFFFFFFF0u, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(seen, LoadString(0xFFFFFFF0u));
    SetMessageBoxHook(previous);
}

// Clicks a button of the message box once it is shown.
void ClickWhenShown(QMessageBox::StandardButton button, QString* text, QString* title,
                    QMessageBox::Icon* icon)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ClickWhenShown(button, text, title, icon);
            return;
        }
        *text = box->text();
        *title = box->windowTitle();
        *icon = box->icon();
        box->button(button)->click();
    });
}

TEST(MessageBoxHelper, TheDialogShowsWindows1252Text)
{
    ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
    // The test main answers unexpected boxes; this test wants the real dialog.
    MessageBoxHook saved = SetMessageBoxHook({});
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ClickWhenShown(QMessageBox::No, &text, &title, &icon);
    int result = ShowMessageBox("Caf\xE9 \x80 5", MB_YESNOCANCEL | MB_ICONSTOP);
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(text, QString::fromUtf8("Café € 5"));
    EXPECT_EQ(title, QStringLiteral("Melvora"));
    EXPECT_EQ(icon, QMessageBox::Critical);

    ClickWhenShown(QMessageBox::Ok, &text, &title, &icon);
    EXPECT_EQ(ShowMessageBox("x", MB_OKCANCEL | MB_ICONINFORMATION, "Melvora \xAB" "1\xBB"), IDOK);
    EXPECT_EQ(title, QString::fromUtf8("Melvora «1»"));
    EXPECT_EQ(icon, QMessageBox::Information);
    SetMessageBoxHook(saved);
}

}  // namespace
