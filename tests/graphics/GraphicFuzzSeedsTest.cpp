// The seed corpus of the graphic list fuzz target is what this writer
// produces: the test compares tests/fuzz/corpus/graphics with freshly
// written lists (MELVORA_UPDATE_REFERENCES=1 rewrites the files). The first
// byte of a seed is the fuzz target's reader choice.
#include "tests/graphics/GraphicSeeds.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GroupObject.h"
#include "graphics/GuitarDiagramObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/TextFieldObject.h"
#include "graphics/TransposingObject.h"
#include "platform/dc/metafile/Metafile.h"
#include "platform/dc/metafile/MetafileDC.h"

#include <gtest/gtest.h>

using namespace graphictest;

namespace {

// These values are combined with | into a seed's first byte. kScoreFactory is zero and adds no
// bit, so kScoreFactory | kChordOwner is 2 and kPlainObjects | kChordOwner is 3.
constexpr uint8_t kScoreFactory = 0;
constexpr uint8_t kPlainObjects = 1;
constexpr uint8_t kChordOwner = 2;

CPlainObject* Plain(int type, uint16_t flags, int step, CGraphicAttributes attributes = {})
{
    auto* object = new CPlainObject(type);
    object->SetFlags(flags);
    object->SetStep(step);
    object->SetAttributes(attributes);
    return object;
}

// Texts in the text default, so a seed does not depend on the settings.
CPlainTextObject* Text(const char* text, int alignment = 0)
{
    auto* object = new CPlainTextObject(nullptr, text);
    object->GetFont().SetRecord(CFontRecord(CFontRecord::textDefault));
    object->SetAlignment(alignment);
    object->SetOffset(CPoint(-16, -96));
    return object;
}

// The drawing is recorded, written out as EMF bytes and read back, so the object holds a parsed
// metafile. The 1058 by 529 rectangle keeps the two to one shape of the 40 by 20 drawing.
CMetafileObject* Picture()
{
    CMetafileDC dc(QRect(0, 0, 40, 20));
    dc.FillSolidRect(CRect(0, 0, 40, 20), RGB(200, 30, 30));
    dc.SelectObject(CPen(PS_SOLID, 2, RGB(0, 0, 160)));
    dc.MoveTo(0, 0);
    dc.LineTo(40, 20);
    auto* picture = new CMetafileObject(
        nullptr, CEnhMetaFile::FromBits(WriteEmf(dc.Recording(), CRect(0, 0, 1058, 529), "seed", CScreenReference{})));
    picture->SetGeometry(CPoint(8, -120), 212, 32768);
    return picture;
}

TEST(GraphicFuzzSeeds, CorpusIsWhatTheWriterWrites)
{
    // Each row gives a seed's name, its first byte and a function that fills an empty list. A
    // change to a row, or to how an object is written, makes the stored corpus differ until it is
    // rewritten.
    const GraphicSeed seeds[] = {
        {"empty_list", kScoreFactory, [](CGraphicObjectList&) {}},
        {"empty_list_chord", kScoreFactory | kChordOwner, [](CGraphicObjectList&) {}},
        {"score_line", kScoreFactory, [](CGraphicObjectList& l) { l.Add(Plain(graphicLine, 0xE000, 0)); }},
        {"plain_line", kPlainObjects, [](CGraphicObjectList& l) { l.Add(Plain(graphicLine, 0xE000, 0)); }},
        {"plain_layers", kPlainObjects | kChordOwner,
         [](CGraphicObjectList& l) {
             // The four objects mix the flag bits: all pages, behind the notes, first page only,
             // and even pages with all twelve low bits set. The step -70000 lies outside the range
             // of a signed 16-bit number, so the seed also covers a wide value.
             l.Add(Plain(graphicSlur, 0xE003, 0, CGraphicAttributes(1, 3, 2, 0x23)));
             l.Add(Plain(graphicRectangle, 0xF000, -1));
             l.Add(Plain(graphicTransposing, 0x2000, 300));
             l.Add(Plain(graphicTrillLine, 0x8FFF, -70000));
         }},
        {"score_group", kScoreFactory | kChordOwner,
         [](CGraphicObjectList& l) {
             // The members go into the group and only the group goes into the list, so the list
             // counts one object.
             auto* group = new CGroupObject;
             group->AddMember(Text("cresc."));
             group->AddMember(new CGuitarDiagramObject);
             l.Add(group);
         }},
        {"score_transposing", kScoreFactory,
         [](CGraphicObjectList& l) {
             // The names ascend in fifths and fill slots 4 to 15: Ab lands in slot 4, C in slot 8
             // and C# in slot 15.
             static const char* const names[12] = {"Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#"};
             auto* chords = new CTransposingObject;
             chords->SetChromatic(true);
             for (int i = 0; i < 12; ++i)
                 chords->SetVariant(4 + i, Text(names[i]));
             chords->SetStep(2);
             l.Add(chords);
             l.Add(new CTransposingObject);  // spelled, every slot empty
         }},
        {"score_picture", kScoreFactory, [](CGraphicObjectList& l) { l.Add(Picture()); }},
        {"score_plain_text", kScoreFactory,
         [](CGraphicObjectList& l) {
             l.Add(Text("Page #", 1));
             // This text covers an empty line between two CR LF pairs and a lone CR at the end.
             l.Add(Text("a\r\n\r\nb\r", 2));
         }},
        {"score_text_field", kScoreFactory,
         [](CGraphicObjectList& l) {
             auto* field = new CTextFieldObject;
             // In RTF the first space after \b0 only ends the control word; the second one is the
             // visible space before "con brio".
             field->SetRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 "
                           "\\b Allegro\\b0  con brio\\par}");
             field->SetGeometry(CPoint(0, -160), 800, 60);
             l.Add(field);
             l.Add(new CTextFieldObject);  // no text
         }},
        {"score_guitar", kScoreFactory,
         [](CGraphicObjectList& l) {
             auto* guitar = new CGuitarDiagramObject;
             guitar->SetLayout(0x5553);
             // String number and finger value are the same here, so the values 0 to 4 each occur
             // once.
             for (int i = 0; i < 5; ++i)
                 guitar->SetFinger(i, uint8_t(i));
             guitar->SetColor(RGB(0, 0, 128));
             l.Add(guitar);
         }},
        {"plain_every_kind", kPlainObjects,
         [](CGraphicObjectList& l) {
             // Odd types also get the behind-notes bit, and the type number fills the low bits:
             // type 3 has flags 0xF003 and step -5. A type added to the enumeration lengthens this
             // list, so the stored seed must then be rewritten.
             for (int type = 0; type < GraphicTypeCount; ++type)
                 l.Add(Plain(type, uint16_t(0xE000 | (type & 1 ? 0x1000 : 0) | type), type - 8));
         }},
    };
    CheckGraphicSeeds(seeds);
}

}  // namespace
