// Arbitrary bytes read as a graphic object list. The first byte chooses the
// reader: bit 0 clear, the score's factory; set, objects with only the base
// record for every type code, so that the base record and the list's
// bookkeeping are reached for every kind. Bit 1 reads the list for a chord
// owner. Bit 2 also draws, measures and hits what the score's factory read.
// The list record follows.
//
// Every input must read or fail with an archive error (no crash, hang or
// leak); what reads must write back, and the written bytes must read and
// write again to the same bytes; what is drawn and hit, whatever its
// geometry, must come back in time.
#include "FuzzStart.h"
#include "tests/graphics/GraphicTestSupport.h"

#include "graphics/GraphicFactory.h"
#include "graphics/GraphicTracker.h"
#include "model/draw/ViewMapping.h"
#include "platform/dc/DC.h"
#include "platform/dc/Region.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using graphictest::Bytes;

bool Read(std::span<const uint8_t> data, GraphicObjectMaker maker, CVoiceItem* owner, CGraphicObjectList& list)
{
    CArchive ar = CArchive::ForReading(data);
    try {
        list.Serialize(ar, owner, maker);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

Bytes Write(CGraphicObjectList& list)
{
    CArchive ar = CArchive::ForWriting();
    list.Serialize(ar, nullptr);
    return ar.TakeData();
}

}  // namespace

// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    // The font database fills its caches on first use; do that here, so
    // they are not taken for leaks of the first input.
    QImage image(8, 8, QImage::Format_RGB32);
    CImageDC dc(image);
    dc.TextOut(0, 0, "x");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const GraphicObjectMaker maker = (data[0] & 1) ? &graphictest::MakePlainObject : &CreateGraphicObject;
    CChord chord;
    CVoiceItem* owner = (data[0] & 2) ? &chord : nullptr;

    CGraphicObjectList list;
    if (!Read(std::span<const uint8_t>(data + 1, size - 1), maker, owner, list))
        return 0;
    for (CGraphicObject* object : list.GetObjects())
        if (object->GetOwner() != owner)
            std::abort();

    // The stacking moves keep every object exactly once.
    for (int i = 0; i < list.GetCount(); ++i)
        for (int code : {1, 2, -1, -2, 0})
            list.MoveInLayer(i, code);

    if (maker == &CreateGraphicObject && (data[0] & 4)) {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        const CViewMapping mappings[] = {graphictest::PixelMapping(), CViewMapping(960000, 960000, -2000, -2000)};
        for (CGraphicObject* object : list.GetObjects()) {
            for (const CViewMapping& mapping : mappings) {
                CImageDC dc(image);
                const CPoint at(100, 100);
                object->Draw(dc, mapping, nullptr);
                object->Draw(dc, mapping, &at);
                object->GetRect();
                object->GetBoundsRect(mapping);
                for (const CPoint p : {CPoint(0, 0), CPoint(24, 24)})
                    object->HitTest(p, mapping);
            }
            delete object->CreateTracker();
            object->AdaptToNotes();
        }
    }

    const Bytes first = Write(list);
    CGraphicObjectList again;
    if (!Read(first, maker, owner, again) || again.GetCount() != list.GetCount())
        std::abort();
    if (Write(again) != first)
        std::abort();
    return 0;
}
