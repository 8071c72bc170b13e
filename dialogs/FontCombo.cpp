#include "dialogs/FontCombo.h"

#include "dialogs/FontChooser.h"
#include "model/fonts/FontTable.h"
#include "platform/text/Cp1252.h"

#include <QComboBox>

void FillCombo(const CFontTable& table, QComboBox* combo, const CFontRecord& current)
{
    if (!combo)
        return;
    combo->clear();
    int selected = -1;
    for (int n = 0; n < table.GetCount(); ++n) {
        combo->addItem(FromCp1252(table.GetComboText(n)));
        if (CFontRecord::IsEqual(table.GetRecordAt(n), current))
            selected = n;
    }
    combo->setCurrentIndex(selected);
}

bool ChooseIntoCombo(const CFontTable& table, QComboBox* combo, CFontRecord& record, QWidget* parent)
{
    if (!combo || !ChooseFont(record, parent))
        return false;
    AddToCombo(table, combo, record);
    return true;
}

void AddToCombo(const CFontTable& table, QComboBox* combo, const CFontRecord& record)
{
    if (!combo)
        return;
    if (combo->count() > table.GetCount())
        combo->removeItem(combo->count() - 1);
    combo->addItem(FromCp1252(record.GetDescription()));
    combo->setCurrentIndex(combo->count() - 1);
}

void GetComboSelection(const CFontTable& table, const QComboBox* combo, CFontRecord& record)
{
    const int selected = combo ? combo->currentIndex() : -1;
    if (selected < 0)
        record.ClearColor();
    else if (selected < table.GetCount())
        record = table.GetRecordAt(selected);
}
