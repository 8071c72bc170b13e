#pragma once
// The timed backup copy of a modified score: where it goes.
#include <string>

// <user data folder>/Backup copies/<title's file part>, with ".qnd" added
// when that has no ".".
std::string GetBackupCopyPath(const std::string& title);
