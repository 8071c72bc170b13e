#include "shell/core/MainApp.h"

#include "platform/ui/KeyLocks.h"

#include <algorithm>

int g_nMidiInDevice = 0;
int g_nMetronomeNote[2] = {36, 60};
std::string g_strTestMelody = "8ceg4C";
int g_nScreenBitsPerPixel = 32;
bool NewFromModelPending = false;

namespace {

// The living application objects, oldest first: each links to the one
// made before it and the one made after it, so that any of them may die
// first and the newest living one stays the current one.
CMainApp* g_pCurrentApp = nullptr;

// Without a living application object the state is that of the default
// one, so the model's state and this object never part.
[[maybe_unused]] const bool g_fallbackInstalled =
    (SetAppStateFallback([]() -> CAppState& { return GetMainApp(); }), true);

}  // namespace

CMainApp& GetMainApp()
{
    if (!g_pCurrentApp) {
        // Code that runs without the program's start-up (tools, tests) still
        // finds the state with its initial values.
        static CMainApp fallback;
        if (!g_pCurrentApp)
            g_pCurrentApp = &fallback;
    }
    return *g_pCurrentApp;
}

CMainApp::CMainApp()
{
    m_pPrevious = g_pCurrentApp;
    if (m_pPrevious)
        m_pPrevious->m_pNext = this;
    g_pCurrentApp = this;
}

CMainApp::~CMainApp()
{
    // Unlinked wherever it stands: an object replaced by a newer one (made
    // before the old one dies) must not stay behind as anyone's previous.
    if (m_pPrevious)
        m_pPrevious->m_pNext = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrevious = m_pPrevious;
    if (g_pCurrentApp == this)
        g_pCurrentApp = m_pPrevious;
}

int CMainApp::GetEntryNoteValue() const
{
    // A note value outside breve .. 1/128 is taken as the nearest one.
    int value = std::clamp(m_nNoteValue, -1, 7);
    int shortening = m_modifier.GetShortening();
    if (shortening == 0)
        return value;
    return std::min(value + shortening, 7);
}

void CMainApp::SetEntryAccidental(int accidental)
{
    m_nAccidental = accidental;
    InvalidateEntryPanes();
}

void CMainApp::ToggleChordMode()
{
    m_bChordMode = !m_bChordMode;
    if (m_entryHooks.setIndicatorPane)
        m_entryHooks.setIndicatorPane(6, m_bChordMode);
}

void CMainApp::ToggleMouseEntryMode(bool byScrollLockKey)
{
    m_bMouseEntry = !m_bMouseEntry;
    if (!byScrollLockKey && KeyLocks().scrollLock != m_bMouseEntry)
        SetScrollLockLight(m_bMouseEntry);
    if (m_entryHooks.setIndicatorPane)
        m_entryHooks.setIndicatorPane(7, m_bMouseEntry);
    if (m_entryHooks.mouseEntryChanged)
        m_entryHooks.mouseEntryChanged(m_bMouseEntry);
}

void CMainApp::ToggleMidiKeyboardLink()
{
    m_bMidiKeyboardLinked = !m_bMidiKeyboardLinked;
}

void CMainApp::SetEntryOctave(int octave)
{
    m_nOctave = std::clamp(octave, -2, 2);
    InvalidateEntryPanes();
}

void CMainApp::SetEntryNoteValueIndex(int value)
{
    m_nNoteValue = std::clamp(value, -1, 7);
    if (m_entryHooks.clearValueHighlight)
        m_entryHooks.clearValueHighlight();
    InvalidateEntryPanes();
}

void CMainApp::SetEntryNoDot()
{
    m_modifier.SetMode(CEntryModifier::None);
    InvalidateEntryPanes();
}

void CMainApp::ToggleEntryDotted()
{
    m_modifier.ToggleDotted();
    InvalidateEntryPanes();
}

void CMainApp::SetEntryDoubleDotted()
{
    m_modifier.SetDoubleDotted();
    InvalidateEntryPanes();
}

