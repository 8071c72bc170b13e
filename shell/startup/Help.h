#pragma once
// Help. Each help "file" is a folder of HTML pages in the program folder
// (help/Melvora, help/tutorium), shown in the desktop's browser. Context
// help (F1, the Help buttons) maps the help id of what has the focus to a
// topic through the table help-tab.dat: lines whose first five characters
// are the id as "%5X" formats it, a separator, and three characters of
// topic ("." first: no topic; trailing dots are padding). Topic t is the
// page hlp-<first character of t>.htm at the anchor t.
//
// Help ids follow the framework's scheme: 0x10000 + a command id, 0x20000
// + a dialog template or window resource id.
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

constexpr unsigned ID_HELP_INDEX = 32823;     // Help/Keyword search
constexpr unsigned ID_HELP_QUICK_START = 32824;
constexpr unsigned ID_HELP_TUTORIAL = 32825;
constexpr unsigned ID_HELP_START = 32826;
constexpr unsigned ID_HELP_TIPS = 32827;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_HELP = 57670;           // F1 and the dialogs' Help buttons
constexpr uint32_t HelpIdCommand = 0x10000;
constexpr uint32_t HelpIdResource = 0x20000;
constexpr uint32_t HELP_CONTEXT = 1;
constexpr unsigned IDS_NO_HELP_ENTRY = 50403;

// The topic of id in the text of a help table; empty when there is none.
std::string FindHelpTopic(uint32_t id, const std::string& table);
// "hlp-3.htm#312" for the topic "312".
std::string HelpTopicPage(const std::string& topic);
// The folder of a help file: "Melvora.chm" and "Melvora" name
// <program>/help/Melvora; empty for a name that is no plain file name.
std::string HelpFolder(const std::string& file);

// Shows a page of a help file ("Melvora", "tutorium"): page may carry an
// anchor ("hlp-3.htm#320"); empty: the file's index.htm. The index or
// contents shown first by the old viewer has no counterpart here.
void ShowHelpPage(const std::string& file, const std::string& page);

// What opens a URL (the desktop's browser); tests install a recorder.
using HelpOpener = std::function<void(const QUrl& url)>;
HelpOpener SetHelpOpener(HelpOpener opener);
// The page a redirect file sends the browser on to (file URLs lose their
// anchors in some openers): the target of a file written by ShowHelpPage.
std::string RedirectTarget(const std::string& redirectFile);
