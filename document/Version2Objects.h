#pragma once
// The graphic objects and pictures of a version-2 score, as the reader
// parses them, and the maker that turns each into an object of the score.
//
// Every value is ready for the object it becomes: points and lengths in
// object units (1/32 of the owner staff's line distance) relative to the
// anchor point, the flags word with the anchor offset (bits 0-11) and the
// page bits, fonts as font records. A maker answers a new object without
// owner, or null when it cannot make the kind; the reader attaches what it
// gets to the element (or the page anchor) and drops the rest.
#include "model/fonts/FontRecord.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/dc/metafile/EnhMetaFile.h"

#include <cstdint>
#include <string>

class CGraphicObject;

// The flags word of an object read from an element's record: shown on
// every page, in front of the notes, with the record's anchor offset.
constexpr uint16_t Version2ObjectFlags(int anchorOffset)
{
    return uint16_t(0xE000 | (anchorOffset & 0x0FFF));
}

// Type 0: a slur through four points.
struct Version2Slur {
    uint16_t flags = Version2ObjectFlags(0);
    CPoint start, control1, control2, end;
};

// Type 1: a tuplet bracket from start to end. Placement 0, 1 or 2 as the
// bracket object numbers them; the number as stored.
struct Version2TupletBracket {
    uint16_t flags = Version2ObjectFlags(0);
    CPoint start, end;
    int placement = 2;
    int number = 0;
};

// Type 2: a hairpin, already turned so that it runs left to right on one
// height; opening is the distance of its open ends.
struct Version2Hairpin {
    uint16_t flags = Version2ObjectFlags(0);
    CPoint start, end;
    int opening = 0;
    bool decrescendo = false;
};

// Type 3: stave lines of a height, from left to right of the anchors.
struct Version2StaveLines {
    uint16_t flags = Version2ObjectFlags(0);
    int height = 0;
    int leftOffset = 0;
    int rightOffset = 0;
};

// Type 4: a repeat box (first ending).
struct Version2RepeatBox {
    uint16_t flags = Version2ObjectFlags(0);
    int height = 0;
    int leftOffset = 0;
    int rightOffset = 0;
    bool rightClosed = true;
    int firstNumber = 1;
    int lastNumber = 0;
};

// Type 5: a trill line, with or without the trill sign.
struct Version2TrillLine {
    uint16_t flags = Version2ObjectFlags(0);
    int height = 0;
    int leftOffset = 0;
    int rightOffset = 0;
    bool withTrillSign = true;
};

// Type 6 and the page texts: a plain text at a position, aligned 0 left,
// 1 centred, 2 right of it.
struct Version2Text {
    uint16_t flags = Version2ObjectFlags(0);
    CPoint position;
    int alignment = 0;
    CFontRecord font;
    std::string text;  // Windows-1252
};

// Type 7: a line.
struct Version2Line {
    uint16_t flags = Version2ObjectFlags(0);
    CPoint start, end;
    int width = 0;  // 1/10 line distance
};

// Types 8 and 9: a rectangle (shape 0) between two corners.
struct Version2Rectangle {
    uint16_t flags = Version2ObjectFlags(0);
    int type = 8;
    CPoint corner1, corner2;
    int width = 0;  // 1/10 line distance
    bool filled = false;
    COLORREF fill = 0;  // black for fill code 1, white for 2
};

// A picture: the 16-bit metafile turned into an enhanced metafile with its
// mapping mode and extents (kept for the record).
struct Version2Picture {
    CEnhMetaFile picture;
    int mappingMode = 0;
    int xExtent = 0;
    int yExtent = 0;
};

class CVersion2ObjectMaker {
public:
    virtual ~CVersion2ObjectMaker() = default;

    virtual CGraphicObject* MakeSlur(const Version2Slur& values);
    virtual CGraphicObject* MakeTupletBracket(const Version2TupletBracket& values);
    virtual CGraphicObject* MakeHairpin(const Version2Hairpin& values);
    virtual CGraphicObject* MakeStaveLines(const Version2StaveLines& values);
    virtual CGraphicObject* MakeRepeatBox(const Version2RepeatBox& values);
    virtual CGraphicObject* MakeTrillLine(const Version2TrillLine& values);
    // Texts of elements and of the page (header and footer).
    virtual CGraphicObject* MakeText(const Version2Text& values);
    virtual CGraphicObject* MakeLine(const Version2Line& values);
    virtual CGraphicObject* MakeRectangle(const Version2Rectangle& values);
    virtual CGraphicObject* MakePicture(const Version2Picture& values);
    // The breath mark of a chord: the text "," at (64, -80).
    virtual CGraphicObject* MakeBreathMark();
};

// A picture made without owner has no scale yet: once attached, this puts
// it at its owner's anchor point at the size of its frame. Other objects
// are left alone.
void PlaceVersion2Picture(CGraphicObject& object);

// The maker the reader uses: the installed one, else the program's own.
CVersion2ObjectMaker& GetVersion2ObjectMaker();
// Tests install their own (null puts the program's back); answers the
// previous one (null for the program's).
CVersion2ObjectMaker* SetVersion2ObjectMaker(CVersion2ObjectMaker* maker);
