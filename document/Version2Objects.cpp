#include "document/Version2Objects.h"

// None of these kinds exists in the program yet, so each answers null and
// the reader drops what it parsed. When a kind lands, its function makes
// the object from the values (a new object, no owner; its flags word set
// from values.flags) and the reader attaches it.

CGraphicObject* CVersion2ObjectMaker::MakeSlur(const Version2Slur&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeTupletBracket(const Version2TupletBracket&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeHairpin(const Version2Hairpin&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeStaveLines(const Version2StaveLines&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeRepeatBox(const Version2RepeatBox&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeTrillLine(const Version2TrillLine&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeText(const Version2Text&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeLine(const Version2Line&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeRectangle(const Version2Rectangle&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakePicture(const Version2Picture&)
{
    return nullptr;
}

CGraphicObject* CVersion2ObjectMaker::MakeBreathMark()
{
    return nullptr;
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
