#pragma once
// The property editors of the line-like kinds: line, rectangle, wavy line,
// tuplet bracket, hairpin, slur, polygon, trill line, stave lines and repeat
// box. Each fills its own pages from the object, runs them with the common
// pages (RunGraphicObjectSheet) and on OK writes them back; Cancel changes
// nothing. An object of another kind answers false.
class CGraphicObject;

bool EditLineObject(CGraphicObject& object);
bool EditRectangleObject(CGraphicObject& object);
bool EditWavyLineObject(CGraphicObject& object);
bool EditTupletBracketObject(CGraphicObject& object);
bool EditHairpinObject(CGraphicObject& object);
bool EditSlurObject(CGraphicObject& object);
bool EditPolygonObject(CGraphicObject& object);
bool EditTrillLineObject(CGraphicObject& object);
bool EditStaveLinesObject(CGraphicObject& object);
bool EditRepeatBoxObject(CGraphicObject& object);
