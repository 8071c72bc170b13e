// A score carrying one object of each line-like kind on its notes and one
// on the page anchor saves, loads and saves again byte for byte. Its file
// is also a seed of Midlane's export fuzz target, and the Midlane tests
// convert it (tests/midiconv), so the converter's object skipper keeps
// agreeing with every record the program writes. MELVORA_UPDATE_REFERENCES=1
// writes the file afresh.
#include "ScoreTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/LineObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "model/containers/Voice.h"
#include "model/elements/Chord.h"
#include "model/elements/PageAnchor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string FixturePath()
{
    return (fs::path(MELVORA_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "midlane_export" / "line_kinds.qnd").string();
}

void Fill(Score& score)
{
    score.OnNewDocument();
    CVoice& voice = *score.GetSystems()[0]->GetStaff(0)->GetVoice(0);
    std::vector<CChord*> notes;
    for (int i = 0; i < 8; ++i) {
        notes.push_back(new CChord(2, 0, i - 3, 0));
        voice.InsertElement(notes.back());
    }
    const int kinds[] = {graphicRectangle, graphicLine, graphicWavyLine, graphicSlur, graphicStaveLines,
                         graphicHairpin, graphicTupletBracket, graphicTrillLine};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        CGraphicObject* object = CreateGraphicObject(kinds[i]);
        notes[i % 4]->AddGraphic(object);
        object->SetAnchorOffset(3);
    }
    auto* polygon = new CPolygonObject(notes[5], 6);
    notes[5]->AddGraphic(polygon);
    auto* box = new CRepeatBoxObject;
    box->SetNumbers(1, 1);
    notes[6]->AddGraphic(box);
    box->SetAnchorOffset(1);
    auto* pageLine = new CLineObject;
    score.GetPageAnchor()->AddGraphic(pageLine);
    auto* gallerySlur = new CSlurObject;
    gallerySlur->SetDashSpace(16);
    score.GetGallery().Add(gallerySlur);
    score.m_galleryNames = {"dashed slur"};
}

TEST(LineKindScoreFile, EveryLineKindOnNotesAndPagesSavesAsItLoaded)
{
    ScopedScoreFolder folder;
    Score score;
    Fill(score);
    const std::vector<uint8_t> bytes = ScoreBytes(score);
    const char* update = std::getenv("MELVORA_UPDATE_REFERENCES");
    if (update && std::string(update) == "1")
        WriteBytes(FixturePath(), bytes);
    const std::vector<uint8_t> stored = ReadBytes(FixturePath());
    EXPECT_EQ(stored, bytes) << "the writer changed; MELVORA_UPDATE_REFERENCES=1 writes the fixture afresh";

    Score loaded;
    ASSERT_TRUE(LoadBytes(loaded, stored));
    EXPECT_EQ(ScoreBytes(loaded), stored);
    const CVoice& voice = *loaded.GetSystems()[0]->GetStaff(0)->GetVoice(0);
    int objects = 0;
    for (int i = 0; i < voice.GetCount(); ++i)
        if (const auto* item = dynamic_cast<const CDurationItem*>(voice.GetAt(i)))
            if (item->GetGraphics())
                objects += item->GetGraphics()->GetCount();
    EXPECT_EQ(objects, 10);
}

}  // namespace
