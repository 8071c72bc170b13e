// Test main: the drawing and font code needs a Qt application object; tests
// run it on the offscreen platform so no display is needed.
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // A message box nobody expected must not wait for a click that never
    // comes: answer it with its default button and say what it was.
    SetMessageBoxHook([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "unexpected message box: %s\n", r.text.c_str());
        return DefaultMessageBoxButton(r.style);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
