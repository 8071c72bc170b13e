#pragma once
// The property editors of the object kinds. The sheets live above the
// graphic objects (in the dialogs), so each kind's editor is registered by
// type code at start-up and the object's EditProperties runs it.
#include <functional>

class CGraphicObject;

// Runs the property sheet of an object of its kind; true when OK was
// pressed (the object then holds the new values).
using GraphicEditor = std::function<bool(CGraphicObject& object)>;

// Sets the editor of a type code (0-15); an empty function removes it.
// Codes outside 0-15 are ignored.
void SetGraphicEditor(int type, GraphicEditor editor);
// Whether a type code has an editor.
bool HasGraphicEditor(int type);
// Runs the editor of the object's type; false when it has none.
bool RunGraphicEditor(CGraphicObject& object);
