#pragma once
// The kinds of graphic objects: their stored type codes, display names and
// icons, and the factory that makes an empty object of a type code.
#include <string>

#include "common/GraphicKinds.h"

class CGraphicObject;

// A new object of the kind, without owner and with its class's defaults;
// null for a code outside 0-15 and for a kind this build cannot make.
CGraphicObject* CreateGraphicObject(int type);

// The display name of a kind, loaded from the string table at every call;
// the rectangle kind names the ellipse when asked. Empty outside 0-15.
std::string GetGraphicTypeName(int type, bool ellipse = false);
// The image index of a kind in the graphics image list; -1 outside 0-15.
int GetGraphicIconIndex(int type, bool ellipse = false);
// The string id of a kind's name; 0 outside 0-15.
unsigned GetGraphicTypeNameId(int type);
