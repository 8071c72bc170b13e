// The reference comparison every rendering test relies on, held to a small
// picture of its own: the same picture passes, a pixel of antialiasing
// noise passes, and a shifted glyph, a missing line, another size or a
// missing reference fail. Were it to accept every picture, this table would
// say so where no rendering test can.
#include "tests/support/RenderCompare.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

// A glyph and a line, as a rendering test draws them.
QImage Picture(QPoint glyphAt = QPoint(20, 40), bool line = true, QSize size = QSize(120, 60))
{
    QImage image = testsupport::WhiteImage(size.width(), size.height());
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(glyphAt, QStringLiteral("G"));
    if (line)
        painter.drawLine(60, 10, 60, 50);
    return image;
}

// The variable that makes the comparison write references instead, unset
// while the table runs.
class NoReferenceUpdates {
public:
    NoReferenceUpdates()
    {
        if (const char* v = std::getenv(kName))
            m_saved = v;
        unsetenv(kName);
    }
    ~NoReferenceUpdates()
    {
        if (m_saved)
            setenv(kName, m_saved->c_str(), 1);
    }

private:
    static constexpr const char* kName = "MELVORA_UPDATE_REFERENCES";
    std::optional<std::string> m_saved;
};

}  // namespace

TEST(RenderCompare, TheComparisonTellsAChangedPictureFromTheSame)
{
    NoReferenceUpdates noUpdates;
    QTemporaryDir references;
    ASSERT_TRUE(references.isValid());
    ASSERT_TRUE(Picture().save(references.filePath("picture.png")));
    QImage noisy = Picture();
    noisy.setPixel(0, 0, qRgb(0, 0, 0));  // one pixel of 7200: within 0.1 %
    struct Case {
        const char* what;
        QImage image;
        const char* reference;
        bool matches;
    };
    const Case cases[] = {
        {"the same picture", Picture(), "picture", true},
        {"one pixel of noise", noisy, "picture", true},
        {"the glyph two pixels to the right", Picture(QPoint(22, 40)), "picture", false},
        {"the glyph a pixel lower", Picture(QPoint(20, 41)), "picture", false},
        {"the line missing", Picture(QPoint(20, 40), false), "picture", false},
        {"another size", Picture(QPoint(20, 40), true, QSize(120, 61)), "picture", false},
        {"no reference", Picture(), "missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bool(testsupport::ImageMatchesReference(c.image, c.reference, references.path().toStdString())),
                  c.matches)
            << c.what;
}
