// Real objects edited with the mouse in the score view: a line's end
// stretched, its anchor moved three notes on, a group of a text and a line
// dragged. Each is one undo step, and Undo and Redo bring back the score
// byte for byte as it stood before and after each step.
#include "tests/views/GraphicObjectsFixture.h"

#include "graphics/GroupObject.h"
#include "graphics/LineObject.h"
#include "graphics/PlainTextObject.h"
#include "model/fonts/FontRecord.h"
#include "platform/archive/Archive.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(Score& score)
{
    CArchive ar = CArchive::ForWriting();
    score.Serialize(ar);
    return ar.TakeData();
}

TEST_F(GraphicObjectsTest, MouseEditsOfRealObjectsUndoAndRedoByteForByte)
{
    AddNotes({0, 2, 4, 6, 5, 3});
    view->OnLButtonUp(0, CPoint(0, 0));

    auto* line = new CLineObject;
    ChordAt(2)->AddGraphic(line);
    line->SetAnchorOffset(1);
    line->SetStart(CPoint(-16, -200));
    line->SetEnd(CPoint(16, -160));

    auto* group = new CGroupObject;
    ChordAt(4)->AddGraphic(group);
    auto* text = new CPlainTextObject(nullptr, "espressivo");
    text->GetFont().SetRecord(CFontRecord(CFontRecord::textDefault));
    text->SetOffset(CPoint(0, 200));
    group->AddMember(text);
    auto* underline = new CLineObject;
    underline->SetStart(CPoint(0, 216));
    underline->SetEnd(CPoint(64, 216));
    group->AddMember(underline);
    Reformat();

    std::vector<std::vector<uint8_t>> states{Bytes(*score)};

    // The line's end handle, pulled right and up.
    const CPoint middle((Pixel(line->GetStartPoint()).x + Pixel(line->GetEndPoint()).x) / 2,
                        (Pixel(line->GetStartPoint()).y + Pixel(line->GetEndPoint()).y) / 2);
    Click(middle);
    ASSERT_EQ(view->GetMarkedCount(), 1);
    ASSERT_EQ(view->GetMarkedObject(0), line);
    const CPoint end = Pixel(line->GetEndPoint());
    Drag(end, CPoint(end.x + 15, end.y - 8));
    states.push_back(Bytes(*score));

    // Its anchor mark, dropped on the note three on.
    ASSERT_EQ(view->GetMarkedObject(0), line);
    const CRect mark = Pixels(line->GetAnchorMarkRect(view->GetMapping(), false));
    Drag(mark.CenterPoint(), Pixel(At(5)->GetPosition()), 6);
    ASSERT_NE(ChordAt(5)->GetGraphics(), nullptr);
    EXPECT_EQ(ChordAt(5)->GetGraphicAt(0), line);
    states.push_back(Bytes(*score));

    // The group, taken by its text.
    Click(Centre(text));
    ASSERT_EQ(view->GetMarkedCount(), 1);
    ASSERT_EQ(view->GetMarkedObject(0), group);
    Drag(Centre(text), CPoint(Centre(text).x + 10, Centre(text).y + 6));
    states.push_back(Bytes(*score));

    EXPECT_EQ(StepNames(),
              (std::vector<std::string>{"Line Stretch/move", "Move graphics anchor", "Group Stretch/move"}));
    for (size_t i = 1; i < states.size(); ++i)
        EXPECT_NE(states[i], states[i - 1]) << "step " << i << " changed nothing";

    for (size_t i = states.size() - 1; i > 0; --i) {
        view->OnEditUndo();
        EXPECT_EQ(Bytes(*score), states[i - 1]) << "undo of step " << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        view->OnEditRedo();
        EXPECT_EQ(Bytes(*score), states[i]) << "redo of step " << i;
    }
}

}  // namespace
