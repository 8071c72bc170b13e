#pragma once
// The program's print dialog as the print preparation's dialog: it is shown
// with the document's page range, and its choices (printer or PDF file,
// pages, the printer's and the program's copies, the page subset and
// reverse order) go into the print info and onto the printer. The printer
// chosen becomes the application's printer. The shell installs it.
void InstallPrintDialog();
