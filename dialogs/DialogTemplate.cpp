#include "dialogs/DialogTemplate.h"

#include <map>

namespace {

std::map<int, CDialogTemplate>& Registry()
{
    // Built on first use: registrars of other files may run before this one.
    static std::map<int, CDialogTemplate> registry;
    return registry;
}

}  // namespace

void RegisterDialogTemplate(CDialogTemplate t)
{
    const int id = t.id;
    Registry()[id] = std::move(t);
}

const CDialogTemplate* FindDialogTemplate(int id)
{
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<int> DialogTemplateIds()
{
    std::vector<int> ids;
    for (const auto& [id, t] : Registry())
        ids.push_back(id);
    return ids;
}
