#include "dialogs/midi/IntegerField.h"

#include "dialogs/ControlHost.h"
#include "dialogs/DataExchange.h"
#include "dialogs/midi/MidiDialogStrings.h"
#include "platform/StringTable.h"
#include "platform/ui/MessageBox.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

std::string IntegerRangeMessage(int minimum, int maximum)
{
    std::string text = LoadString(IDS_MIDI_INTEGER_RANGE);
    for (const auto& [marker, value] : {std::pair{"%1", minimum}, std::pair{"%2", maximum}}) {
        const size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, 2, std::to_string(value));
    }
    return text;
}

namespace {
// A whole number with optional blanks around it and an optional sign; false
// for anything else and for values outside int.
bool ParseInteger(const std::string& text, int& value)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0')
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = int(v);
    return true;
}
}  // namespace

void DDX_IntInRange(CDataExchange* pDX, int id, int& value, int minimum, int maximum)
{
    QWidget* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, std::to_string(value));
        return;
    }
    int parsed = 0;
    if (!ParseInteger(GetControlText(control), parsed) || parsed < minimum || parsed > maximum) {
        ShowMessageBox(IntegerRangeMessage(minimum, maximum), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = parsed;
}
