// A version-2 score as the user meets it: opening (progress, damaged files
// refused with the document left as it was), the state after the load,
// the question of the first save, and pictures.
#include "Version2Support.h"

#include "document/ScoreFile.h"
#include "graphics/GraphicObjectList.h"
#include "model/elements/Rest.h"
#include "platform/StringTable.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "resources/StringIds.h"
#include "shell/core/MainApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace v2write;

// Two staves with names and lyrics over two systems, a header text.
File SmallScore()
{
    File f;
    f.staves.resize(2);
    f.staves[0].fullName = "Soprano";
    f.staves[0].shortName = "S.";
    f.staves[1].fullName = "Bass";
    f.staves[1].clef = 74;
    f.staves[0].brackets[1] = 49;
    f.staves[1].brackets[1] = 55;
    f.header.text = "Title";
    for (int s = 0; s < 2; ++s) {
        System& system = f.AddSystem();
        StaffRecord& top = system.Staff(0);
        top.lyrics = "Hal-le-lu-jah";
        Element first = Note(2, {{0, 0}});
        if (s == 0)
            first.Signatures(88, 7, 2, 3);
        top.Add(first).Add(Note(3, {{1, 0}})).Add(Note(3, {{2, 0}})).Add(Note(2, {{3, 0}}).Barline(2)).Add(End());
        StaffRecord& bass = system.Staff(1);
        bass.Add(Rest(1, 1)).Add(End());
    }
    return f;
}

class Version2Load : public ::testing::Test {
protected:
    void TearDown() override { GetMainApp().m_bBackup = true; }
    ScopedScoreFolder folder;
    CMessageBoxRecorder boxes;
};

TEST_F(Version2Load, OpeningReportsProgressAndLaysOutThePages)
{
    std::vector<unsigned> opened;
    std::vector<int> positions;
    auto previous = SetScoreProgressOpener([&](unsigned id) {
        opened.push_back(id);
        return [&](int p) { positions.push_back(p); };
    });
    Score score;
    const bool ok = v2test::Open(score, folder, SmallScore().ToBytes());
    SetScoreProgressOpener(previous);
    ASSERT_TRUE(ok);
    EXPECT_EQ(opened, std::vector<unsigned>{IDS_CONVERTING_V2});
    EXPECT_EQ(LoadString(IDS_CONVERTING_V2), "File will be converted from Melvora 2 format");
    ASSERT_GE(positions.size(), 4u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), 1000);
    EXPECT_FALSE(GetScoreIoProgress().IsOpen());

    EXPECT_EQ(std::vector<int32_t>(std::begin(score.m_nBeamSlope), std::end(score.m_nBeamSlope)),
              (std::vector<int32_t>{0, 0, 34, 34}));
    // Pages laid out with the staves placed: the second system lies below
    // the first, the second staff below the first.
    ASSERT_EQ(score.GetSystemCount(), 2);
    EXPECT_FALSE(score.m_lastSystemOfPage.empty());
    const CSystem& one = *score.GetSystems()[0];
    const CSystem& two = *score.GetSystems()[1];
    EXPECT_GT(two.GetYOffset(), one.GetYOffset());
    EXPECT_GT(one.GetStaff(1)->GetY(), one.GetStaff(0)->GetY());
    EXPECT_GT(score.GetTemplate().m_nFullNameWidth, 0);
    EXPECT_EQ(score.GetPathName(), folder.File("old.qnd"));
    EXPECT_FALSE(score.IsModified());
}

