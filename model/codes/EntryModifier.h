#pragma once
// The rhythm modifier that note entry applies to the next entered notes:
// shorten the next note by one or two values, dot it, or double-dot it, and
// what the modifier becomes once a note has been entered.

class CEntryModifier {
public:
    enum Mode {
        None = 0,
        ShorterOne = 1,        // next note one value shorter
        ShorterTwo = 2,        // next note two values shorter
        DottedPair = 3,        // dotted, then mode 1
        Dotted = 4,
        DoubleDottedPair = 5,  // double dotted, then mode 2
        DoubleDotted = 6,
    };
    static constexpr int ModeCount = 7;

    constexpr CEntryModifier() = default;
    constexpr explicit CEntryModifier(int mode) : m_nMode(mode) {}

    constexpr int GetMode() const { return m_nMode; }
    constexpr operator int() const { return m_nMode; }

    // Stores the mode unless the application's current note value is too
    // short for it (modes 2, 5, 6 need a note value above 1/64, modes 1, 3, 4
    // one above 1/128). Returns whether the mode was stored.
    bool SetMode(int mode);
    // The same check against an explicit note value index.
    static bool IsModeAllowed(int mode, int noteValue);

    bool SetDotted() { return SetMode(Dotted); }
    bool ToggleDotted() { return SetMode(m_nMode == Dotted ? None : Dotted); }
    bool SetDottedPair() { return SetMode(DottedPair); }
    bool SetDoubleDotted() { return SetMode(DoubleDotted); }
    bool SetDoubleDottedPair() { return SetMode(DoubleDottedPair); }

    // The three tables note entry reads. A mode outside 0..6 (a stored value
    // can be anything) reads as no modifier rather than beyond the tables.
    static int GetDots(int mode);
    static int GetModeAfterEntry(int mode);
    static int GetShortening(int mode);

    int GetDots() const { return GetDots(m_nMode); }
    int GetModeAfterEntry() const { return GetModeAfterEntry(m_nMode); }
    int GetShortening() const { return GetShortening(m_nMode); }

    // After a note has been entered: the mode the table says follows.
    void AfterEntry() { m_nMode = GetModeAfterEntry(m_nMode); }

    friend constexpr bool operator==(const CEntryModifier&, const CEntryModifier&) = default;

private:
    int m_nMode = None;
};
