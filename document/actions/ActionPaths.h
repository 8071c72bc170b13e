#pragma once
// Where an undo action finds the system, staff or voice it changes: index
// paths, never pointers. Later steps swap clones into the system array or
// delete the originals, so a pointer kept in the history would go stale; the
// history is strictly last-in first-out, so a path taken when an action was
// recorded names the same object each time the action runs. System index
// PageSystem names the score's page-level system.
#include <cstdint>

class CStaff;
class CSystem;
class CVoice;
class Score;

struct CSystemPath {
    static constexpr int32_t PageSystem = -1;
    int32_t system = 0;
    bool operator==(const CSystemPath&) const = default;
};

struct CStaffPath {
    int32_t system = 0;
    int32_t staff = 0;
    bool operator==(const CStaffPath&) const = default;
};

struct CVoicePath {
    int32_t system = 0;
    int32_t staff = 0;
    int32_t voice = 0;
    bool operator==(const CVoicePath&) const = default;
};

// The path of an object of the score (found through its owners); system -2
// when the object is not in the score.
CSystemPath PathOf(const Score& score, const CSystem* system);
CStaffPath PathOf(const Score& score, const CStaff* staff);
CVoicePath PathOf(const Score& score, const CVoice* voice);

// The object a path names now; null when there is none.
CSystem* Resolve(const Score& score, const CSystemPath& path);
CStaff* Resolve(const Score& score, const CStaffPath& path);
CVoice* Resolve(const Score& score, const CVoicePath& path);
