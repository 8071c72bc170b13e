/*
 * Takes a snapshot of the application's sound settings for one run and picks a stave template's
 * channel from it.
 */
#include "sound/playback/PlaybackSettings.h"

#include "model/app/AppState.h"
#include "model/templates/StaveTemplate.h"

#include <algorithm>

PlaybackSettings PlaybackSettings::FromApp(const CAppState& app)
{
    PlaybackSettings settings;
    // At least one entry is kept, so the channel list cannot become empty.
    const int count = std::clamp(app.m_nChannelCount, 1, 16);
    settings.channels.assign(app.m_nChannelList, app.m_nChannelList + count);
    for (int& ch : settings.channels)
        ch &= 0x0F;
    settings.melodicChannel = app.m_nMelodicChannel & 0x0F;
    settings.percussionChannel = app.m_nPercussionChannel & 0x0F;
    settings.mainVolume = app.m_nMainVolume;
    settings.repeat = app.m_bRepeat;
    return settings;
}

int GetSystemPlaybackChannel(const PlaybackSettings& settings, const CStaveTemplate& stave, int index)
{
    // Stave channels count from 1: a stored 10 gives channel 9, and values outside 1 to 16 mean
    // automatic.
    if (stave.m_nMidiChannel >= 1 && stave.m_nMidiChannel <= 16)
        return stave.m_nMidiChannel - 1;
    if (stave.m_bPercussion)
        return settings.percussionChannel;
    if (settings.channels.empty())
        return 0;
    const int n = int(settings.channels.size());
    // The second modulo handles negative indices: with 15 channels, 15 gives entry 0 and -1 gives
    // entry 14.
    return settings.channels[size_t(((index % n) + n) % n)];
}
