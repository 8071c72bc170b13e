#pragma once
// The sheet of Extras/Options: General, Note Entry, "View, Colours", Zoom
// and, when the sound pages are there, Sound. It is the options command's
// runner unless a test installs another (SetOptionsSheetRunner).
//
// The fifth page comes from the sound code through the slot below: it makes
// its page (which nests its own sheet) from the values and, after OK, writes
// its values back. Without a factory the sheet has four pages.
#include "shell/startup/Options.h"

#include <functional>
#include <memory>

class CPropertyPageX;

class COptionsSoundPage {
public:
    virtual ~COptionsSoundPage() = default;
    // The page the sheet shows fifth; it stays the slot's.
    virtual CPropertyPageX* Page() = 0;
    // After OK: the page's values into the options values.
    virtual void Save(COptionsValues& values) = 0;
};

// Makes the sound page for the values; nestedStartPage is the page its
// nested sheet opens at (its pages record themselves for the tab memory).
using OptionsSoundPageFactory =
    std::function<std::unique_ptr<COptionsSoundPage>(const COptionsValues& values, int nestedStartPage)>;
OptionsSoundPageFactory SetOptionsSoundPageFactory(OptionsSoundPageFactory factory);

// The sheet run itself: fills the pages, runs the sheet opened at page,
// hands back the pages last shown, and on OK the values.
bool RunOptionsSheet(COptionsValues& values, int& page, int& soundPage);
