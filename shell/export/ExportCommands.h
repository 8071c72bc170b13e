#pragma once
// The score window's export and link commands on its view: File/Export/
// TIFF file (34002), Windows metafile to clipboard (32875, Ctrl+E) and Edit
// in Quintaria (34003). Start-up installs them into the score view's
// command target.
void InstallExportCommands();
