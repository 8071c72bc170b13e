#pragma once
// Where a graphic object's owner element stands in the score: the commands
// that move, order or edit an object act on its owner through this place.
class CDurationItem;
class CGraphicObject;
class CVoice;
class Score;

struct OwnerPlace {
    CDurationItem* owner = nullptr;
    CVoice* voice = nullptr;
    int index = -1;
};

// False when the object hangs on nothing the score holds (the page anchor,
// in its page voice, counts as held).
bool FindOwnerPlace(const Score& score, const CGraphicObject* object, OwnerPlace& place);
