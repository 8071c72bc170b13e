#pragma once
// A temporary file of a command: a unique name made with mkstemp in the
// temporary folder (the file is created empty and closed at once, so the
// library can open it by name), removed again when the object goes, on every
// way out of the command.
#include <string>

class CTemporaryFile {
public:
    // prefix: the first letters of the name ("qnd" for score files).
    explicit CTemporaryFile(const std::string& prefix);
    ~CTemporaryFile();
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    // False when no file could be made; the path is then empty.
    bool IsValid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // Removes the file now (when it is still there).
    void Remove();

    // The folder temporary files go to ($TMPDIR, else /tmp).
    static std::string Folder();

private:
    std::string m_path;
};
