// Each kind drawn on a small staff of line distance 1.6 mm, as a window
// shows it at 100 % and 400 % (96 dpi): the reference images are for a
// person to judge; the checks beside them find the ink where the object
// belongs.
#include "tests/graphics/GraphicTestSupport.h"
#include "tests/model/SystemTestSupport.h"
#include "tests/support/RenderCompare.h"

#include "graphics/GroupObject.h"
#include "graphics/GuitarDiagramObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/TextFieldObject.h"
#include "graphics/TransposingObject.h"
#include "model/draw/ViewMapping.h"
#include "model/font/MusicFont.h"
#include "platform/dc/DC.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <QImage>

#include <functional>
#include <string>

using namespace containertest;

namespace {

CPlainTextObject* Text(const char* text, CPoint offset, int alignment = 0, int italic = 0)
{
    auto* object = new CPlainTextObject(nullptr, text);
    CFontRecord font(CFontRecord::textDefault);
    font.lfItalic = uint8_t(italic);
    object->GetFont().SetRecord(font);
    object->SetAlignment(alignment);
    object->SetOffset(offset);
    return object;
}

// A small picture: a yellow ellipse with a red frame and a blue diagonal.
CEnhMetaFile Picture()
{
    CMetafileDC dc(QRect(0, 0, 80, 40));
    dc.SelectObject(CPen(PS_SOLID, 2, RGB(200, 0, 0)));
    dc.SelectObject(CBrush(RGB(255, 220, 0)));
    dc.Ellipse(2, 2, 78, 38);
    dc.SelectObject(CPen(PS_SOLID, 3, RGB(0, 0, 200)));
    dc.MoveTo(0, 39);
    dc.LineTo(79, 0);
    // The 2000 by 1000 rectangle has the same two to one shape as the 80 by 40 recording, so the
    // ellipse is not distorted.
    return CEnhMetaFile::FromBits(WriteEmf(dc.Recording(), CRect(0, 0, 2000, 1000), "render", CScreenReference{}));
}

// Builds one staff with a clef, four quarter notes and a barline at fixed places. A test hangs its
// objects on the notes, compares whole renderings with the references and then counts the ink
// inside an object's rectangle.
class GraphicKindsRender : public ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        // Any font left installed is removed first, so the images depend on the one installed
        // here; TearDown removes that one again for the tests that follow.
        RemoveMusicFont();
        ASSERT_TRUE(InstallMusicFont(MELVORA_PROGRAM_DIR, "Melvora3"));
        m_score.templateSystem.m_nNormalLine = 160;
        m_system.SetXOffset(300);
        m_system.SetLineWidth(7400);
        m_system.SetNameMode(0);
        CStaff::Metrics m;
        m.y = 1800;
        m.spaceAbove = 1200;
        m.spaceBelow = 1200;
        // The outer lines lie two line distances of 160 from the middle line at 1800, at 1480 and
        // 2120, which makes a staff of five lines.
        m.topLine = m.barlineTop = 1800 - 320;
        m.bottomLine = m.barlineBottom = m.nextTopLine = 1800 + 320;
        m_staff.SetMetrics(m);
        CVoice& voice = *m_staff.GetVoice(0);
        const int steps[] = {2, 4, 0, 6};
        for (int i = 0; i < 4; ++i) {
            m_notes[i] = Quarter(steps[i]);
            voice.InsertElement(m_notes[i]);
        }
        voice.InsertElement(new CBarline);
        // The clef the staff starts with, the four notes, the barline.
        const int xs[] = {150, 1300, 2900, 4500, 6100, 7400};
        // The array xs has six entries and the loop below indexes it by element, so any other
        // count must stop the set-up here.
        ASSERT_EQ(voice.GetCount(), 6);
        for (int i = 0; i < voice.GetCount(); ++i)
            voice.GetAt(i)->SetX(xs[i]);
        Time(voice);
        // Layout runs in a loop of its own, after every element has its x position and the voice
        // has been timed.
        for (CVoiceItem* element : voice.GetElements())
            element->LayoutPass();
    }
    void TearDown() override
    {
        RemoveMusicFont();
        ContainerTest::TearDown();
    }

    // The staff at a zoom (1/100 %) on a 96 dpi window: behind the notes,
    // the notes, in front of them.
    QImage Render(int zoom)
    {
        CViewMapping mapping;
        mapping.SetZoom(nullptr, zoom);
        mapping.SetOrigin(0, 0);
        // A document unit is a hundredth of a millimetre, so the image shows 80 by 36 mm: about
        // 302 by 136 pixels at 100 % and four times that each way at 400 %. The staff ends at 300
        // + 7400 = 7700, inside the 8000.
        const int width = mapping.ScaleX(8000), height = mapping.ScaleY(3600);
        QImage image = testsupport::WhiteImage(width, height);
        {
            // The inner block ends the device context, after its flush, before the image is
            // returned.
            CImageDC dc(image, DeviceKind::WindowSurface);
            // This area is far larger than the image, so no part of the staff is left out as lying
            // outside the update area.
            const CRect all(0, 0, 100000, 100000);
            m_staff.DrawBackgroundPass(dc, all, mapping);
            m_staff.Draw(dc, mapping, all, false);
            m_staff.DrawForegroundPass(dc, all, mapping);
            dc.Flush();
        }
        return image;
    }

    // Renders at 100 % and 400 % against the references name_100, name_400.
    void Check(const std::string& name)
    {
        EXPECT_IMAGE_MATCHES(Render(10000), name + "_100");
        EXPECT_IMAGE_MATCHES(Render(40000), name + "_400");
    }

    // Ink (dark or coloured pixels) in a document rectangle at 400 %.
    int InkIn(const CRect& doc, int zoom = 40000)
    {
        // The staff is rendered afresh at the zoom asked for, and the mapping below uses the same
        // zoom with its origin at zero, so document and pixel positions agree.
        const QImage image = Render(zoom);
        CViewMapping mapping;
        mapping.SetZoom(nullptr, zoom);
        CRect r = doc;
        mapping.DocToDeviceRect(r);
        int n = 0;
        // The loops are clipped to the image, because a rectangle may reach past its edge and
        // pixel() must not be asked for a point outside. A rectangle wholly outside counts 0.
        for (int y = std::max(0, int(r.top)); y < std::min(image.height(), int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(image.width(), int(r.right)); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255);
        // Every pixel that is not pure white counts, including smoothed edges and any staff lines
        // or notes within the rectangle.
        return n;
    }

    // Members are initialised in the order of declaration: the system takes the score's address
    // and m_staff is bound to a staff of the system, so these three must stay in this order.
    ScoreDouble m_score{1};
    CSystem m_system{&m_score, CSystem::modeOneStaff};
    CStaff& m_staff = *m_system.GetStaff(0);
    CChord* m_notes[4] = {};
};

