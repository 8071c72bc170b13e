#pragma once
// The property editors of the object kinds, one per kind: each fills its
// own pages from the object, runs them with the common pages
// (RunGraphicObjectSheet) and on OK writes the values back. They answer
// whether OK was pressed; RegisterGraphicEditors binds them to their type
// codes.
class CGraphicObject;

bool EditTransposingObject(CGraphicObject& object);
bool EditMetafileObject(CGraphicObject& object);
bool EditPlainTextObject(CGraphicObject& object);
bool EditTextFieldObject(CGraphicObject& object);
bool EditGuitarDiagramObject(CGraphicObject& object);
