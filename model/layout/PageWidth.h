#pragma once
// The page geometry a system is laid out against: paper width less the
// page margins, from the score or, for a system without one, the defaults.
class CSystem;

// Paper width - left margin - right margin, document units.
int GetPageTextWidth(const CSystem& system);
