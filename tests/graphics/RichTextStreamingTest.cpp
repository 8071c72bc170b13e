// The rich-text streaming functions: files, strings and measuring on a
// rich-edit control.
#include "graphics/RichTextStreaming.h"

#include "platform/archive/ArchiveException.h"
#include "platform/richedit/RtfTempFile.h"
#include "platform/richedit/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char* const kText =
    "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fcharset2 Melvora3;}}{\\colortbl ;\\red9\\green8\\blue7;}"
    "\\pard\\qc\\b Title\\par\\pard\\tx1440 Count:\\tab\\cf1 12\\f1\\'e9\\par}";

std::string PathIn(const QTemporaryDir& dir, const char* name)
{
    return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
}

int FilesInPrivateFolder()
{
    return int(QDir(QString::fromStdString(PrivateTempFolder())).entryList(QDir::Files | QDir::Hidden).size());
}

TEST(RichTextStreaming, AFileRoundTripKeepsTheRtf)
{
    QTemporaryDir dir;
    CRichEditCtrl ctrl;
    ASSERT_TRUE(RichEditSetRtf(ctrl, kText));
    const std::string before = RichEditGetRtf(ctrl);
    const std::string path = PathIn(dir, "text.rtf");
    EXPECT_TRUE(RichEditSaveRtfFile(ctrl, path));

    CRichEditCtrl other;
    EXPECT_TRUE(RichEditLoadRtfFile(other, path));
    EXPECT_EQ(RichEditGetRtf(other), before);
    EXPECT_EQ(other.GetText(), QString("Title\nCount:\t12") + QChar(0xE9));

    // Saving again truncates the file to the new, shorter content.
    CRichEditCtrl empty;
    RichEditSaveRtfFile(empty, path);
    EXPECT_TRUE(RichEditLoadRtfFile(other, path));
    EXPECT_TRUE(other.IsEmpty());
}

TEST(RichTextStreaming, AnEmptyFileLeavesTheControlAsItWas)
{
    QTemporaryDir dir;
    const std::string path = PathIn(dir, "empty.rtf");
    QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
    CRichEditCtrl ctrl;
    RichEditSetRtf(ctrl, kText);
    const std::string before = RichEditGetRtf(ctrl);
    EXPECT_FALSE(RichEditLoadRtfFile(ctrl, path));
    EXPECT_EQ(RichEditGetRtf(ctrl), before);

    // The fresh temporary file of a new text field is such a file.
    const auto temp = CreateRtfTempFile();
    EXPECT_FALSE(RichEditLoadRtfFile(ctrl, TempFilePath(*temp)));
    EXPECT_EQ(RichEditGetRtf(ctrl), before);
}

TEST(RichTextStreaming, GetRtfOfAnEmptyControlIsTheMinimalRtfZeroTerminated)
{
    CRichEditCtrl ctrl;
    const int filesBefore = FilesInPrivateFolder();
    const std::string rtf = RichEditGetRtf(ctrl);
    EXPECT_EQ(rtf, MinimalRtf());
    EXPECT_EQ(rtf.c_str()[rtf.size()], '\0');
    EXPECT_EQ(std::strlen(rtf.c_str()), rtf.size());
    // The temporary file is gone.
    EXPECT_EQ(FilesInPrivateFolder(), filesBefore);
    EXPECT_EQ(FilesInPrivateFolder(), 0);
}

TEST(RichTextStreaming, SetRtfReplacesTheContent)
{
    CRichEditCtrl ctrl;
    RichEditSetRtf(ctrl, kText);
    EXPECT_TRUE(RichEditSetRtf(ctrl, "{\\rtf1 new}"));
    EXPECT_EQ(ctrl.GetText(), "new");
    EXPECT_TRUE(RichEditSetRtf(ctrl, nullptr));
    EXPECT_TRUE(ctrl.IsEmpty());
    EXPECT_EQ(RichEditGetRtf(ctrl), MinimalRtf());
}

TEST(RichTextStreaming, MeasuringAtAWidth)
{
    CRichEditCtrl ctrl;
    QImage image(4, 4, QImage::Format_RGB32);
    CImageDC screen(image);
    const int empty = RichEditMeasureHeight(ctrl, &screen, 4000);
    RichEditSetRtf(ctrl, "{\\rtf1 x}");
    EXPECT_EQ(RichEditMeasureHeight(ctrl, &screen, 4000), empty);
    EXPECT_EQ(empty, ctrl.Layout(4000).HeightTwips() + 20);
    // The context does not change the result.
    EXPECT_EQ(RichEditMeasureHeight(ctrl, nullptr, 4000), empty);

    std::string tall = "{\\rtf1\\fs72 ";
    for (int i = 0; i < 100; ++i)
        tall += "line\\par ";
    RichEditSetRtf(ctrl, (tall + "}").c_str());
    EXPECT_EQ(RichEditMeasureHeight(ctrl, &screen, 4000), 32020);
}

TEST(RichTextStreaming, FileErrorsRaise)
{
    CRichEditCtrl ctrl;
    const std::string missing = "/nonexistent-folder/none.rtf";
    try {
        RichEditSaveRtfFile(ctrl, missing);
        FAIL() << "saved into a missing folder";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::openFailed);
        EXPECT_EQ(e.GetPath(), missing);
    }
    RichEditSetRtf(ctrl, kText);
    EXPECT_THROW(RichEditLoadRtfFile(ctrl, missing), CFileException);
    EXPECT_EQ(ctrl.GetText().left(5), "Title");
#ifdef __linux__
    EXPECT_THROW(RichEditSaveRtfFile(ctrl, "/dev/full"), CFileException);
#endif
}

}  // namespace
