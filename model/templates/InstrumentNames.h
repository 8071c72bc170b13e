#pragma once
// The names of the 128 MIDI programs, of their 16 groups and of the
// percussion keys, as the settings file Melvora.dat gives them: section
// "Instr" (keys "A" ... "P" for the groups, "1" ... "128" for the programs)
// and section "Percussion" ("First", "Last" and one key per MIDI key). The
// program reads these names and never writes them.
#include <string>

// The instrument name of MIDI program 0 ... 127; "?" when the settings file
// has no name for it.
std::string GetInstrumentName(int program);
// The name of instrument group 0 ... 15; "?" when there is none.
std::string GetInstrumentGroupName(int group);
// The lowest program whose name is exactly name; -1 when none is.
int FindInstrumentByName(const std::string& name);
// The lowest and highest MIDI key with a percussion name (35 and 81 unless
// the settings file says otherwise).
int GetPercussionFirstKey();
int GetPercussionLastKey();
// The percussion sound on a MIDI key: its name between the first and the
// last key ("?" when it has none), an empty text outside them.
std::string GetPercussionName(int key);
