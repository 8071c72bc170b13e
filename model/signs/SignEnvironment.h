#pragma once
// What the clef, key and time signatures, barlines and bar markers read of
// their staff beyond the line distance and origin of CItemEnvironment: the
// vertical reach of bar lines as the system placement computed it, and the
// template system's choice of redundant naturals at key changes.
//
// The staff and document code installs an implementation that answers from
// the real containers; without one the answers describe a lone five-line
// staff around the element's staff origin, with redundant naturals on (the
// settings default). Process-wide, user-interface thread only.
class CVoice;

// Document y values (the system origin included) of one staff.
struct CSignStaffGeometry {
    int barlineTop = 0;     // where this staff's bar lines begin
    int barlineBottom = 0;  // where they end (the next staff's top line when joined)
    int topLine = 0;
    int bottomLine = 0;
    int nextTopLine = 0;    // the own bottom line for the last staff
};

class CSignEnvironment {
public:
    virtual ~CSignEnvironment() = default;

    virtual CSignStaffGeometry GetStaffGeometry(const CVoice* voice) const;
    // Whether a key change first cancels the old accidentals it drops.
    virtual bool GetRedundantKeys(const CVoice* voice) const;
};

CSignEnvironment& GetSignEnvironment();
// Installs an environment (not owned); null restores the defaults.
void SetSignEnvironment(CSignEnvironment* environment);
