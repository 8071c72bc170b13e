#pragma once
// What playback needs of a score document: its systems in order, its
// template system, its score lock and the repeat boxes of its elements. The
// score document implements it. A playback thread holds the document by
// shared ownership, so the document outlives every thread that plays it.
//
// The lock guards the systems, staves, voices, elements and stave templates:
// every change of the score takes it, and a playback thread takes it for one
// time step at a time, never while it waits. The thread only tries the lock,
// so that a stop reaches it even while the lock is held elsewhere.
#include "model/selection/ScoreSystems.h"

class CTemplateSystem;
class CVoiceItem;

class CPlaybackScore : public CScoreSystems {
public:
    virtual const CTemplateSystem& GetTemplateSystem() const = 0;

    // The score lock; TryLockScore does not wait.
    virtual bool TryLockScore() = 0;
    virtual void UnlockScore() = 0;

    // Whether the element carries a repeat box with a number (its last
    // number not below its first). Called under the score lock.
    virtual bool HasNumberedRepeatBox(const CVoiceItem& element) const = 0;
};