void CMainApp::InvalidateEntryPanes()
{
    if (m_entryHooks.invalidateEntryPanes)
        m_entryHooks.invalidateEntryPanes();
}

bool CMainApp::OnEntryCommand(unsigned id)
{
    if (id == ID_CHORD_MODE)
        ToggleChordMode();
    else if (id == ID_MOUSE_ENTRY_MODE)
        ToggleMouseEntryMode();
    else if (id == ID_LINK_MIDI_KEYBOARD)
        ToggleMidiKeyboardLink();
    else if (id >= ID_OCTAVE_FIRST && id <= ID_OCTAVE_LAST)
        SetEntryOctave(int(id) - int(ID_OCTAVE_NORMAL));
    else if (id >= ID_NOTE_VALUE_FIRST && id <= ID_NOTE_VALUE_LAST)
        SetEntryNoteValueIndex(int(id) - int(ID_NOTE_VALUE_WHOLE));
    else if (id >= ID_ACCIDENTAL_FIRST && id <= ID_ACCIDENTAL_LAST)
        SetEntryAccidental(int(id) - int(ID_ACCIDENTAL_NONE));
    else if (id == ID_NO_DOT)
        SetEntryNoDot();
    else if (id == ID_DOTTED)
        ToggleEntryDotted();
    else if (id == ID_DOUBLE_DOTTED)
        SetEntryDoubleDotted();
    else
        return false;
    return true;
}

bool CMainApp::IsEntryCommandChecked(unsigned id) const
{
    if (id == ID_CHORD_MODE)
        return m_bChordMode;
    if (id == ID_MOUSE_ENTRY_MODE)
        return m_bMouseEntry;
    if (id == ID_LINK_MIDI_KEYBOARD)
        return m_bMidiKeyboardLinked;
    if (id >= ID_OCTAVE_FIRST && id <= ID_OCTAVE_LAST)
        return m_nOctave == int(id) - int(ID_OCTAVE_NORMAL);
    if (id >= ID_NOTE_VALUE_FIRST && id <= ID_NOTE_VALUE_LAST)
        return m_nNoteValue == int(id) - int(ID_NOTE_VALUE_WHOLE);
    if (id >= ID_ACCIDENTAL_FIRST && id <= ID_ACCIDENTAL_LAST)
        return m_nAccidental == int(id) - int(ID_ACCIDENTAL_NONE);
    if (id == ID_NO_DOT)
        return m_modifier.GetMode() == CEntryModifier::None;
    if (id == ID_DOTTED)
        return m_modifier.GetMode() == CEntryModifier::Dotted;
    if (id == ID_DOUBLE_DOTTED)
        return m_modifier.GetMode() == CEntryModifier::DoubleDotted;
    return false;
}

void CMainApp::ApplyKeyLayouts()
{
    m_pszDurationKeys = DurationKeyLayouts[m_bDurationKeysAlt ? 1 : 0];
    if (m_nPitchLetters < 0 || m_nPitchLetters >= PitchLetterLayoutCount)
        m_nPitchLetters = 0;
    m_pszPitchLetters = PitchLetterLayouts[m_nPitchLetters];
}

void CMainApp::ParseChannelString()
{
    m_nChannelCount = 0;
    std::fill(std::begin(m_nChannelList), std::end(m_nChannelList), uint8_t(0));
    m_nPercussionChannel = 9;
    // A string shorter than 16 characters counts as unused channels beyond
    // its end.
    for (int i = 0; i < 16 && i < int(m_strChannels.size()); ++i) {
        if (m_strChannels[std::size_t(i)] == '1')
            m_nChannelList[m_nChannelCount++] = uint8_t(i);
        else if (m_strChannels[std::size_t(i)] == '2')
            m_nPercussionChannel = i;
    }
    if (m_nChannelCount == 0)
        m_nChannelCount = 1;
    m_nMelodicChannel = m_nChannelList[0];
}
