#pragma once
// The score as the selection code sees it: an ordered list of systems. The
// score document implements it; tests and pieces of music that are not in a
// document (clipboard blocks) can wrap a plain list with CSystemListRef.
#include "model/selection/ScoreAddress.h"

#include <span>

class CStaff;
class CSystem;
class CVoice;

class CScoreSystems {
public:
    virtual ~CScoreSystems() = default;

    virtual int GetSystemCount() const = 0;
    // Null outside 0 ... count - 1.
    CSystem* GetSystem(int n) const { return n >= 0 && n < GetSystemCount() ? GetSystemAt(n) : nullptr; }

    // Null for an address that names no staff or voice (e.g. one left over
    // from before an edit).
    CStaff* GetStaff(int system, int staff) const;
    CVoice* GetVoice(int system, int staff, int voice) const;
    CVoice* GetVoice(const ScoreAddress& address) const
    {
        return GetVoice(address.system, address.staff, address.voice);
    }

protected:
    // n is within 0 ... count - 1.
    virtual CSystem* GetSystemAt(int n) const = 0;
};

// A list of systems held elsewhere; the list must outlive the wrapper.
class CSystemListRef : public CScoreSystems {
public:
    CSystemListRef() = default;
    explicit CSystemListRef(std::span<CSystem* const> systems) : m_systems(systems) {}

    int GetSystemCount() const override { return int(m_systems.size()); }

protected:
    CSystem* GetSystemAt(int n) const override { return m_systems[size_t(n)]; }

private:
    std::span<CSystem* const> m_systems;
};
