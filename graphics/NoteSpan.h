#pragma once
// The notes a slur or tuplet bracket spans, prepared for the fitting: the
// rests and chords from the owner on, as many further ones as the anchor
// offset says (fewer when the voice ends first), each with its x in the
// system, its upper and lower extent and its stem direction in object
// units, and the direction the voice's fixed stems ask for.
#include "graphics/GeometryHelpers.h"

#include <cstdint>

class CGraphicObject;

// False (the input untouched) when the object hangs on no rest or chord of
// a voice.
bool CollectSpannedNotes(const CGraphicObject& object, NoteFitInput& input);

// What the fitting last saw of an object's notes, so that a re-layout fits
// the object again only when its notes moved (their spacing, extents or
// stems, or which notes it spans). The first look only remembers: an
// object read from a file or shaped by hand keeps its points until its
// notes change.
class CNoteSpanKey {
public:
    // Whether the notes differ from the last look; remembers these.
    bool Changed(const NoteFitInput& input);
    // The next look only remembers again.
    void Forget() { m_bSeen = false; }

private:
    uint64_t m_hash = 0;
    bool m_bSeen = false;
};
