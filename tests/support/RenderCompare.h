#pragma once
// Reference-image comparison for rendering tests.
//
// A test draws into a QImage and calls EXPECT_IMAGE_MATCHES(image, "name").
// The reference is <test folder>/references/<name>.png. With the environment
// variable MELVORA_UPDATE_REFERENCES=1 the reference is (re)written from the
// image instead of compared. On a mismatch the actual image and a difference
// image go to <build>/test-output/<name>.actual.png and <name>.diff.png.
#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

struct ImageTolerance {
    int channelDelta = 8;       // a pixel differs when any channel differs by more
    double maxDifferentPercent = 0.1;  // share of differing pixels allowed
};

::testing::AssertionResult ImageMatchesReference(const QImage& image, const std::string& name,
                                                 const std::string& referenceDir,
                                                 ImageTolerance tolerance = {});

// A white RGB32 image of the given size, the surface most rendering tests use.
QImage WhiteImage(int width, int height);

}  // namespace testsupport

#define EXPECT_IMAGE_MATCHES(image, name, ...) \
    EXPECT_TRUE(::testsupport::ImageMatchesReference((image), (name), MELVORA_REFERENCE_DIR, ##__VA_ARGS__))
