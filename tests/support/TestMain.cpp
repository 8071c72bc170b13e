// Test main: the drawing and font code needs a Qt application object; tests
// run it on the offscreen platform so no display is needed.
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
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
        // A message box nobody expected must not wait for a click that
        // never comes: answer it with its default button and say what it was.
        SetMessageBoxHook([](const MessageBoxRequest& r) {
            std::fprintf(stderr, "unexpected message box: %s\n", r.text.c_str());
            return DefaultMessageBoxButton(r.style);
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
