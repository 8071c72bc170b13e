#include "shell/frame/CmdTarget.h"

#include <utility>

template <typename T>
const T* CCmdTarget::Find(const std::map<unsigned, Range<T>>& map, unsigned id)
{
    // Ranges do not overlap in practice; the one starting last at or below
    // the id is checked first, then earlier ones for a wider range.
    for (auto it = map.upper_bound(id); it != map.begin();) {
        --it;
        if (id <= it->second.last)
            return &it->second.handler;
    }
    return nullptr;
}

const CCmdTarget::Handler* CCmdTarget::FindHandler(unsigned id) const
{
    return Find(m_handlers, id);
}

const CCmdTarget::UpdateHandler* CCmdTarget::FindUpdateHandler(unsigned id) const
{
    return Find(m_updateHandlers, id);
}

void CCmdTarget::OnCommand(unsigned id, Handler handler)
{
    OnCommandRange(id, id, std::move(handler));
}

void CCmdTarget::OnCommandRange(unsigned first, unsigned last, Handler handler)
{
    m_handlers[first] = {last, std::move(handler)};
}

void CCmdTarget::OnUpdateCommand(unsigned id, UpdateHandler handler)
{
    OnUpdateCommandRange(id, id, std::move(handler));
}

void CCmdTarget::OnUpdateCommandRange(unsigned first, unsigned last, UpdateHandler handler)
{
    m_updateHandlers[first] = {last, std::move(handler)};
}
