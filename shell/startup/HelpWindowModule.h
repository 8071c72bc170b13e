#pragma once
// The help window's side that needs Qt Help (and Qt Sql under it). It sits
// in the program's own module libmelvora_help.so, loaded when help is first
// opened, so that a start or a print run never loads either.
//
// A help file is a collection of the program folder, <name>.qhc with its
// compiled pages <name>.qch and its search index, made at build time from
// the pages of resources/data/help/<name>. Its pages live in the virtual
// folder <name>; each heading with an id (the topic) is an index keyword
// whose identifier is that topic.
#include <string>

enum class HelpPane { Keep, Contents, Index, Search };

struct HelpWindowRequest {
    std::string collection;  // path of the .qhc
    // A page of the help file, with an anchor or not ("hlp-3.htm#320"),
    // or a topic found by its heading; neither: the file's index.htm.
    std::string page;
    std::string topic;
    HelpPane pane = HelpPane::Keep;  // the pane shown beside the page
};

struct HelpWindowFunctions {
    // Shows the window of the collection (made when first shown, one for
    // each help file) at the page. A page or topic that is not there is
    // said in the window. False, and why in error, when the collection
    // cannot be read at all.
    bool (*show)(const HelpWindowRequest& request, std::string* error);
    // Deletes every help window: at exit, before the application goes.
    void (*closeAll)();
};

// The module's one entry: extern "C" const HelpWindowFunctions* MelvoraHelpWindowFunctions().
#define MELVORA_HELP_ENTRY "MelvoraHelpWindowFunctions"

// The module's functions (loaded at the first call; null when it cannot be
// loaded, and why in error).
const HelpWindowFunctions* LoadHelpWindowModule(std::string* error = nullptr);
// The functions when the module has been loaded already, else null: what
// exit needs, without loading anything.
const HelpWindowFunctions* LoadedHelpWindowModule();
