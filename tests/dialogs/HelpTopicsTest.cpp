// Every dialog template and every menu command has its help: an entry of
// the shipped help table whose topic is a heading of the program help, so
// that F1, a Help button or a menu item's help never ends in "No entry".
#include "dialogs/DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kMenus =
#include "resources/menus/Menus.inc"
    ;

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The table read as the program reads it: five characters of the id as
// "%5X" prints it, a separator, three characters of topic with trailing
// dots as padding; a topic beginning with "." is none.
std::map<uint32_t, std::string> HelpTable()
{
    std::map<uint32_t, std::string> table;
    std::istringstream lines(Slurp(fs::path(MELVORA_SOURCE_DIR) / "resources/data/help-tab.dat"));
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 7 || line[0] == '#')
            continue;
        std::string topic = line.substr(6, 3);
        while (!topic.empty() && topic.back() == '.')
            topic.pop_back();
        table.emplace(uint32_t(std::stoul(line.substr(0, 5), nullptr, 16)), topic);
    }
    return table;
}

// Whether topic t is a heading's id on its page hlp-<first character>.htm.
bool TopicExists(const std::string& topic)
{
    if (topic.empty())
        return false;
    const fs::path page = fs::path(MELVORA_SOURCE_DIR) / "resources/data/help/Melvora" / ("hlp-" + topic.substr(0, 1) + ".htm");
    const std::regex heading("<h[123] id=\"" + topic + "\"");
    return std::regex_search(Slurp(page), heading);
}

}  // namespace

TEST(HelpTopics, EveryDialogTemplateAndMenuCommandHasATopic)
{
    const std::map<uint32_t, std::string> table = HelpTable();
    auto check = [&](uint32_t id, const std::string& what) {
        const auto it = table.find(id);
        char number[16];
        std::snprintf(number, sizeof number, "%05X", id);
        ASSERT_NE(it, table.end()) << what << ": no entry " << number;
        EXPECT_TRUE(TopicExists(it->second)) << what << ": topic \"" << it->second << "\" of " << number;
    };
    for (int id : DialogTemplateIds())
        if (id < FirstTestTemplateId || id > LastTestTemplateId)
            check(0x20000u + uint32_t(id), "dialog " + FindDialogTemplate(id)->caption);
    // Menu lines: the menus that show it, the depth, the command id, the text.
    std::istringstream menus(kMenus);
    int commands = 0;
    for (std::string line; std::getline(menus, line);) {
        std::istringstream fields(line);
        std::string which, text;
        int depth = 0, id = 0;
        if (!(fields >> which >> depth >> id) || id == 0)
            continue;
        std::getline(fields, text);
        check(0x10000u + uint32_t(id), "menu item" + text);
        ++commands;
    }
    EXPECT_GT(commands, 0);
}
