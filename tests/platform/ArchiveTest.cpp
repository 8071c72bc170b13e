#include "platform/archive/Archive.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;

template <class F>
CArchiveException::Cause ArchiveCause(F f)
{
    try {
        f();
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "no CArchiveException";
    return CArchiveException::badFormat;
}

TEST(Archive, WritesLittleEndianAndReadsBack)
{
    CArchive out = CArchive::ForWriting();
    EXPECT_TRUE(out.IsStoring());
    EXPECT_FALSE(out.IsLoading());
    out.WriteByte(0xAB);
    out.WriteWord(0x1234);
    out.WriteDword(0x89ABCDEF);
    const uint8_t run[] = {1, 2, 3};
    out.Write(run, 3);
    EXPECT_EQ(out.GetPosition(), 10u);
    Bytes bytes = out.TakeData();
    EXPECT_EQ(bytes, (Bytes{0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 1, 2, 3}));
    EXPECT_TRUE(out.Data().empty());

    CArchive in = CArchive::ForReading(std::span<const uint8_t>(bytes));
    EXPECT_TRUE(in.IsLoading());
    EXPECT_EQ(in.BytesLeft(), 10u);
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadDword(), 0x89ABCDEFu);
    EXPECT_EQ(in.BytesLeft(), 3u);
    EXPECT_EQ(in.GetPosition(), 7u);
    uint8_t back[3];
    in.Read(back, 3);
    EXPECT_EQ(Bytes(back, back + 3), Bytes(run, run + 3));
    EXPECT_EQ(in.BytesLeft(), 0u);
}

