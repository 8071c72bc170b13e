// The beams a duration element draws for the beam group it starts.
#include "model/draw/ViewMapping.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "platform/dc/DC.h"
#include "tests/model/ElementTestSupport.h"
#include "tests/support/RenderCompare.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace elementtest;

namespace {

// Stems up, their ends 3.5 spaces above the middle line, 2 spaces apart;
// at 10 layout units per pixel the primary beam covers rows 29 ... 38 and
// the second level rows 46 ... 55.
class ElementBeams : public ElementEnvironmentTest {
protected:
    void Group(const std::vector<int>& values)
    {
        m_chords.clear();
        m_env.items.clear();
        for (size_t i = 0; i < values.size(); ++i) {
            auto chord = std::make_unique<CChord>(values[i]);
            // An up stem stands one head width (24 px) right of the chord.
            chord->SetX(1000 + 400 * int(i) - chord->GetStemXOffsetForBeams(true));
            chord->SetIndex(unsigned(i));
            chord->SetStemUp(true);
            chord->SetStemEnd(-700);
            m_env.items.push_back(chord.get());
            m_chords.push_back(std::move(chord));
        }
        m_chords[0]->SetBeamGroupSize(int(values.size()) - 1);
    }
    QImage Draw()
    {
        QImage image = testsupport::WhiteImage(300, 120);
        CImageDC dc(image);
        m_chords[0]->DrawBeams(dc, m_mapping);
        dc.Flush();
        return image;
    }
    static bool Ink(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    CViewMapping m_mapping{2540000, 2540000, 0, 0};
    std::vector<std::unique_ptr<CChord>> m_chords;
};

}  // namespace

TEST_F(ElementBeams, SecondLevelRunsAndAHookAtTheEnd)
{
    // Two sixteenths, an eighth, a sixteenth.
    Group({4, 4, 3, 4});
    const QImage image = Draw();
    for (int x : {101, 160, 219})
        EXPECT_TRUE(Ink(image, x, 33)) << "primary beam at " << x;
    EXPECT_FALSE(Ink(image, 101, 27));
    EXPECT_FALSE(Ink(image, 101, 41));
    EXPECT_TRUE(Ink(image, 120, 50));
    EXPECT_TRUE(Ink(image, 139, 50));
    EXPECT_FALSE(Ink(image, 170, 50));
    EXPECT_FALSE(Ink(image, 192, 50));
    EXPECT_TRUE(Ink(image, 205, 50)) << "the last sixteenth's hook points left";
    EXPECT_TRUE(Ink(image, 219, 50));
}

TEST_F(ElementBeams, SubgroupBreakCutsTheSecondaryBeamOnly)
{
    Group({4, 4, 4, 4});
    m_chords[1]->SetBeamMode(CDurationItem::beamSubgroup);
    const QImage image = Draw();
    EXPECT_TRUE(Ink(image, 160, 33));
    EXPECT_TRUE(Ink(image, 120, 50));
    EXPECT_FALSE(Ink(image, 160, 50));
    EXPECT_TRUE(Ink(image, 200, 50));
}

TEST_F(ElementBeams, InvisibleNotesStillBeamUnlessAllAre)
{
    Group({3, 3});
    m_chords[1]->SetInvisible(true);
    EXPECT_TRUE(Ink(Draw(), 120, 33));
    m_chords[0]->SetInvisible(true);
    const QImage none = Draw();
    for (int x = 0; x < none.width(); ++x)
        ASSERT_FALSE(Ink(none, x, 33)) << x;
}

TEST_F(ElementBeams, NoBeamWithoutAGroup)
{
    Group({3});
    const QImage image = Draw();
    EXPECT_FALSE(Ink(image, 100, 33));
    // A group reaching past the voice's end draws what it has.
    Group({3, 3});
    m_chords[0]->SetBeamGroupSize(5);
    EXPECT_TRUE(Ink(Draw(), 120, 33));
}
