#include "document/Version2Objects.h"

#include "graphics/GraphicFactory.h"
#include "graphics/HairpinObject.h"
#include "graphics/LineObject.h"
#include "graphics/MetafileObject.h"
#include "graphics/PlainTextObject.h"
#include "graphics/RectangleObject.h"
#include "graphics/RepeatBoxObject.h"
#include "graphics/SlurObject.h"
#include "graphics/StaveLinesObject.h"
#include "graphics/TrillLineObject.h"
#include "graphics/TupletBracketObject.h"

#include <algorithm>

// Each function makes a new object without owner from the parsed values;
// the reader attaches it. Whatever a value does not set keeps the kind's
// defaults.

namespace {

// The kinds drawn between two points (tuplet brackets, hairpins, lines,
// rectangles): the flags word and the points; the caller sets the rest.
template <class Object>
Object* WithPoints(Object* object, uint16_t flags, CPoint start, CPoint end)
{
    object->SetFlags(flags);
    object->SetStart(start);
    object->SetEnd(end);
    return object;
}

// The kinds that span from the left to the right anchor at a height (stave
// lines, repeat boxes, trill lines).
template <class Object, class Values>
Object* MakeSpan(const Values& values)
{
    auto* span = new Object;
    span->SetFlags(values.flags);
    span->SetHeight(values.height);
    span->SetLeftOffset(values.leftOffset);
    span->SetRightOffset(values.rightOffset);
    return span;
}

}  // namespace

CGraphicObject* CVersion2ObjectMaker::MakeSlur(const Version2Slur& values)
{
    auto* slur = new CSlurObject;
    slur->SetFlags(values.flags);
    slur->SetPoint(0, values.start);
    slur->SetPoint(1, values.control1);
    slur->SetPoint(2, values.control2);
    slur->SetPoint(3, values.end);
    return slur;
}

CGraphicObject* CVersion2ObjectMaker::MakeTupletBracket(const Version2TupletBracket& values)
{
    auto* bracket = WithPoints(new CTupletBracketObject, values.flags, values.start, values.end);
    bracket->SetPlacement(values.placement);
    bracket->SetNumber(values.number);
    return bracket;
}

CGraphicObject* CVersion2ObjectMaker::MakeHairpin(const Version2Hairpin& values)
{
    auto* hairpin = WithPoints(new CHairpinObject(nullptr, values.decrescendo), values.flags, values.start, values.end);
    // The shape byte holds seven bits: a wider opening stays as wide as it
    // can rather than wrapping round to a narrow one.
    hairpin->SetOpening(std::clamp(values.opening, 0, int(CHairpinObject::OpeningMask)));
    return hairpin;
}

CGraphicObject* CVersion2ObjectMaker::MakeStaveLines(const Version2StaveLines& values)
{
    return MakeSpan<CStaveLinesObject>(values);
}

CGraphicObject* CVersion2ObjectMaker::MakeRepeatBox(const Version2RepeatBox& values)
{
    auto* box = MakeSpan<CRepeatBoxObject>(values);
    box->SetRightClosed(values.rightClosed);
    box->SetNumbers(values.firstNumber, values.lastNumber);
    return box;
}

CGraphicObject* CVersion2ObjectMaker::MakeTrillLine(const Version2TrillLine& values)
{
    auto* trill = MakeSpan<CTrillLineObject>(values);
    trill->SetTrillSign(values.withTrillSign);
    return trill;
}

CGraphicObject* CVersion2ObjectMaker::MakeText(const Version2Text& values)
{
    // The old texts are Windows-1252 bytes with CR LF breaks, which is how
    // the plain text keeps its text.
    auto* text = new CPlainTextObject;
    text->SetFlags(values.flags);
    text->SetOffset(values.position);
    text->SetAlignment(values.alignment);
    text->GetFont().SetRecord(values.font);
    text->SetText(values.text);
    text->Measure();
    return text;
}

CGraphicObject* CVersion2ObjectMaker::MakeLine(const Version2Line& values)
{
    auto* line = WithPoints(new CLineObject, values.flags, values.start, values.end);
    line->SetWidth(values.width);
    return line;
}

CGraphicObject* CVersion2ObjectMaker::MakeRectangle(const Version2Rectangle& values)
{
    auto* rectangle = WithPoints(new CRectangleObject(nullptr, 0), values.flags, values.corner1, values.corner2);
    rectangle->SetWidth(values.width);
    rectangle->SetFilled(values.filled);
    rectangle->SetFillColor(values.fill);
    return rectangle;
}

CGraphicObject* CVersion2ObjectMaker::MakePicture(const Version2Picture& values)
{
    if (!values.picture.IsValid())
        return nullptr;
    // Without owner the geometry has no scale yet: the reader places the
    // picture at its owner (PlaceVersion2Picture).
    return new CMetafileObject(nullptr, values.picture);
}

CGraphicObject* CVersion2ObjectMaker::MakeBreathMark()
{
    auto* mark = new CPlainTextObject(nullptr, ",");
    mark->SetOffset(CPoint(64, -80));
    mark->Measure();
    return mark;
}

void PlaceVersion2Picture(CGraphicObject& object)
{
    // The maker may be another than the program's: only a real picture
    // object is placed, whatever type code the object gives.
    auto* picture = dynamic_cast<CMetafileObject*>(&object);
    if (!picture || !picture->GetPicture().IsValid())
        return;
    const CPoint a = picture->GetAnchorPoint(false);
    const CSize frame = picture->GetPicture().GetHeader().FrameSize();
    picture->SetRect(CRect(a.x, a.y, a.x + frame.cx, a.y + frame.cy));
}

namespace {
CVersion2ObjectMaker*& Installed()
{
    static CVersion2ObjectMaker* maker = nullptr;
    return maker;
}
}  // namespace

CVersion2ObjectMaker& GetVersion2ObjectMaker()
{
    static CVersion2ObjectMaker program;
    return Installed() ? *Installed() : program;
}

CVersion2ObjectMaker* SetVersion2ObjectMaker(CVersion2ObjectMaker* maker)
{
    CVersion2ObjectMaker* previous = Installed();
    Installed() = maker;
    return previous;
}
