#pragma once
// "Sound assignments" of a stave template and the editor of one of its two
// sound maps: an owner-drawn list of the 128 keys with their replacement
// and a marker, multiple selection, the quick and the extended choice, the
// overview of what is changed and reversible, loading and saving a .qnk
// file, resetting, and reversing the other map. Value holders: the opener
// copies the maps in and out.
#include "dialogs/DialogX.h"
#include "sound/core/SoundMap.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr int IDD_SOUND_ASSIGNMENTS = 383;
inline constexpr int IDD_SOUND_MAP = 386;

class CSoundMapDialog : public CDialogX {
public:
    // mode 1: the playing-in map, 0: the playback map.
    explicit CSoundMapDialog(int mode = 1, QWidget* parent = nullptr);
    bool OnInitDialog() override;

    void OnSelectionChange();
    void OnQuickChoice(int entry);
    void OnExtendedChoice(int value);
    void OnHear();
    void OnReset();
    void OnReverse();
    void OnLoad();
    void OnSave();
    // Selects exactly these keys.
    void SelectKeys(const std::vector<int>& keys);
    // The name of a key: the pitch name (playing-in) or the percussion
    // name (playback); first column (own) or second (its value).
    std::string KeyName(int key, bool valueColumn) const;
    // One list row as drawn (width pixels, selected or not).
    QImage RenderItem(int key, int width, bool selected) const;
    SoundMapOverview Overview() const { return ComputeSoundMapOverview(m_map); }

    int m_nMode;
    int m_nFirst = 35;
    int m_nCount = 47;
    SoundMap m_map = IdentitySoundMap();
    SoundMap m_other = IdentitySoundMap();
    // The pitch-letter layout (0: "h" for B).
    int m_nPitchLetters = 0;
    // Channel of "&hear".
    int m_nPercussionChannel = 9;

private:
    void Recount();
    void RedrawList();
    std::optional<std::string> ChooseFile(bool save) const;
    std::array<int, 128> m_counts{};
    bool m_bFilling = false;
};

class CSoundAssignmentsDialog : public CDialogX {
public:
    explicit CSoundAssignmentsDialog(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnEditPlayback();
    void OnEditPlayingIn();

    SoundMap m_playingIn = IdentitySoundMap();
    SoundMap m_playback = IdentitySoundMap();
    int m_nPitchLetters = 0;
    int m_nPercussionChannel = 9;

private:
    // Opens the map dialog of the given kind over the keys first .. first +
    // count - 1; OK takes its map into map.
    void EditMap(int kind, int first, int count, SoundMap& map, const SoundMap& other);
};

// The folder the map file dialogs start in.
std::string SoundMapFolder();
