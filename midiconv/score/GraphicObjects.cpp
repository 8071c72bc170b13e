#include "midiconv/score/GraphicObjects.h"

namespace midlane {

namespace {

constexpr int kMaxNesting = 64;

enum ObjectKind {
    kGroup = 0,
    kTransposing = 1,
    kMetafile = 2,
    kPlainText = 3,
    kTextField = 4,
    kRectangle = 5,
    kLine = 6,
    kPolygon = 7,
    kWavyLine = 8,
    kSlur = 9,
    kStaveLines = 10,
    kHairpin = 11,
    kRepeatBox = 12,
    kTupletBracket = 13,
    kGuitarDiagram = 14,
    kTrillLine = 15,
};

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
    if (kind > kTrillLine)
        return;  // an unknown kind has no record
    // Common part: attribute bytes, step, flags word.
    in.Skip(4);
    in.SkipCompactSigned();
    in.Skip(2);
    switch (kind) {
    case kGroup:
        in.SkipPoint();
        SkipList(in, depth + 1, info);
        break;
    case kTransposing:
        in.SkipPoint();
        in.Skip(1);
        SkipList(in, depth + 1, info);
        in.SkipCompactSigned();
        break;
    case kMetafile:
    case kTextField:
        in.SkipPoint();
        in.SkipCompactSigned(2);
        in.SkipBlock();
        break;
    case kPlainText:
        in.SkipPoint();
        in.Skip(1);
        in.SkipFont();
        in.SkipString();
        break;
    case kRectangle:
        SkipLineRecord(in);
        in.SkipCompactSigned();
        in.Skip(1);
        in.SkipColour();
        break;
    case kLine:
        SkipLineRecord(in);
        break;
    case kPolygon: {
        const uint32_t corners = in.CompactUnsigned();
        for (uint32_t i = 0; i < corners; ++i)
            in.SkipPoint();
        in.Skip(2);
        in.SkipColour();
        in.SkipColour();
        break;
    }
    case kWavyLine:
    case kTupletBracket:
        SkipLineRecord(in);
        in.Skip(2);
        break;
    case kSlur:
        in.SkipPoint(4);
        in.SkipColour();
        in.Skip(4);
        break;
    case kStaveLines:
        in.SkipCompactSigned(3);
        in.SkipColour();
        in.SkipLineSet();
        break;
    case kHairpin:
        SkipLineRecord(in);
        in.Skip(1);
        break;
    case kRepeatBox: {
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
    case kGuitarDiagram:
        in.SkipPoint();
        in.SkipColour();
        in.Skip(6);
        break;
    case kTrillLine:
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
