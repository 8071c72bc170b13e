#pragma once
// What the common pages of every object's property sheet show and give
// back: the Position page (references, minimum distance, behind the notes,
// anchor to the stave line), the Visibility page (five checks) and, for
// page-level objects instead of those two, the Pages page (three page
// checks and behind the notes). The sheet fills its pages from these
// values, and on OK the values go back into the object; the settings key
// keeps the page last shown per kind.
#include <string>

class CGraphicObject;

struct CGraphicSheetValues {
    // Position page.
    int horzRef = 0;
    int vertRef = 0;
    int minDistance = 0;
    bool behindNotes = false;
    bool anchorToLine = false;
    // Visibility page: stems up, stems down, upper voice, main voice, lower
    // voice (attribute flag bits 1 to 5).
    bool visible[5] = {true, true, true, true, true};
    // Pages page: page 1, odd pages from 3 on, even pages (flags word bits
    // 13 to 15), and behind the notes.
    bool pages[3] = {true, true, true};
    bool pageBehindNotes = false;
    // Page-level objects show only the Pages page; the others the Position
    // page, then the Visibility page.
    bool pagesOnly = false;

    // The values the pages open with.
    static CGraphicSheetValues FromObject(const CGraphicObject& object);
    // The values as OK leaves them, written into the object: for a
    // page-level object its page bits and layer; otherwise a new attribute
    // record (flags: anchor bit and the five checks) and the layer.
    void ApplyTo(CGraphicObject& object) const;
};

// Settings section and key of the page last shown: "Cards", "Graphics"
// followed by the type code.
inline constexpr const char* GraphicSheetSection = "Cards";
std::string GraphicSheetKey(int type);
