#pragma once
// The program's own modules (libmelvora_*.so in the program folder) hold
// what only some runs need, on libraries the others never load: the
// remote-control socket (Qt Network), the help window (Qt Help).
#include <string>

// Loads <program folder>/<file> and calls its entry function, which hands
// out the module's table of functions; null when the module cannot be
// loaded or has no such entry, and why in error. The module stays loaded.
const void* LoadProgramModule(const std::string& file, const char* entry, std::string* error);
