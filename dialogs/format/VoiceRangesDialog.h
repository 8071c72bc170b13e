#pragma once
// "Instrument/vocal range": the list of named pitch ranges that the voice
// range page offers as guides, kept in the settings ("General"/"Voices").
// The list is written whenever the dialog reads its controls (OK and each
// "&Enter").
#include "dialogs/DialogX.h"

#include <string>
#include <vector>

inline constexpr int IDD_VOICE_RANGES = 366;

class CVoiceRangesDialog : public CDialogX {
public:
    struct Range {
        std::string name;
        int low = 60;
        int high = 84;
    };

    explicit CVoiceRangesDialog(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_strDescription;
    int m_nFrom = 60;
    int m_nTo = 72;
    std::vector<Range> m_ranges;

    // The buttons, as the user presses them.
    void OnEnter();
    void OnDelete();
    void OnMove(bool up);

    // "Sopran [60...84]".
    static std::string LineText(const Range& range);
    // The list as the settings hold it.
    static std::vector<Range> ReadRanges();
    static void WriteRanges(const std::vector<Range>& ranges);

private:
    void UpdateButtons();
    int Selection() const;
    void Select(int row);
};
