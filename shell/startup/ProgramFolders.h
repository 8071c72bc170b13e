#pragma once
// The folders the program creates for the user (Gallery, Sound map, Backup
// copies, Models) in the data folder, the empty model "Empty score.qnd",
// and copies of the models that come with the program. When no standard
// model exists anywhere, the standard score is written as one.
#include <string>

class Score;

// True when every folder exists afterwards.
bool CreateProgramFolders(const std::string& programDir);
// Writes a plain new score to the path; true on success.
bool WriteNewScoreFile(const std::string& path);
// Makes a new score the standard score, the one File/New gives without a
// model to load: its systems justified, as those of the shipped models.
void MakeStandardScore(Score& score);