TEST_F(Version2Load, TheFirstSaveAsksAndNoSavesNothing)
{
    const std::vector<uint8_t> old = SmallScore().ToBytes();
    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, old));
    const std::string path = score.GetPathName();

    score.OnFileSave();  // the default answer: No
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Overwrite Melvora2 file with Melvora3 format?");
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_FALSE(fs::exists(MakeBackupPath(path)));

    boxes.QueueAnswer(IDYES);
    score.OnFileSave();
    const std::vector<uint8_t> saved = ReadBytes(path);
    ASSERT_GE(saved.size(), 8u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 8), "qnd3-v:a");
    EXPECT_EQ(ReadBytes(MakeBackupPath(path)), old);
    // Asked once only.
    boxes.Clear();
    score.OnFileSave();
    EXPECT_TRUE(boxes.Requests().empty());

    // What the user saw comes back from the saved file.
    Score again;
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.m_bLoadedFromV2, 0);
    EXPECT_EQ(again.GetTemplate().GetTemplate(0)->m_strFullName, "Soprano");
    EXPECT_EQ(again.GetTemplate().GetTemplate(1)->m_clef.GetCode(), 74);
    EXPECT_EQ(again.GetTemplate().GetJoins().size(), 1u);
    ASSERT_EQ(again.GetSystemCount(), 2);
    const auto chords = v2test::Chords(*v2test::VoiceAt(again, 1, 0));
    ASSERT_EQ(chords.size(), 4u);
    CLyricSyllable syllable;
    ASSERT_TRUE(chords[3]->GetSyllable(0, syllable));
    EXPECT_EQ(syllable.m_strSyllable, "jah");
    EXPECT_EQ(again.GetSystems()[0]->GetStaff(0)->GetMeter().GetNumerator(), 3);
}

TEST_F(Version2Load, ALoadedScoreWritesBytesThatReadBackTheSame)
{
    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, SmallScore().ToBytes()));
    const std::vector<uint8_t> first = ScoreBytes(score);
    Score again;
    ASSERT_TRUE(LoadBytes(again, first));
    EXPECT_EQ(ScoreBytes(again), first);
}

// Damaged files, each a change of a good one.
struct Damage {
    const char* what;
    std::function<void(File&)> change;
};

TEST_F(Version2Load, DamagedFilesAreRefusedAndTheDocumentStaysAsItWas)
{
    const Damage damages[] = {
        {"offset outside the block",
         [](File& f) { f.systems[0].staffs[0].offsets = std::vector<int>{0, 400, 401, 402, 403, 404}; }},
        {"negative element count", [](File& f) { f.systems[0].staffs[0].count = -1; }},
        {"negative stave count", [](File& f) { f.staveCount = -2; }},
        {"no staves", [](File& f) { f.staveCount = 0; f.staves.clear(); }},
        {"negative system count", [](File& f) { f.systemCount = -1; f.systems.clear(); }},
        {"negative picture count", [](File& f) { f.pictureCount = -1; }},
        {"negative text length", [](File& f) { f.staves[1].descriptionLength = -3; }},
        {"stave index past the staves", [](File& f) { f.systems[0].staffs[1].stave = 2; }},
        {"second voice before any staff", [](File& f) { f.systems[0].staffs[0].kind = 2; }},
        {"negative voice kind", [](File& f) { f.systems[0].staffs[0].kind = -1; }},
        {"two staves of one stave", [](File& f) { f.systems[0].staffs[1].stave = 0; }},
        {"name without its zero", [](File& f) { f.staves[0].fullNameEnd = 'x'; }},
        {"text object without its zero",
         [](File& f) { f.systems[1].staffs[1].block = Bytes{0x01, 0, 0, 0, 1, 6, 0, 1, 0, 2, 0, 1, 'a', 'b'}; }},
        {"picture larger than the file",
         [](File& f) {
             Picture p;
             p.wmf = {1, 2, 3};
             p.size = 40;
             f.pictures.push_back(p);
         }},
        {"note value 8", [](File& f) { f.systems[0].staffs[0].elements[1].value = 8; }},
        {"note value 12", [](File& f) { f.systems[0].staffs[1].elements[0].value = 12; }},
        {"more staves than a score holds",
         [](File& f) {
             f.staves.resize(256);
         }},
    };
    const File good = SmallScore();
    {
        Score check;
        ASSERT_TRUE(v2test::Open(check, folder, good.ToBytes()));
    }
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        File f = good;
        d.change(f);
        Score score;
        score.OnNewDocument();
        score.SetPathName(folder.File("kept.qnd"), false);
        boxes.Clear();
        EXPECT_FALSE(v2test::Open(score, folder, f.ToBytes(), "damaged.qnd"));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, "Invalid file format!");
        EXPECT_EQ(score.GetSystemCount(), 1);
        EXPECT_EQ(score.GetTemplate().GetCount(), 1);
        EXPECT_EQ(score.m_bLoadedFromV2, 0);
        EXPECT_EQ(score.GetPathName(), folder.File("kept.qnd"));
        EXPECT_EQ(score.m_nBeamSlope[0], 49);
    }
}

