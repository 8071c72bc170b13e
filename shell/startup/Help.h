#pragma once
// Help. The two help files, the program help "Melvora" and the tutorial
// "tutorium", are help collections of the program folder (Melvora.qhc,
// tutorium.qhc), compiled at build time from the pages of
// resources/data/help and shown in the program's own help window
// (HelpWindowModule.h): contents, index and search beside the page. No
// browser is involved.
//
// Context help (F1, the Help buttons) maps the help id of what has the
// focus to a topic through the table help-tab.dat: lines whose first five
// characters are the id as "%5X" formats it, a separator, and three
// characters of topic ("." first: no topic; trailing dots are padding).
// Topic t of the program help is the page hlp-<first character of t>.htm
// at the anchor t; the tutorial's topics are found by their headings.
//
// Help ids follow the framework's scheme: 0x10000 + a command id, 0x20000
// + a dialog template or window resource id.
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "shell/startup/HelpWindowModule.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr uint32_t HelpIdCommand = 0x10000;
constexpr uint32_t HelpIdResource = 0x20000;
constexpr uint32_t HELP_CONTEXT = 1;

// The topic of id in the text of a help table; empty when there is none.
std::string FindHelpTopic(uint32_t id, const std::string& table);
// "hlp-3.htm#312" for the topic "312".
std::string HelpTopicPage(const std::string& topic);
// The collection of a help file: "Melvora.chm" and "Melvora" name
// <program>/Melvora.qhc; empty for a name that is no plain file name.
std::string HelpCollectionPath(const std::string& file);

// Shows a page of a help file ("Melvora", "tutorium", or the old names
// with ".chm"): page may carry an anchor ("hlp-3.htm#320"); empty: the
// file's index.htm. pane: what shows beside the page.
void ShowHelpPage(const std::string& file, const std::string& page, HelpPane pane = HelpPane::Keep);
// Shows a topic of a help file: the program help's by its page, another
// file's by its heading; no topic: the file's index.htm.
void ShowHelpTopic(const std::string& file, const std::string& topic, HelpPane pane = HelpPane::Keep);

// What shows a request: the help window; tests may install another.
using HelpViewer = std::function<void(const HelpWindowRequest& request)>;
HelpViewer SetHelpViewer(HelpViewer viewer);
// At exit: the help windows go before the application does.
void CloseHelpWindows();
