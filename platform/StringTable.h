#pragma once
// The program's string table: every message, caption and prompt the program
// shows, by id, as Windows-1252 text (resources/strings/*.txt).
#include <string>

// The text with the given id, or an empty string when there is none.
std::string LoadString(unsigned id);
// Whether the table holds the id.
bool HasString(unsigned id);
