#pragma once
// The program's own modules (libmelvora_*.so in the program folder) hold
// what only some runs need, on libraries the others never load: the
// remote-control socket (Qt Network), the help window (Qt Help).
#include <string>

// Loads <program folder>/<file> and finds its entry function; null when
// the module cannot be loaded or has no such entry, and why in error. The
// module stays loaded.
void* FindProgramModuleEntry(const std::string& file, const char* entry, std::string* error);

// The module's table of functions, which its entry
// (extern "C" const Table* entry()) hands out; null as above.
template <class Table>
const Table* LoadProgramModule(const std::string& file, const char* entry, std::string* error)
{
    using Entry = const Table* (*)();
    void* symbol = FindProgramModuleEntry(file, entry, error);
    return symbol ? reinterpret_cast<Entry>(symbol)() : nullptr;
}
