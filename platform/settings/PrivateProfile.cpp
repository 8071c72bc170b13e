#include "platform/settings/PrivateProfile.h"

#include "platform/settings/SettingsFileIo.h"

#include <climits>
#include <map>
#include <mutex>
#include <unordered_map>

namespace PrivateProfile {
namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

std::string LowerName(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = AsciiLower(c);
    return r;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the file as the reader sees it.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    std::size_t begin = 0;       // first character of the line
    std::size_t end = 0;         // end of the line's text, before "\r\n" or "\n"
    std::size_t next = 0;        // first character of the following line
    std::size_t valueBegin = 0;  // just after the '=' of an entry
    std::string_view name;       // section name or key, trimmed
    std::string_view value;      // value of an entry, trimmed
};

// Calls visit(line) for each line in order; stops when visit returns false.
template <typename Visit>
void ScanLines(std::string_view text, Visit visit)
{
    std::size_t pos = 0;
    // A file saved by an editor that marks UTF-8 starts with a byte-order
    // mark; it must not hide the first heading.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        std::size_t nl = text.find('\n', pos);
        line.next = nl == std::string_view::npos ? text.size() : nl + 1;
        line.end = nl == std::string_view::npos ? text.size() : nl;
        if (line.end > line.begin && text[line.end - 1] == '\r')
            --line.end;
        pos = line.next;

        std::string_view raw = text.substr(line.begin, line.end - line.begin);
        std::string_view trimmed = Trim(raw);
        if (!trimmed.empty() && trimmed.front() == '[') {
            std::size_t close = trimmed.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Section;
                line.name = Trim(trimmed.substr(1, close - 1));
            }
        } else if (!trimmed.empty() && trimmed.front() != ';') {
            std::size_t eq = raw.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Line::Entry;
                line.name = Trim(raw.substr(0, eq));
                line.valueBegin = line.begin + eq + 1;
                line.value = Trim(raw.substr(eq + 1));
            }
        }
        if (!visit(line))
            return;
    }
}

// The parsed form of one file, cached until the file changes.
struct ParsedFile {
    std::string path;
    FileStamp stamp;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
};

std::mutex g_cacheMutex;
ParsedFile g_cache;

void Parse(const std::string& text, ParsedFile& parsed)
{
    parsed.sections.clear();
    std::unordered_map<std::string, std::string>* current = nullptr;
    std::unordered_map<std::string, bool> seen;
    ScanLines(text, [&](const Line& line) {
        if (line.kind == Line::Section) {
            std::string lower = LowerName(line.name);
            // Only the first section of a name counts.
            if (seen.emplace(lower, true).second)
                current = &parsed.sections[lower];
            else
                current = nullptr;
        } else if (line.kind == Line::Entry && current) {
            current->emplace(LowerName(line.name), std::string(line.value));
        }
        return true;
    });
}

// The parse of the file, read again when it changed; under g_cacheMutex.
const ParsedFile& Parsed(const std::string& path)
{
    FileStamp stamp = GetFileStamp(path);
    if (g_cache.path != path || !(g_cache.stamp == stamp)) {
        std::string text;
        if (stamp.exists)
            ReadFileBounded(path, text);
        g_cache.path = path;
        g_cache.stamp = stamp;
        Parse(text, g_cache);
    }
    return g_cache;
}

// Looks up section/key in the (cached) parse of the file.
std::optional<std::string> Lookup(const std::string& path, std::string_view section,
                                  std::string_view key)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    Parsed(path);
    auto s = g_cache.sections.find(LowerName(section));
    if (s == g_cache.sections.end())
        return std::nullopt;
    auto k = s->second.find(LowerName(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key)
{
    std::optional<std::string> result;
    bool inSection = false;
    bool sectionDone = false;
    ScanLines(text, [&](const Line& line) {
        if (line.kind == Line::Section) {
            if (inSection)
                sectionDone = true;
            inSection = !sectionDone && SameName(line.name, section);
        } else if (line.kind == Line::Entry && inSection && SameName(line.name, key)) {
            result = std::string(line.value);
            return false;
        }
        return !sectionDone;
    });
    return result;
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value)
{
    std::string clean(value);
    for (char& c : clean)
        if (c == '\r' || c == '\n')
            c = ' ';

    std::size_t firstNl = text.find('\n');
    const char* nl = firstNl != std::string_view::npos && firstNl > 0 && text[firstNl - 1] == '\r'
                         ? "\r\n"
                         : "\n";

    bool inSection = false;
    bool sectionFound = false;
    bool sectionDone = false;
    std::size_t insertAfter = 0;  // end of the section's last entry (or heading)
    std::optional<Line> match;
    ScanLines(text, [&](const Line& line) {
        if (line.kind == Line::Section) {
            if (inSection) {
                sectionDone = true;
                return false;
            }
            if (SameName(line.name, section)) {
                inSection = sectionFound = true;
                insertAfter = line.end;
            }
        } else if (line.kind == Line::Entry && inSection) {
            if (SameName(line.name, key)) {
                match = line;
                return false;
            }
            insertAfter = line.end;
        }
        return true;
    });
    (void)sectionDone;

    std::string result;
    if (match) {
        result.reserve(text.size() + clean.size());
        result.append(text.substr(0, match->valueBegin));
        result.append(clean);
        result.append(text.substr(match->end));
    } else if (sectionFound) {
        result.append(text.substr(0, insertAfter));
        result.append(nl);
        result.append(key);
        result.push_back('=');
        result.append(clean);
        result.append(text.substr(insertAfter));
    } else {
        result.assign(text);
        if (!result.empty() && result.back() != '\n')
            result.append(nl);
        result.push_back('[');
        result.append(section);
        result.push_back(']');
        result.append(nl);
        result.append(key);
        result.push_back('=');
        result.append(clean);
        result.append(nl);
    }
    return result;
}

int ParseInt(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && (IsBlank(value[i]) || value[i] == '\r' || value[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > 1LL + INT_MAX)
            n = 1LL + INT_MAX;
    }
    if (negative)
        n = -n;
    if (n > INT_MAX)
        n = INT_MAX;
    return int(n);
}

std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      const std::string& defaultValue, std::size_t bufferSize)
{
    std::optional<std::string> v = Lookup(path, section, key);
    std::string result = v ? std::move(*v) : defaultValue;
    std::size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    if (result.size() > limit)
        result.resize(limit);
    return result;
}

int GetInt(const std::string& path, std::string_view section, std::string_view key,
           int defaultValue)
{
    std::optional<std::string> v = Lookup(path, section, key);
    if (!v || v->empty())
        return defaultValue;
    return ParseInt(*v);
}

bool HasKey(const std::string& path, std::string_view section, std::string_view key)
{
    return Lookup(path, section, key).has_value();
}

int CountEntries(const std::string& path, std::string_view section)
{
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    const auto& sections = Parsed(path).sections;
    const auto s = sections.find(LowerName(section));
    const size_t n = s == sections.end() ? 0 : s->second.size();
    return n > size_t(INT_MAX) ? INT_MAX : int(n);
}

bool WriteString(const std::string& readPath, const std::string& writePath,
                 std::string_view section, std::string_view key, std::string_view value)
{
    std::string text;
    ReadFileBounded(readPath, text);
    return WriteFileAtomically(writePath, SetValue(text, section, key, value));
}

}  // namespace PrivateProfile
