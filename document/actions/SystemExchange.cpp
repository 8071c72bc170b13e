#include "document/actions/SystemExchange.h"

#include "document/Score.h"
#include "model/containers/System.h"

bool ExchangeSystemAt(Score& score, int index, std::unique_ptr<CSystem>& held)
{
    if (!held || index < 0 || index >= score.GetSystemCount())
        return false;
    // The document places and formats the system put in; the array slot,
    // and with it the active system's index, stays.
    CSystem* out = score.ReplaceSystemAt(index, held.get());
    if (!out)
        return false;
    held.release();
    held.reset(out);
    return true;
}
