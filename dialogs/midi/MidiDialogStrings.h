#pragma once
// Ids of the MIDI dialogs' texts in the string table
// (resources/strings/midicmd.txt).
constexpr unsigned IDS_NOTE_VALUE_SEMIBREVE = 38001;  // 38001..38007: semibreve .. 1/64
constexpr int ShortestNoteNameCount = 7;
constexpr unsigned IDS_DETERMINE_AUTOMATICALLY = 38116;
constexpr unsigned IDS_EVERYTHING_IN_A_SYSTEM = 38117;
constexpr unsigned IDS_INTEGER_RANGE = 38118;
constexpr unsigned IDS_BEAM_FLAGS_ONLY = 33120;  // 33120..33124: the beam grouping modes
constexpr int BeamModeNameCount = 5;
