#pragma once
// The folders the program creates for the user (Gallery, Sound map, Backup
// copies, Models) in the data folder, the empty model "Empty score.qnd",
// and copies of the models that come with the program. When no standard
// model exists anywhere, a plain new score is written as one.
#include <string>

// True when every folder exists afterwards.
bool CreateProgramFolders(const std::string& programDir);
// Writes a plain new score to the path; true on success.
bool WriteNewScoreFile(const std::string& path);
