#pragma once
// The font combo boxes of the formatting dialogs, filled from a font table:
// one entry per description in table order ("Times New Roman, 12 pt
// (3 times)"), and possibly one more at the end for a font just chosen in
// the font dialog that the table does not hold yet.
//
// These are the table's combo operations; they live with the dialogs
// because the model has no widgets, and take the table as their first
// argument.
#include "model/fonts/FontRecord.h"

class CFontTable;
class QComboBox;
class QWidget;

// Empties the combo and adds every entry of the table; selects the last one
// equal to current (CFontRecord::IsEqual), or nothing.
void FillCombo(const CFontTable& table, QComboBox* combo, const CFontRecord& current);
// The font dialog on record (ChooseFont); on OK the extra last item, if
// any, goes, and the record's description is added as the last item and
// selected. False on Cancel, with nothing changed.
bool ChooseIntoCombo(const CFontTable& table, QComboBox* combo, CFontRecord& record, QWidget* parent = nullptr);
// The same without the dialog.
void AddToCombo(const CFontTable& table, QComboBox* combo, const CFontRecord& record);
// Reads the choice back: no selection gives the unset colour marker (no
// common font); a table entry copies its record; the extra last item keeps
// the record as it is (it holds the font chosen).
void GetComboSelection(const CFontTable& table, const QComboBox* combo, CFontRecord& record);
