#pragma once
// "Clef, key and time signature": the clef, key and time-signature pages
// in one sheet, with the box "For all &Voices of the System" at its bottom
// left. RunSignatureSheet runs it and answers the three choices in the
// score's codes, each with its "unchanged" value.
#include "dialogs/PropertySheetX.h"
#include "resources/StringIds.h"

#include <cstdint>

class QCheckBox;

class CSignatureSheet : public CPropertySheetX {
public:
    CSignatureSheet(unsigned captionId, QWidget* parent, int firstPage = 0);

    bool OnInitDialog() override;

    int m_bAllVoices = 0;
    QCheckBox* GetAllVoicesBox() const { return m_pCheckBox; }

private:
    QCheckBox* m_pCheckBox = nullptr;
};

// The answers of an unchanged choice.
inline constexpr uint8_t UnchangedClefCode = 93;  // shape 5, line 3, octave 1
inline constexpr uint8_t UnchangedKeyCode = 15;

// Runs the sheet. clef and key are outputs; meter keeps its other bits
// where the time-signature page says "unchanged" or "none"; allVoices comes
// in as the box's start and goes out as the box was left. True after OK; after
// Cancel nothing is changed and nothing written.
bool RunSignatureSheet(uint8_t& clef, uint8_t& key, uint32_t& meter, bool& allVoices);