TEST_F(GraphicKindsRender, PlainTexts)
{
    m_notes[0]->AddGraphic(Text("cresc.", CPoint(-8, 112), 0, 1));
    m_notes[1]->AddGraphic(Text("Allegro", CPoint(0, -112), 1));
    m_notes[3]->AddGraphic(Text("a\r\n\r\nb", CPoint(-40, 112), 2));
    Check("kind_plain_text");
    const CRect r = m_notes[1]->GetGraphicAt(0)->GetRect();
    EXPECT_GT(InkIn(r), 50);
}

TEST_F(GraphicKindsRender, GuitarDiagrams)
{
    auto* vertical = new CGuitarDiagramObject;
    for (int i = 0; i < 6; ++i)
        vertical->SetFinger(i, uint8_t(i % 3));  // open strings and first-fret dots
    m_notes[0]->AddGraphic(vertical);
    auto* horizontal = new CGuitarDiagramObject;
    // The & binds tighter than the |, so the Vertical bit is cleared from 0x4624 first and
    // ThickNut is added afterwards.
    horizontal->SetLayout(uint16_t(0x4624 & ~CGuitarDiagramObject::Vertical | CGuitarDiagramObject::ThickNut));
    horizontal->SetFinger(1, 3);
    horizontal->SetFinger(4, 1);
    horizontal->SetColor(RGB(0, 0, 160));
    m_notes[2]->AddGraphic(horizontal);
    Check("kind_guitar");
    EXPECT_GT(InkIn(vertical->GetRect()), 200);
}

TEST_F(GraphicKindsRender, Picture)
{
    auto* picture = new CMetafileObject(m_notes[1], Picture());
    m_notes[1]->AddGraphic(picture);
    // Document y grows downwards, so the negative offsets move the picture left and up.
    picture->Offset(-400, -1500);
    Check("kind_picture");
    EXPECT_GT(InkIn(picture->GetRect()), 1000);
}

TEST_F(GraphicKindsRender, TextField)
{
    auto* field = new CTextFieldObject(m_notes[0]);
    // The colour table starts with an empty entry, so \cf1 picks the dark red and \cf0 returns to
    // the default. The second paragraph changes font, size and alignment, so the measured height
    // has to cover unlike lines.
    field->SetRtf(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Arial;}}{\colortbl;\red160\green0\blue0;})"
                  R"(\f0\fs20 \b Andante\b0  \i con moto\i0 , \cf1 sempre legato\cf0\par\qr\f1\fs16 ma non troppo\par})");
    field->SetGeometry(CPoint(0, -300), 640, 0);
    // The height is measured for the field's width in document units: 640 units at line distance
    // 160 are 640 * 160 / 32 = 3200. The result is converted back before it is set, so 800 would
    // become 160 units. The height of 0 set above only holds the place until then.
    int h = field->MeasureHeight(3200);
    field->DocToUnits(h);
    field->SetGeometry(CPoint(0, -300), 640, h);
    m_notes[0]->AddGraphic(field);
    Check("kind_text_field");
    EXPECT_GT(InkIn(field->GetRect()), 300);
}

TEST_F(GraphicKindsRender, GroupAndTransposingObject)
{
    auto* group = new CGroupObject;
    group->AddMember(Text("sfz", CPoint(-8, 112), 0, 1));
    auto* guitar = new CGuitarDiagramObject;
    guitar->SetLayout(0x3344);  // 3 strings, 3 frets
    guitar->SetFinger(1, 2);
    group->AddMember(guitar);
    // The group is attached once it holds both members, so text and diagram hang on the same note.
    m_notes[0]->AddGraphic(group);

    static const char* const names[12] = {"Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
    auto* chordName = new CTransposingObject;
    chordName->SetChromatic(true);
    for (int i = 0; i < 12; ++i)
        chordName->SetVariant(4 + i, Text(names[i], CPoint(0, -100), 1));
    // D has index 6 among the names and so sits in slot 10. That variant is the one expected to
    // show, although all twelve slots are filled.
    chordName->SetStep(2);  // D
    m_notes[2]->AddGraphic(chordName);
    Check("kind_group_transposing");
    EXPECT_GT(InkIn(chordName->GetRect()), 30);
}

}  // namespace
