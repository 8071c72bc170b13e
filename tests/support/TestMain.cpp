// Test main: the drawing and font code needs a Qt application object; tests
// run it on the offscreen platform so no display is needed.
#include "platform/ui/MessageBox.h"
#include "platform/ui/UnscriptedModal.h"
#include "tests/support/AbortStacks.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Under AddressSanitizer: freed blocks are overwritten, so that a library
// built without it (Qt) that reads an object freed below it crashes at once
// instead of reading stale contents that still look right.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "max_free_fill_size=65536";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallAbortStacks(argv[0]);
    // The settings and data a test leaves behind go to a folder of this
    // process, never to the user's own: test programs run side by side
    // (and several runs at once on one machine), and a test that reads
    // what another one just wrote fails only now and then. Tests that need
    // a world of their own still set up one inside.
    std::string privateRoot = (std::filesystem::temp_directory_path() / "melvora-test-XXXXXX").string();
    if (mkdtemp(privateRoot.data())) {
        setenv("XDG_CONFIG_HOME", (privateRoot + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (privateRoot + "/data").c_str(), 1);
    } else {
        privateRoot.clear();
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        // A message box nobody expected fails the test that showed it; it
        // is answered with its default button so that the test goes on to
        // its end instead of waiting for a click that never comes. A test
        // that expects a box says so with its own hook or recorder.
        SetMessageBoxHook([](const MessageBoxRequest& r) {
            ADD_FAILURE() << "unexpected message box: \"" << r.text << "\" (caption \"" << r.caption
                          << "\", style 0x" << std::hex << r.style << ")";
            return DefaultMessageBoxButton(r.style);
        });
        // So does a modal dialog that no test scripted: it is cancelled.
        SetUnscriptedModalHook([](QDialog& dialog) {
            ADD_FAILURE() << "unexpected modal dialog: \"" << dialog.windowTitle().toStdString() << "\"";
            return IDCANCEL;
        });
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!privateRoot.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateRoot, ec);
    }
    return result;
}