// A short read gives the bytes that are there, zeros for the rest, and the
// end-of-data error; the stream then stays at its end.
TEST(Archive, ReadPastEndFillsZerosAndRaisesEndOfData)
{
    const Bytes bytes{0x11, 0x22, 0x33};
    CArchive in = CArchive::ForReading(bytes);
    in.ReadByte();
    uint32_t value = 0xFFFFFFFF;
    uint8_t raw[4] = {9, 9, 9, 9};
    EXPECT_EQ(ArchiveCause([&] { in.Read(raw, 4); }), CArchiveException::endOfFile);
    EXPECT_EQ(Bytes(raw, raw + 4), (Bytes{0x22, 0x33, 0, 0}));
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(ArchiveCause([&] { value = in.ReadByte(); }), CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([&] { in.ReadDword(); }), CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([&] { CArchive::ForReading(Bytes{}).ReadWord(); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(value, 0xFFFFFFFFu);
}

TEST(Archive, SkipIsBoundedLikeARead)
{
    CArchive in = CArchive::ForReading(Bytes{1, 2, 3, 4});
    in.Skip(3);
    EXPECT_EQ(in.ReadByte(), 4);
    CArchive in2 = CArchive::ForReading(Bytes{1, 2});
    EXPECT_EQ(ArchiveCause([&] { in2.Skip(3); }), CArchiveException::endOfFile);
    EXPECT_EQ(in2.BytesLeft(), 0u);
}

TEST(Archive, WrongDirectionIsAnError)
{
    CArchive in = CArchive::ForReading(Bytes{1});
    EXPECT_EQ(ArchiveCause([&] { in.WriteByte(1); }), CArchiveException::readOnly);
    CArchive out = CArchive::ForWriting();
    EXPECT_EQ(ArchiveCause([&] { out.ReadByte(); }), CArchiveException::writeOnly);
    EXPECT_EQ(ArchiveCause([] { ThrowFormatError("x"); }), CArchiveException::badFormat);
}

// A moved archive that owns its block still reads the same bytes.
TEST(Archive, OwnedBlockSurvivesMoves)
{
    Bytes bytes(1000);
    std::iota(bytes.begin(), bytes.end(), 0);
    CArchive a = CArchive::ForReading(std::move(bytes));
    a.Skip(10);
    CArchive b = std::move(a);
    EXPECT_EQ(b.ReadByte(), 10);
    CArchive c = CArchive::ForWriting();
    c = std::move(b);
    EXPECT_TRUE(c.IsLoading());
    EXPECT_EQ(c.ReadByte(), 11);
    EXPECT_EQ(c.BytesLeft(), 988u);
}

TEST(Archive, EachStreamHasItsOwnContext)
{
    CArchive file = CArchive::ForWriting();
    CArchive snapshot = CArchive::ForWriting();
    EXPECT_EQ(file.Context().fileRevision, 2);
    file.Context().fileRevision = 0;
    file.Context().elementExtension.assign(120, 0xEE);  // longer than 80 bytes
    file.Context().fontSaveIndexById[7] = 0;
    file.Context().fontIdBySaveIndex.push_back(7);
    EXPECT_EQ(snapshot.Context().fileRevision, 2);
    EXPECT_TRUE(snapshot.Context().elementExtension.empty());
    EXPECT_TRUE(snapshot.Context().fontSaveIndexById.empty());

    file.Context().ResetFontIndexes();
    EXPECT_TRUE(file.Context().fontSaveIndexById.empty());
    EXPECT_TRUE(file.Context().fontIdBySaveIndex.empty());
    EXPECT_EQ(file.Context().fileRevision, 0);
    file.Context().Reset();
    EXPECT_EQ(file.Context().fileRevision, 2);
    EXPECT_TRUE(file.Context().elementExtension.empty());
}

class ArchiveFile : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

// More than the file buffer holds, so flushing in the middle is covered.
TEST_F(ArchiveFile, WritesAndReadsAFile)
{
    const std::string path = Path("score.bin");
    {
        CArchive out = CArchive::OpenFileForWriting(path);
        EXPECT_EQ(out.GetFileName(), path);
        for (uint32_t i = 0; i < 50000; ++i)
            out.WriteDword(i);
        EXPECT_EQ(out.GetPosition(), 200000u);
        out.Close();
    }
    CArchive in = CArchive::OpenFileForReading(path);
    EXPECT_EQ(in.BytesLeft(), 200000u);
    for (uint32_t i = 0; i < 50000; ++i)
        ASSERT_EQ(in.ReadDword(), i);
    EXPECT_EQ(ArchiveCause([&] { in.ReadByte(); }), CArchiveException::endOfFile);
}

TEST_F(ArchiveFile, OverAnOpenFileFromItsPosition)
{
    const std::string path = Path("open.bin");
    std::FILE* f = std::fopen(path.c_str(), "wb+");
    ASSERT_TRUE(f);
    std::fputs("HDR", f);
    {
        CArchive out = CArchive::OverFile(f, CArchive::store, path);
        out.WriteWord(0xBEEF);
        out.Close();
    }
    std::fseek(f, 3, SEEK_SET);
    CArchive in = CArchive::OverFile(f, CArchive::load, path);
    EXPECT_EQ(in.BytesLeft(), 2u);
    EXPECT_EQ(in.ReadWord(), 0xBEEF);
    std::fclose(f);  // the archive leaves a file it did not open to its owner
}

TEST_F(ArchiveFile, OpenFailuresNameTheFile)
{
    const std::string missing = Path("no/such/folder/x.bin");
    try {
        CArchive::OpenFileForReading(missing);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::openFailed);
        EXPECT_EQ(e.GetPath(), missing);
        EXPECT_NE(e.GetOsError(), 0);
    }
    EXPECT_THROW(CArchive::OpenFileForWriting(missing), CFileException);
}

// A full disk: the write error comes out of Close (or a flush), not silence.
TEST(ArchiveFullDisk, FailedWriteRaisesWriteError)
{
    std::FILE* probe = std::fopen("/dev/full", "wb");
    if (!probe)
        GTEST_SKIP() << "no /dev/full";
    std::fclose(probe);
    CArchive out = CArchive::OpenFileForWriting("/dev/full");
    try {
        for (int i = 0; i < 100000; ++i)
            out.WriteDword(uint32_t(i));
        out.Close();
        FAIL() << "no write error";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::writeFailed);
        EXPECT_EQ(e.GetPath(), "/dev/full");
    }
    CArchive small = CArchive::OpenFileForWriting("/dev/full");
    small.WriteByte(1);
    try {
        small.Close();
        FAIL() << "no write error";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::writeFailed);
    }
    EXPECT_EQ(ArchiveCause([&] { small.WriteByte(2); }), CArchiveException::readOnly);
}

}  // namespace
