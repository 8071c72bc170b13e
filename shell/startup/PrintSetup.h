#pragma once
// File/Print setup: the paper and orientation of the application's printer
// (the one the print dialog chose last, else the system's default). The
// active score takes the orientation chosen; every other open score then
// applies its own again, so that its pages follow the printer.
class CMainApp;

void RunPrintSetupCommand(CMainApp& app);
