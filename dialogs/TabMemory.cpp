#include "dialogs/TabMemory.h"

#include "dialogs/PropertySheetX.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBox.h"

CPropertySheetX* g_CardSheet = nullptr;
int g_CardIndex = 0;
int g_NestedCardIndex = 0;

void RecordActivePage(const CPropertySheetX* sheet)
{
    if (!sheet)
        return;
    const int index = sheet->GetActiveIndex();
    if (sheet == g_CardSheet)
        g_CardIndex = index;
    else
        g_NestedCardIndex = index;
}

int ReadCardIndex(const std::string& key)
{
    return ReadSettingInt(CardsSection, key, 0);
}

void WriteCardIndex(const std::string& key, int index)
{
    WriteSettingInt(CardsSection, key, index);
}

CTabMemoryRun::CTabMemoryRun(CPropertySheetX& sheet, std::string key, std::string nestedKey)
    : m_sheet(sheet), m_key(std::move(key)), m_nestedKey(std::move(nestedKey))
{
    if (!m_nestedKey.empty())
        m_nNestedStart = ReadCardIndex(m_nestedKey);
}

int CTabMemoryRun::DoModal()
{
    g_CardSheet = &m_sheet;
    const int start = ReadCardIndex(m_key);
    // The sheet clamps the index to its pages when it opens.
    m_sheet.SetActivePage(start);
    g_CardIndex = start;
    if (!m_nestedKey.empty())
        g_NestedCardIndex = m_nNestedStart;
    const int result = m_sheet.DoModal();
    WriteCardIndex(m_key, g_CardIndex);
    if (!m_nestedKey.empty())
        WriteCardIndex(m_nestedKey, g_NestedCardIndex);
    g_CardSheet = nullptr;
    return result;
}

int RunUnregisteredSheet(CPropertySheetX& sheet, const std::string& key)
{
    const int start = ReadCardIndex(key);
    sheet.SetActivePage(start);
    g_NestedCardIndex = start;
    const int result = sheet.DoModal();
    if (result == IDOK)
        WriteCardIndex(key, g_NestedCardIndex);
    return result;
}
