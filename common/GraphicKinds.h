#pragma once
// The stored type codes of the graphic-object kinds, as score and gallery
// files hold them. Header-only and free of dependencies, so the program's
// graphics and Midlane's score reader share it while Midlane links nothing
// of the program.

enum GraphicType {
    graphicGroup = 0,
    graphicTransposing = 1,
    graphicMetafile = 2,
    graphicPlainText = 3,
    graphicTextField = 4,
    graphicRectangle = 5,
    graphicLine = 6,
    graphicPolygon = 7,
    graphicWavyLine = 8,
    graphicSlur = 9,
    graphicStaveLines = 10,
    graphicHairpin = 11,
    graphicRepeatBox = 12,
    graphicTupletBracket = 13,
    graphicGuitarDiagram = 14,
    graphicTrillLine = 15,
};
constexpr int GraphicTypeCount = 16;
