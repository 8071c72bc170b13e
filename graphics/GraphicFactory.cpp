#include "graphics/GraphicFactory.h"

#include "graphics/GraphicObject.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/PolygonObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"
#include "graphics/WavyLineObject.h"
#include "graphics/GroupObject.h"
#include "graphics/GuitarDiagramObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/TextFieldObject.h"
#include "graphics/TransposingObject.h"
#include "platform/StringTable.h"
#include "resources/StringIds.h"

namespace {

struct KindInfo {
    unsigned nameId;
    int icon;
};

constexpr KindInfo kKinds[GraphicTypeCount] = {
    {IDS_KIND_GROUP, 0},              // group
    {IDS_KIND_TRANSPOSING, 1},        // transposing object
    {IDS_KIND_METAFILE, 4},           // metafile picture
    {IDS_KIND_PLAIN_TEXT, 10},        // plain text
    {IDS_TEXT_FIELD, 5},              // text field
    {IDS_KIND_RECTANGLE, 2},          // rectangle (3 for an ellipse)
    {IDS_KIND_LINE, 6},               // line
    {IDS_KIND_POLYGON, 9},            // polygon
    {IDS_KIND_WAVY_LINE, 7},          // wavy line
    {IDS_KIND_SLUR, 8},               // slur
    {IDS_KIND_STAVE_LINES, 11},       // stave lines
    {IDS_KIND_HAIRPIN, 13},           // hairpin
    {IDS_KIND_REPEAT_BOX, 14},        // repeat box
    {IDS_KIND_TUPLET_BRACKET, 12},    // tuplet bracket
    {IDS_KIND_GUITAR_DIAGRAM, 15},    // guitar diagram
    {IDS_KIND_TRILL_LINE, 16},        // trill line
};

bool IsKnownType(int type)
{
    return type >= 0 && type < GraphicTypeCount;
}

}  // namespace

CGraphicObject* CreateGraphicObject(int type)
{
    if (!IsKnownType(type))
        return nullptr;
    switch (type) {
    case graphicRectangle: return new CRectangleObject(nullptr, 0);
    case graphicLine: return new CLineObject;
    case graphicPolygon: return new CPolygonObject(nullptr, 3);
    case graphicWavyLine: return new CWavyLineObject;
    case graphicSlur: return new CSlurObject;
    case graphicStaveLines: return new CStaveLinesObject;
    case graphicHairpin: return new CHairpinObject(nullptr, false);
    case graphicRepeatBox: return new CRepeatBoxObject;
    case graphicTupletBracket: return new CTupletBracketObject;
    case graphicTrillLine: return new CTrillLineObject;
    case graphicGroup:
        return new CGroupObject;
    case graphicTransposing:
        return new CTransposingObject;
    case graphicMetafile:
        return new CMetafileObject;
    case graphicPlainText:
        return new CPlainTextObject;
    case graphicTextField:
        return new CTextFieldObject;
    case graphicGuitarDiagram:
        return new CGuitarDiagramObject;
    // A kind without a case cannot be read (its record has no length to
    // skip it by), and the list reader reports the stream as damaged.
    default:
        return nullptr;
    }
}

unsigned GetGraphicTypeNameId(int type)
{
    return IsKnownType(type) ? kKinds[type].nameId : 0;
}

std::string GetGraphicTypeName(int type, bool ellipse)
{
    if (!IsKnownType(type))
        return {};
    const std::string text = LoadString(kKinds[type].nameId);
    if (type != graphicRectangle)
        return text;
    // One string names both shapes, "rectangle/ellipse".
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return text;
    return ellipse ? text.substr(slash + 1) : text.substr(0, slash);
}

int GetGraphicIconIndex(int type, bool ellipse)
{
    if (!IsKnownType(type))
        return -1;
    if (type == graphicRectangle && ellipse)
        return 3;
    return kKinds[type].icon;
}
