// Text fields: the record (aspect, RTF count, width 0 reading height 0, a
// read aspect written back as read), the default field on a note, a field
// without text, drawing its own layout into its rectangle, and the two
// width handles: the height follows the re-flowed text and the width stops
// at 5 mm.
#include "tests/graphics/FakeTrackerHost.h"
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/TextFieldObject.h"
#include "model/containers/Staff.h"
#include "model/containers/Voice.h"
#include "platform/MulDiv.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/richedit/RichTextLayoutCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <variant>

using namespace graphictest;

namespace {

const std::string kLongText =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}}\f0\fs24 Andante con moto: the melody in the upper voice )"
    R"(sings over the quiet accompaniment, always legato, never hurried.\par})";

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

int ReadFailure(const Bytes& bytes, CTextFieldObject& field)
{
    CArchive ar = CArchive::ForReading(bytes);
    try {
        field.Serialize(ar);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    return -1;
}

const Bytes kBase = {0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0xE0};

TEST(TextFieldRecord, GeometryAsAspectThenTheRtfBytes)
{
    CTextFieldObject field;
    field.SetGeometry(CPoint(4, -2), 100, 50);
    field.SetRtf("{\\rtf1 x}");
    const Bytes bytes = WriteObject(field);
    EXPECT_EQ(Hex(bytes), Hex(Cat({kBase, {0x04, 0xFE, 0x64, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x09}, Bytes(
                                                  {'{', '\\', 'r', 't', 'f', '1', ' ', 'x', '}'})})));
    CTextFieldObject read;
    ASSERT_EQ(ReadFailure(bytes, read), -1);
    EXPECT_EQ(read.GetHeight(), 50);
    EXPECT_EQ(read.GetRtf(), "{\\rtf1 x}");
    EXPECT_EQ(Hex(WriteObject(read)), Hex(bytes));
    std::unique_ptr<CGraphicObject> copy(read.Clone());
    EXPECT_EQ(Hex(WriteObject(*copy)), Hex(bytes));
}

TEST(TextFieldRecord, ReadingCasesAndWhatTheyWriteBack)
{
    const Bytes point = {0x00, 0x00};
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
        int height;
    };
    const Case cases[] = {
        {"width 0: height 0", Cat({kBase, point, {0x00, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}}), -1, 0},
        // Aspect 1 at width 3 gives height 0, and is written back as 1.
        {"an aspect that does not come back from the height", Cat({kBase, point, {0x03, 0x01, 0x00}}), -1, 0},
        {"no text", Cat({kBase, point, {0x10, 0x80, 0x00, 0x40, 0x00}}), -1, 4},
        {"count beyond the bytes left", Cat({kBase, point, {0x10, 0x00, 0x05, '{', '}'}}),
         CArchiveException::badFormat, 0},
        {"count near 2^32", Cat({kBase, point, {0x10, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
         CArchiveException::badFormat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextFieldObject field;
        EXPECT_EQ(ReadFailure(c.bytes, field), c.cause);
        if (c.cause != -1)
            continue;
        EXPECT_EQ(field.GetHeight(), c.height);
        EXPECT_EQ(Hex(WriteObject(field)), Hex(c.bytes));
    }

    // A field whose height changed writes the aspect of its new height.
    CTextFieldObject field;
    ASSERT_EQ(ReadFailure(Cat({kBase, point, {0x03, 0x01, 0x00}}), field), -1);
    field.SetGeometry(CPoint(0, 0), 100, 25);
    const Bytes written = WriteObject(field);
    EXPECT_EQ(Hex(Bytes(written.begin() + 9, written.end())), "64 80 00 40 00");
}

TEST(TextField, OnANoteItIs40MillimetresWideAtTheAnchorAndAsHighAsItsText)
{
    CSpaceEnvironment space(160);
    CStaff staff(nullptr, true);
    auto* chord = new CChord;
    chord->SetX(1500);
    staff.GetVoice(0)->InsertElement(chord);

    QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("text.rtf").toStdString();
    std::ofstream(path, std::ios::binary) << kLongText;
    auto* field = new CTextFieldObject(chord, path);
    chord->AddGraphic(field);
    EXPECT_EQ(field->GetRtf(), kLongText);
    EXPECT_EQ(field->GetPosition(), CPoint(0, 0));
    EXPECT_EQ(field->GetWidth(), 800);
    const CPoint a = field->GetAnchorPoint(false);
    const CRect r = field->GetRect();
    EXPECT_EQ(r.TopLeft(), a);
    EXPECT_EQ(r.Width(), 4000);
    EXPECT_NEAR(r.Height(), field->MeasureHeight(4000), 5);
    EXPECT_GT(field->MeasureHeight(4000), field->MeasureHeight(20000));  // fewer lines when wider

    EXPECT_THROW(CTextFieldObject(chord, path + ".missing"), CFileException);
}

TEST(TextField, WithoutTextItIsAnEmptyDocumentOfOneEmptyLine)
{
    std::unique_ptr<CGraphicObject> made(CreateGraphicObject(graphicTextField));
    auto& field = static_cast<CTextFieldObject&>(*made);
    EXPECT_TRUE(field.GetRtf().empty());
    // One empty line plus the 20 twips measuring adds.
    const int h = field.MeasureHeight(4000);
    EXPECT_GT(h, MulDiv(20, 2540, 1440));
    EXPECT_LT(h, 1000);
    EXPECT_EQ(field.MeasureHeight(1000), h);
    CMetafileDC dc(QRect(0, 0, 500, 500));
    EXPECT_TRUE(field.Draw(dc, PixelMapping(), nullptr));
    const Bytes bytes = WriteObject(field);
    EXPECT_EQ(bytes.back(), 0x00);  // no text: length 0
}

TEST(TextField, DrawsItsOwnLayoutInItsRectangleFromTheCache)
{
    CTextFieldObject field;
    field.SetRtf(kLongText);
    field.SetGeometry(CPoint(100, 200), 800, 0);
    int h = field.MeasureHeight(4000);
    field.DocToUnits(h);
    field.SetGeometry(CPoint(100, 200), 800, h);
    const CViewMapping tenth(CViewMapping::kUnitsPerInchAtFullZoom / 10, CViewMapping::kUnitsPerInchAtFullZoom / 10,
                             0, 0);
    CRect pixels = field.GetRect();
    tenth.DocToDeviceRect(pixels);

    RichTextLayouts().Clear();
    CMetafileDC dc(QRect(0, 0, 1000, 1000));
    field.Draw(dc, tenth, nullptr);
    const CPoint override(-500, 0);  // the anchor point 500 to the left
    field.Draw(dc, tenth, &override);
    EXPECT_EQ(RichTextLayouts().Size(), 1u);
    std::vector<QPoint> origins;
    for (const meta::Record& record : dc.Recording().Records())
        if (const auto* t = std::get_if<meta::TextRecord>(&record))
            origins.push_back(t->origin.toPoint());
    ASSERT_GT(origins.size(), 10u);
    ASSERT_EQ(origins.size() % 2, 0u);
    const size_t half = origins.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        const QPoint o = origins[i];
        EXPECT_TRUE(o.x() >= pixels.left && o.x() < pixels.right && o.y() > pixels.top && o.y() <= pixels.bottom)
            << o.x() << "," << o.y();
        // The second drawing: the same words 50 pixels further left.
        EXPECT_EQ(origins[half + i], o - QPoint(50, 0));
    }
}

// The tracker on a field at (1000, 1000) 4000 wide, one unit to the pixel.
class TextFieldTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_field.SetRtf(kLongText);
        m_field.SetRect(CRect(1000, 1000, 5000, 1000 + m_field.MeasureHeight(4000)));
        m_tracker.reset(static_cast<CTextFieldTracker*>(m_field.CreateTracker()));
    }
    // Presses handle n inside its square, off its point, and drags it by dx.
    void DragHandle(int n, int dx)
    {
        const CPoint at = m_tracker->GetHandlePoint(n) + m_tracker->GetHandleOffset(n) + CSize(1, -2);
        ASSERT_EQ(m_tracker->HitTest(at, m_host.m_mapping), n);
        ASSERT_TRUE(m_tracker->OnMouseDown(m_host, 0, at));
        m_tracker->OnMouseMove(m_host, 0, CPoint(at.x + dx / 2, at.y));
        m_tracker->OnMouseMove(m_host, 0, CPoint(at.x + dx, at.y + 30));
    }

    FakeHost m_host{PixelMapping(), 8000, 3000};
    CTextFieldObject m_field;
    std::unique_ptr<CTextFieldTracker> m_tracker;
};

TEST_F(TextFieldTrackerTest, HandlesSitOnTheTopCorners)
{
    EXPECT_EQ(m_tracker->GetHandlePoint(1), CPoint(1000, 1000));
    EXPECT_EQ(m_tracker->GetHandlePoint(2), CPoint(5000, 1000));
    EXPECT_EQ(m_tracker->GetHandleOffset(1), CSize(-4, 4));
    EXPECT_EQ(m_tracker->GetHandleOffset(2), CSize(4, 4));
}

TEST_F(TextFieldTrackerTest, WideningLowersTheHeightWhenTheTextReflows)
{
    const int before = m_field.GetRect().Height();
    DragHandle(2, 6000);
    const CRect r = m_tracker->GetWorkingRect();
    EXPECT_EQ(r, CRect(1000, 1000, 11000, 1000 + m_field.MeasureHeight(10000)));
    EXPECT_LT(r.Height(), before);
    EXPECT_TRUE(m_tracker->OnMouseUp(m_host, 0, CPoint(11000, 1030)));
    EXPECT_EQ(m_field.GetRect().Width(), 10000);
    EXPECT_LT(m_field.GetRect().Height(), before);
    ASSERT_EQ(m_host.m_steps.size(), 1u);
    EXPECT_EQ(m_host.m_steps[0].name, "Text field Stretch/move");
    // The tracker follows the applied field.
    EXPECT_EQ(m_tracker->GetWorkingRect(), m_field.GetRect());
}

TEST_F(TextFieldTrackerTest, EitherHandleStopsAtFiveMillimetres)
{
    DragHandle(2, -9000);
    EXPECT_EQ(m_tracker->GetWorkingRect().left, 1000);
    EXPECT_EQ(m_tracker->GetWorkingRect().Width(), CTextFieldTracker::MinWidth);
    EXPECT_EQ(m_tracker->GetWorkingRect().Height(), m_field.MeasureHeight(500));
    // Back to the right, the edge keeps its distance to the mouse again.
    // Taken 5 right of the edge (at 5005): the mouse at 1605 puts it at 1600.
    m_tracker->OnMouseMove(m_host, 0, CPoint(1605, 1000));
    EXPECT_EQ(m_tracker->GetWorkingRect().Width(), 600);
    m_tracker->OnMouseUp(m_host, 0, CPoint(1600, 1000));
    EXPECT_EQ(m_field.GetRect().Width(), 600);

    DragHandle(1, 9000);
    EXPECT_EQ(m_tracker->GetWorkingRect(), CRect(1100, 1000, 1600, 1000 + m_field.MeasureHeight(500)));
}

TEST_F(TextFieldTrackerTest, TheBodyMovesTheWholeField)
{
    const CRect before = m_field.GetRect();
    const CPoint inside(3000, 1100);
    ASSERT_TRUE(m_tracker->OnMouseDown(m_host, 0, inside));
    m_tracker->OnMouseMove(m_host, 0, inside + CSize(500, 250));
    EXPECT_TRUE(m_tracker->OnMouseUp(m_host, 0, inside + CSize(500, 250)));
    CRect moved = before;
    moved.OffsetRect(500, 250);
    EXPECT_EQ(m_field.GetRect(), moved);
}

}  // namespace
