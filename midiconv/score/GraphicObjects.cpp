#include "midiconv/score/GraphicObjects.h"

#include "common/GraphicKinds.h"

namespace midlane {

namespace {

constexpr int kMaxNesting = 64;

void SkipList(ByteReader& in, int depth, GraphicListInfo& info);

// The line's record after the common part: start and end points, colour,
// width byte. Several two-point kinds extend it.
void SkipLineRecord(ByteReader& in)
{
    in.SkipPoint(2);
    in.SkipColour();
    in.Skip(1);
}

void SkipObject(ByteReader& in, uint8_t kind, int depth, GraphicListInfo& info)
{
    if (kind > graphicTrillLine)
        return;  // an unknown kind has no record
    // Common part: attribute bytes, step, flags word.
    in.Skip(4);
    in.SkipCompactSigned();
    in.Skip(2);
    switch (kind) {
    case graphicGroup:
        in.SkipPoint();
        SkipList(in, depth + 1, info);
        break;
    case graphicTransposing:
        in.SkipPoint();
        in.Skip(1);
        SkipList(in, depth + 1, info);
        in.SkipCompactSigned();
        break;
    case graphicMetafile:
    case graphicTextField:
        in.SkipPoint();
        in.SkipCompactSigned(2);
        in.SkipBlock();
        break;
    case graphicPlainText:
        in.SkipPoint();
        in.Skip(1);
        in.SkipFont();
        in.SkipString();
        break;
    case graphicRectangle:
        SkipLineRecord(in);
        in.SkipCompactSigned();
        in.Skip(1);
        in.SkipColour();
        break;
    case graphicLine:
        SkipLineRecord(in);
        break;
    case graphicPolygon: {
        const uint32_t corners = in.CompactUnsigned();
        for (uint32_t i = 0; i < corners; ++i)
            in.SkipPoint();
        in.Skip(2);
        in.SkipColour();
        in.SkipColour();
        break;
    }
    case graphicWavyLine:
    case graphicTupletBracket:
        SkipLineRecord(in);
        in.Skip(2);
        break;
    case graphicSlur:
        in.SkipPoint(4);
        in.SkipColour();
        in.Skip(4);
        break;
    case graphicStaveLines:
        in.SkipCompactSigned(3);
        in.SkipColour();
        in.SkipLineSet();
        break;
    case graphicHairpin:
        SkipLineRecord(in);
        in.Skip(1);
        break;
    case graphicRepeatBox: {
        in.SkipCompactSigned(3);
        in.SkipColour();
        in.Skip(1);
        const uint8_t numbers = in.Byte();
        const int first = numbers & 0x0F;
        const int last = numbers >> 4;
        info.hasRepeatBox = true;
        info.repeatNumber = last < first ? 0 : first;
        break;
    }
    case graphicGuitarDiagram:
        in.SkipPoint();
        in.SkipColour();
        in.Skip(6);
        break;
    case graphicTrillLine:
        in.SkipCompactSigned(3);
        in.SkipColour();
        in.Skip(1);
        break;
    }
}

void SkipList(ByteReader& in, int depth, GraphicListInfo& info)
{
    if (depth > kMaxNesting)
        throw ReadOverrun{};
    const uint32_t count = in.CompactUnsigned();
    for (uint32_t i = 0; i < count; ++i)
        SkipObject(in, in.Byte(), depth, info);
}

}  // namespace

GraphicListInfo SkipGraphicObjectList(ByteReader& in)
{
    GraphicListInfo info;
    SkipList(in, 0, info);
    return info;
}

}  // namespace midlane
