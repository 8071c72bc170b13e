#pragma once
// The tab memory: every property sheet opens on the page that was active
// when it last closed, kept per sheet in the settings section "Cards".
//
// The opener registers its sheet in g_CardSheet; each page activation then
// records the active index in g_CardIndex when the page belongs to the
// registered sheet and in g_NestedCardIndex otherwise (a sheet nested in a
// page, or a sheet whose opener registers nothing). User-interface thread
// only.
#include <string>

class CPropertySheetX;

extern CPropertySheetX* g_CardSheet;
extern int g_CardIndex;
extern int g_NestedCardIndex;

// The section of the settings that holds the indexes.
inline constexpr const char* CardsSection = "Cards";

// Records the active page of sheet (called by every page activation).
void RecordActivePage(const CPropertySheetX* sheet);

// "Cards"/key, default 0.
int ReadCardIndex(const std::string& key);
void WriteCardIndex(const std::string& key, int index);

// The opener's run with tab memory: registers the sheet, opens it on the
// page stored under key, runs it modally, writes the page last shown back
// under key (after OK and after Cancel alike) and clears the registration.
//
// A sheet nested in one of the pages has its own key: its stored index is
// loaded into g_NestedCardIndex before the run (and returned by
// NestedStartPage for the page that makes the nested sheet), so that a run
// in which the nested sheet is never shown writes back what was stored
// rather than another sheet's index.
//
// Returns the sheet's result (IDOK, IDCANCEL, -1 when it could not open).
// For a sheet whose opener registers nothing (the clef, key and time
// signature sheet): opens it on the page stored under key, runs it, and
// writes g_NestedCardIndex back only after OK.
int RunUnregisteredSheet(CPropertySheetX& sheet, const std::string& key);

class CTabMemoryRun {
public:
    CTabMemoryRun(CPropertySheetX& sheet, std::string key, std::string nestedKey = std::string());
    int DoModal();
    // The start page for the nested sheet (the stored nested index).
    int NestedStartPage() const { return m_nNestedStart; }

private:
    CPropertySheetX& m_sheet;
    std::string m_key;
    std::string m_nestedKey;
    int m_nNestedStart = 0;
};
