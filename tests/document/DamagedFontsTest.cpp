// Texts whose font size in the file is absurd: every text kind of a page
// (stave names, bar numbers, a syllable, a plain text) reads with its size
// held to the font dialog's range, and the score prints through the
// program's own PDF writer and draws on a bitmap.
#include "ScoreTestSupport.h"
#include "tests/support/ContainerEnvironmentGuard.h"
#include "tests/support/PrintedScore.h"

#include "graphics/GraphicObjectList.h"
#include "graphics/PlainTextObject.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/LyricSyllable.h"
#include "model/fonts/FontTable.h"
#include "model/templates/StaveTemplate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

struct Fonts {
    CFontHandle* names;
    CFontHandle* barNumbers;
    CFontHandle* lyrics;
    CFontHandle* text;
};

CChord* FirstChord(CVoice& voice)
{
    for (int i = 0; i < voice.GetCount(); ++i)
        if (auto* chord = dynamic_cast<CChord*>(voice.GetAt(i)))
            return chord;
    return nullptr;
}

CPlainTextObject* TextOf(CChord& chord)
{
    const CGraphicObjectList* list = chord.GetGraphics();
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (auto* text = dynamic_cast<CPlainTextObject*>(list->GetAt(i)))
            return text;
    return nullptr;
}

Fonts FontsOf(Score& score)
{
    CVoice& voice = *score.GetVoice(0, 0, 0);
    CChord* chord = FirstChord(voice);
    CPlainTextObject* text = chord ? TextOf(*chord) : nullptr;
    return {&score.GetTemplate().m_namesFont, &score.m_barNumberFont, &voice.GetLyricsFont(),
            text ? &text->GetFont() : nullptr};
}

}  // namespace

TEST(DamagedFonts, EveryTextKindReadsItsSizeHeldAndPrints)
{
    ContainerEnvironmentGuard environment;
    const int32_t sizes[] = {std::numeric_limits<int32_t>::max(), int32_t(0xFF002EE0), 40000000, -1};
    for (const int32_t size : sizes) {
        SCOPED_TRACE(size);
        Score made;
        ASSERT_TRUE(made.OnNewDocument());
        made.GetTemplate().GetTemplate(0)->m_strFullName = "Violino I";
        made.m_bShowBarNumbers = 1;
        CVoice& voice = *made.GetVoice(0, 0, 0);
        auto* chord = new CChord(CDurationItem::Quarter, 0, 2);
        voice.InsertElement(chord);
        voice.ComputeTimes();
        CLyricSyllable syllable;
        syllable.m_strSyllable = "la";
        chord->SetSyllable(0, syllable);
        auto* text = new CPlainTextObject(chord, "dolce");
        chord->AddGraphic(text);
        Fonts fonts = FontsOf(made);
        ASSERT_NE(fonts.text, nullptr);
        for (CFontHandle* font : {fonts.names, fonts.barNumbers, fonts.lyrics, fonts.text}) {
            CFontRecord record = *font->GetRecord();
            record.SetSize(size);
            font->SetRecord(record);
        }
        made.GetSystem(0)->Format();

        Score read;
        ASSERT_TRUE(LoadBytes(read, ScoreBytes(made)));
        fonts = FontsOf(read);
        ASSERT_NE(fonts.text, nullptr);
        const int32_t held = size > 0 ? CFontRecord::MaxSize : CFontRecord::MinSize;
        EXPECT_EQ(fonts.names->GetRecord()->GetSize(), held);
        EXPECT_EQ(fonts.barNumbers->GetRecord()->GetSize(), held);
        EXPECT_EQ(fonts.lyrics->GetRecord()->GetSize(), held);
        EXPECT_EQ(fonts.text->GetRecord()->GetSize(), held);

        QTemporaryDir dir;
        ASSERT_TRUE(testsupport::PrintThroughPdfWriter(read, dir.filePath("out.pdf").toStdString()));
        EXPECT_TRUE(IsCompletePdf(dir.filePath("out.pdf").toStdString()));
        testsupport::DrawFirstPageOnABitmap(read);
    }
}

// The damaged scores the print fuzz target keeps (a names font of an absurd
// size, lyrics in a font thousands of times wider than it is high): each
// one loads, prints and draws, in the ordinary test run too.
TEST(DamagedFonts, TheDamagedScoresOfThePrintSeedsPrintAndDraw)
{
    ContainerEnvironmentGuard environment;
    const fs::path seeds = fs::path(MELVORA_SOURCE_DIR) / "tests/fuzz/corpus/print";
    for (const char* name : {"damaged-names-font.qnd", "wide-lyrics-font.qnd"}) {
        SCOPED_TRACE(name);
        Score score;
        ASSERT_TRUE(LoadBytes(score, ReadBytes((seeds / name).string())));
        for (int i = 0; i < GetFontTable().GetCount(); ++i) {
            const CFontRecord& record = GetFontTable().GetRecordAt(i);
            EXPECT_TRUE(record.lfHeight == 0 ||
                        (record.lfHeight >= CFontRecord::MinSize && record.lfHeight <= CFontRecord::MaxSize));
            EXPECT_EQ(record.lfWidth, 0);
        }
        QTemporaryDir dir;
        ASSERT_TRUE(testsupport::PrintThroughPdfWriter(score, dir.filePath("out.pdf").toStdString(), 3));
        testsupport::DrawFirstPageOnABitmap(score);
    }
}
