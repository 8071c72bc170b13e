#pragma once
// Temporary files of an export: unique names made with mkstemp in the
// temporary folder ($TMPDIR, else /tmp) with a prefix, each created empty
// and closed at once; all removed when the object goes, on every way out.
#include <string>
#include <vector>

class CTemporaryFiles {
public:
    // Throws CFileError when a file cannot be made (the ones made go).
    CTemporaryFiles(const std::string& prefix, int count);
    ~CTemporaryFiles();
    CTemporaryFiles(const CTemporaryFiles&) = delete;
    CTemporaryFiles& operator=(const CTemporaryFiles&) = delete;

    const std::vector<std::string>& Paths() const { return m_paths; }
    void Remove();

    static std::string Folder();
    // One unique empty file in Folder(); empty when none could be made.
    static std::string Make(const std::string& prefix);

private:
    std::vector<std::string> m_paths;
};
