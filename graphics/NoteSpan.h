#pragma once
// The notes a slur or tuplet bracket spans, prepared for the fitting: the
// rests and chords from the owner on, as many further ones as the anchor
// offset says (fewer when the voice ends first), each with its x in the
// system, its upper and lower extent and its stem direction in object
// units, and the direction the voice's fixed stems ask for.
#include "graphics/GeometryHelpers.h"

class CGraphicObject;

// False (the input untouched) when the object hangs on no rest or chord of
// a voice.
bool CollectSpannedNotes(const CGraphicObject& object, NoteFitInput& input);
