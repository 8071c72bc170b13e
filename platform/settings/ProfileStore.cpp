#include "platform/settings/ProfileStore.h"

#include "platform/settings/SettingsFileIo.h"
#include "platform/settings/SettingsPaths.h"

#include <charconv>
#include <climits>
#include <unordered_map>
#include <unordered_set>

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Escapes what would end the field or the line, and what would make a line
// read as a heading or a comment.
void AppendEscaped(std::string& out, const std::string& s, bool isName)
{
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        case '=':
        case '[':
        case ']':
        case '#':
        case ';':
            if (isName)
                out.push_back('\\');
            out.push_back(c);
            break;
        default: out.push_back(c);
        }
    }
}

// Reads an escaped field up to an unescaped stop character (or the end).
// Returns the position of the stop character, or npos.
std::size_t ReadEscaped(const std::string& line, std::size_t pos, char stop, std::string& out)
{
    while (pos < line.size()) {
        char c = line[pos];
        if (c == stop)
            return pos;
        if (c == '\\' && pos + 1 < line.size()) {
            char e = line[pos + 1];
            out.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e == '0' ? '\0' : e);
            pos += 2;
            continue;
        }
        out.push_back(c);
        ++pos;
    }
    return std::string::npos;
}

std::string LowerName(const std::string& s)
{
    std::string r(s);
    for (char& c : r)
        c = AsciiLower(c);
    return r;
}

}  // namespace

CProfileStore::CProfileStore(std::string path) : m_path(std::move(path)) {}

CProfileStore& CProfileStore::UserProfile()
{
    static CProfileStore store(GetProfilePath());
    store.SetPath(GetProfilePath());
    return store;
}

void CProfileStore::SetPath(const std::string& path)
{
    if (path != m_path) {
        if (m_bDirty)
            Save();
        m_path = path;
        m_bLoaded = false;
    }
}

void CProfileStore::Refresh()
{
    // Pending changes are newer than whatever is on disk.
    if (m_bDirty)
        return;
    FileStamp fs = GetFileStamp(m_path);
    Stamp stamp{fs.exists, fs.size, fs.modifiedNs, fs.inode};
    if (m_bLoaded && stamp == m_stamp)
        return;
    std::string text;
    if (fs.exists)
        ReadFileBounded(m_path, text);
    m_sections = Parse(text);
    m_stamp = stamp;
    m_bLoaded = true;
}

CProfileStore::Entry* CProfileStore::Find(const std::string& section, const std::string& key)
{
    for (Section& s : m_sections) {
        if (!SameName(s.name, section))
            continue;
        for (Entry& e : s.entries)
            if (SameName(e.key, key))
                return &e;
        return nullptr;
    }
    return nullptr;
}

std::optional<std::string> CProfileStore::GetString(const std::string& section,
                                                    const std::string& key)
{
    Refresh();
    if (Entry* e = Find(section, key))
        return e->value;
    return std::nullopt;
}

int CProfileStore::CountEntries(const std::string& section)
{
    Refresh();
    for (const Section& s : m_sections)
        if (SameName(s.name, section))
            return s.entries.size() > size_t(INT_MAX) ? INT_MAX : int(s.entries.size());
    return 0;
}

std::optional<int> CProfileStore::GetInt(const std::string& section, const std::string& key)
{
    std::optional<std::string> s = GetString(section, key);
    if (!s || s->empty())
        return std::nullopt;
    const char* first = s->data();
    const char* last = first + s->size();
    if (*first == '+')
        ++first;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return int(v);
}

bool CProfileStore::SetString(const std::string& section, const std::string& key,
                              const std::string& value)
{
    Refresh();
    if (Entry* e = Find(section, key)) {
        if (e->value == value && m_stamp.exists)
            return true;
        e->value = value;
    } else {
        Section* target = nullptr;
        for (Section& s : m_sections)
            if (SameName(s.name, section)) {
                target = &s;
                break;
            }
        if (!target) {
            m_sections.push_back({section, {}});
            target = &m_sections.back();
        }
        target->entries.push_back({key, value});
    }
    m_bDirty = true;
    if (m_nDeferDepth > 0)
        return true;
    return Save();
}

bool CProfileStore::Save()
{
    bool ok = WriteFileAtomically(m_path, Format(m_sections));
    m_bDirty = false;
    // Re-read on the next access when the write failed; else take the new
    // file's stamp so that our own write does not cause a reload.
    FileStamp fs = GetFileStamp(m_path);
    if (ok)
        m_stamp = Stamp{fs.exists, fs.size, fs.modifiedNs, fs.inode};
    else
        m_bLoaded = false;
    return ok;
}

void CProfileStore::BeginDeferredWrites()
{
    ++m_nDeferDepth;
}

bool CProfileStore::EndDeferredWrites()
{
    if (m_nDeferDepth > 0 && --m_nDeferDepth == 0 && m_bDirty)
        return Save();
    return true;
}

bool CProfileStore::SetInt(const std::string& section, const std::string& key, int value)
{
    return SetString(section, key, std::to_string(value));
}

std::string CProfileStore::Format(const std::vector<Section>& sections)
{
    std::string out;
    for (const Section& s : sections) {
        if (!out.empty())
            out.push_back('\n');
        out.push_back('[');
        AppendEscaped(out, s.name, true);
        out += "]\n";
        for (const Entry& e : s.entries) {
            AppendEscaped(out, e.key, true);
            out.push_back('=');
            AppendEscaped(out, e.value, false);
            out.push_back('\n');
        }
    }
    return out;
}

std::vector<CProfileStore::Section> CProfileStore::Parse(const std::string& text)
{
    std::vector<Section> sections;
    // Indexes by lower-case name keep a large or hostile file linear.
    std::unordered_map<std::string, std::size_t> sectionIndex;
    std::vector<std::unordered_set<std::string>> keysSeen;
    Section* current = nullptr;
    std::size_t currentIndex = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(pos, end - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            std::string name;
            if (ReadEscaped(line, 1, ']', name) == std::string::npos) {
                current = nullptr;
                continue;
            }
            auto [it, added] = sectionIndex.emplace(LowerName(name), sections.size());
            if (added) {
                sections.push_back({name, {}});
                keysSeen.emplace_back();
            }
            currentIndex = it->second;
            current = &sections[currentIndex];
            continue;
        }
        if (!current)
            continue;
        std::string key;
        std::size_t eq = ReadEscaped(line, 0, '=', key);
        if (eq == std::string::npos)
            continue;
        std::string value;
        ReadEscaped(line, eq + 1, '\0', value);
        if (keysSeen[currentIndex].insert(LowerName(key)).second)
            current->entries.push_back({key, value});
    }
    return sections;
}
