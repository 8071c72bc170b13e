#pragma once
// The MIDI export of a score: the target (asked for when none is given),
// the options dialog, the score stored into a temporary score file, the
// conversion by Midlane with its progress, and the result reported.
#include <string>

class Score;

// target empty: the user picks the file; otherwise the full path to write
// (the sequencer link's file). True exactly when the library answered
// success. Success shows "MIDI Export was successful" only when the user
// picked the target; every failure shows its stop box, and a file already at
// the target stays as it was (the library replaces it only with a complete
// MIDI file).
bool ExportMidiFile(Score& document, const std::string& target);

// The name the target dialog proposes: the score's path with the text after
// the last period of its file name replaced by "mid" (".mid" appended when
// the name has no period); empty for a score never saved.
std::string ProposedMidiName(const std::string& scorePath);
// The string id of the message for an export result.
unsigned ExportResultMessage(int result);
