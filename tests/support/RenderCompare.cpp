/*
 * Judges a drawn image pixel by pixel against a stored PNG, or stores it as the new PNG when the
 * environment asks for that. Both images are brought to RGB32 first, so that their rows can be
 * read as QRgb arrays. A pixel is judged by its worst colour channel, and the share of differing
 * pixels decides the result. The output folder receives the actual image on a failed comparison,
 * and the difference image only when the sizes agreed.
 */
#include "tests/support/RenderCompare.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testsupport {

QImage WhiteImage(int width, int height)
{
    // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

::testing::AssertionResult ImageMatchesReference(const QImage& image, const std::string& name,
                                                 const std::string& referenceDir,
                                                 ImageTolerance tolerance)
{
    const QString refPath = QString::fromStdString(referenceDir + "/" + name + ".png");
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    const char* update = std::getenv("MELVORA_UPDATE_REFERENCES");
    // Any value but exactly "1", such as "0" or "true", still compares.
    if (update && std::strcmp(update, "1") == 0) {
        // Saving an image creates no folders, so the path must exist first.
        QDir().mkpath(QFileInfo(refPath).absolutePath());
        if (!actual.save(refPath))
            return ::testing::AssertionFailure() << "cannot write reference " << refPath.toStdString();
        return ::testing::AssertionSuccess();
    }

    const QString outDir = QStringLiteral(MELVORA_TEST_OUTPUT_DIR);
    QDir().mkpath(outDir);
    const QString actualPath = outDir + "/" + QString::fromStdString(name) + ".actual.png";
    const QString diffPath = outDir + "/" + QString::fromStdString(name) + ".diff.png";

    QImage reference(refPath);
    // Null means that the file is missing or could not be decoded.
    if (reference.isNull()) {
        actual.save(actualPath);
        return ::testing::AssertionFailure()
               << "no reference " << refPath.toStdString() << " (actual image in " << actualPath.toStdString()
               << "; run with MELVORA_UPDATE_REFERENCES=1 to create it)";
    }
    reference = reference.convertToFormat(QImage::Format_RGB32);
    // The loop below indexes both images by the actual one's width and height, so unequal sizes
    // must leave here.
    if (reference.size() != actual.size()) {
        actual.save(actualPath);
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << " differs from reference " << reference.width() << "x"
                                             << reference.height() << " (actual in " << actualPath.toStdString()
                                             << ")";
    }

    QImage diff(actual.size(), QImage::Format_RGB32);
    diff.fill(Qt::white);
    long differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // Channels 250 against 240 give 10, over the default limit of 8; a delta of exactly 8
            // still passes.
            const int delta = std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                                        std::abs(qBlue(a[x]) - qBlue(r[x]))});
            if (delta > tolerance.channelDelta) {
                ++differing;
                d[x] = qRgb(255, 0, 0);
            } else if (qGray(r[x]) < 128) {
                d[x] = qRgb(200, 200, 200);  // faint reference for orientation
            }
        }
    }
    // At 480 x 640 there are 307200 pixels, so the default 0.1 percent lets 307 differ and fails
    // at 308.
    const double percent = 100.0 * differing / (double(actual.width()) * actual.height());
    if (percent > tolerance.maxDifferentPercent) {
        actual.save(actualPath);
        diff.save(diffPath);
        return ::testing::AssertionFailure() << name << ": " << differing << " pixels (" << percent
                                             << "%) differ from the reference; see " << actualPath.toStdString()
                                             << " and " << diffPath.toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
