#pragma once

#include "resources/StringIds.h"

// How many texts the MIDI dialogs' lists take from the string table
// (resources/strings/midicmd.txt).
constexpr int ShortestNoteNameCount = 7;
constexpr int BeamModeNameCount = 5;
