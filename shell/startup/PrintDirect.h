#pragma once
// Printing a score without a dialog, as the shell's print commands ask:
// every page on the default printer, on a named one, or, for the printer
// name "PDF" with a port, into the PDF file the port names.
#include <string>

class Score;

bool PrintScoreDirect(Score& score, const std::string& printerName, const std::string& portName);
