#pragma once
// The dialogs of the score document's own commands (File/Page setup,
// Format/Score, Extras/Bar numbering): the document fills plain values, and
// the runners installed here show them in the page layout dialog and the
// four pages of the score sheet. The shell installs them at start; tests
// may install them too.
void InstallScoreDocumentDialogs();
