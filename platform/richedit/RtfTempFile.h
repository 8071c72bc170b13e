#pragma once
// Temporary RTF files ("qndXXXXXX") in a folder of this process's own
// (mode 0700, removed when the process ends), so that no other user can
// read or replace a text on its way between the program and a control.
#include <QTemporaryFile>

#include <memory>
#include <string>

// The process's private temporary folder, made on first use; empty when it
// cannot be made.
std::string PrivateTempFolder();

// A new empty file "qndXXXXXX" in that folder (mode 0600), closed; it is
// removed when the returned object goes. Raises CFileException (openFailed)
// when it cannot be made.
std::unique_ptr<QTemporaryFile> CreateRtfTempFile();

// The file-system path of a temporary file (the bytes the file functions
// take).
std::string TempFilePath(const QTemporaryFile& file);
