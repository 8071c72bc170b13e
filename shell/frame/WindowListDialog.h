#pragma once
// Window/More windows...: the list of every document window by its title,
// the active one selected; a double click or OK chooses.
#include <string>
#include <vector>

class QWidget;

// The index of the chosen window, or -1 when the list was cancelled.
int RunSelectWindowDialog(QWidget* parent, const std::vector<std::string>& titles, int active);