// Pictures.

// A 16-bit metafile written out by hand: the header (type 1, 9 words,
// version 3.0, size, no objects, the largest record, no parameters), the
// window origin and extent, a Polyline of three points with the default
// black pen, the end record.
std::vector<uint8_t> HandWrittenWmf()
{
    std::vector<uint8_t> b;
    auto w = [&](int v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(unsigned(v) >> 8));
    };
    w(1), w(9), w(0x0300);
    w(9 + 5 + 5 + 10 + 3), w(0);  // size in words
    w(0);
    w(10), w(0);  // largest record
    w(0);
    w(5), w(0), w(0x020B), w(0), w(0);      // SetWindowOrg 0, 0
    w(5), w(0), w(0x020C), w(100), w(100);  // SetWindowExt 100 x 100
    w(10), w(0), w(0x0325), w(3);           // Polyline, 3 points
    w(0), w(50), w(99), w(50), w(99), w(99);
    w(3), w(0), w(0);  // end
    return b;
}

std::vector<uint8_t> WrittenWmf()
{
    CMetafileDC dc(QRect(0, 0, 100, 50));
    dc.FillSolidRect(CRect(0, 0, 50, 50), RGB(255, 0, 0));
    return WriteWmf(dc.Recording());
}

TEST_F(Version2Load, PicturesBecomeEnhancedMetafilesOnTheFirstNote)
{
    v2test::RecordingMaker maker;
    File f = SmallScore();
    Picture written;
    written.wmf = WrittenWmf();
    written.xExtent = 2000;
    written.yExtent = 1000;
    Picture absent;
    absent.present = false;
    Picture byHand;
    byHand.wmf = HandWrittenWmf();
    byHand.mappingMode = 7;
    byHand.xExtent = 1000;
    byHand.yExtent = 1000;
    Picture notAMetafile;
    notAMetafile.wmf = {9, 9, 9, 9};
    f.pictures = {written, absent, byHand, notAMetafile};
    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, f.ToBytes()));

    ASSERT_EQ(maker.pictures.size(), 2u);
    const Version2Picture& a = maker.pictures[0];
    EXPECT_EQ(a.mappingMode, 8);
    EXPECT_EQ(a.picture.GetHeader().frame, CRect(0, 0, 2000, 1000));
    const Version2Picture& b = maker.pictures[1];
    EXPECT_EQ(b.picture.GetHeader().frame, CRect(0, 0, 1000, 1000));
    // Both hang on the first note of the file.
    EXPECT_EQ(v2test::ObjectNames(v2test::Chords(*v2test::VoiceAt(score, 0, 0))[0]),
              (std::vector<std::string>{"picture:0", "picture:1"}));

    // They draw what their metafiles hold: the red left half, the line.
    auto played = [](const CEnhMetaFile& picture) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CImageDC dc(image);
            picture.Play(dc, CRect(0, 0, 100, 100));
            dc.Flush();
        }
        return image;
    };
    const QImage red = played(a.picture);
    EXPECT_EQ(QColor(red.pixel(20, 50)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(red.pixel(80, 50)), QColor(Qt::white));
    const QImage line = played(b.picture);
    EXPECT_EQ(QColor(line.pixel(70, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(line.pixel(70, 70)), QColor(Qt::white));
}

TEST_F(Version2Load, APictureWithoutANoteIsDropped)
{
    v2test::RecordingMaker maker;
    File f;
    f.AddSystem().Staff(0).Add(Rest(2)).Add(End());
    Picture p;
    p.wmf = WrittenWmf();
    p.xExtent = p.yExtent = 500;
    f.pictures = {p};
    Score score;
    ASSERT_TRUE(v2test::Open(score, folder, f.ToBytes()));
    EXPECT_TRUE(maker.pictures.empty());
}

}  // namespace
