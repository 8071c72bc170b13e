#pragma once
// "Music symbols": palette cards of music-font characters, each card up to
// twenty symbols on large buttons lettered A to U (no J). A click on a
// symbol, or its letter, ends the dialog with that character. The cards
// come from the settings file, section "Symbols" ("N" cards, field 0 of key
// "1" ... "N" the title, field 1 the symbols); the card shown last is kept
// in "Cards"/"Symbols".
#include "dialogs/DialogX.h"
#include "dialogs/PropertyPageX.h"
#include "platform/dc/GdiObjects.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CPropertySheetX;
struct CRect;

inline constexpr int IDD_MUSIC_SYMBOLS = 372;
inline constexpr int IDD_PALETTE_CARD = 373;

// One card: twenty positions, a space marks an empty one.
class CDlgPagePalette : public CPropertyPageX {
public:
    static constexpr int Positions = 20;
    static constexpr int IDC_FIRST_SYMBOL = 1501;
    static constexpr int IDC_FIRST_LETTER = 1801;
    static constexpr int IDC_SECOND_POSITION = 1521;
    // The letters of the positions.
    static constexpr const char* Letters = "ABCDEFGHIKLMNOPQRSTU";

    CDlgPagePalette(std::string title, std::string symbols);

    bool OnInitDialog() override;
    // The position's character ends the dialog the card stands in.
    void Choose(int position);
    const std::string& Symbols() const { return m_strSymbols; }
    const std::string& Title() const { return m_strTitle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static LOGFONT SymbolFont(int height);
    // The font height of each symbol in a field of that size.
    void ChooseFontHeights(const CRect& field, int buttonHeight);
    void DrawSymbol(CDC& dc, const CRect& rect, unsigned state, int position);

    std::string m_strSymbols;
    std::string m_strTitle;
    bool m_bFontPending = true;
    std::array<int, Positions> m_nFontHeight{};
    std::array<bool, Positions> m_bFitted{};  // the sign is sized to the field
};

class CMusicSymbolsDialog : public CDialogX {
public:
    // More cards than this are not read.
    static constexpr int MaxCards = 32;

    explicit CMusicSymbolsDialog(QWidget* parent = nullptr);
    ~CMusicSymbolsDialog() override;

    bool OnInitDialog() override;
    // A symbol was chosen.
    void ChooseCharacter(uint8_t character);

    int GetCardCount() const { return int(m_cards.size()); }
    CDlgPagePalette* GetCard(int index) const;
    CPropertySheetX* GetSheet() const { return m_sheet.get(); }
    // After the run: the chosen character, 0 for none.
    uint8_t GetChosen() const { return m_nChosen; }

private:
    std::unique_ptr<CPropertySheetX> m_sheet;
    std::vector<std::unique_ptr<CDlgPagePalette>> m_cards;
    uint8_t m_nChosen = 0;
};

// Runs the dialog: the chosen character, 0 when it was cancelled.
uint8_t RunMusicSymbolsDialog(QWidget* parent = nullptr);
