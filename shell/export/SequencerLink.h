#pragma once
// The link with the sequencer Quintaria: Edit in Quintaria hands a score to
// the sequencer as a temporary MIDI file that stays linked with the score;
// the sequencer's files come back through the remote-control socket and
// are imported into the score they belong to (or into a new, linked one);
// when the program comes to the front, a changed linked file is offered
// again. The sequencer's "window" is its socket, named by its registered
// WndClass; it is started only from its registered ExePath.
#include "platform/files/FileTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include "resources/StringIds.h"

class Score;
class ScoreView;

// The MIDI conversions the link uses; the MIDI commands (a library above
// the shell) install them. Without them nothing is exported or imported.
struct CSequencerMidi {
    // The score into a MIDI file at a fixed path; true on success.
    std::function<bool(Score& score, const std::string& path)> exportFile;
    // A MIDI file into the document (null: a new score); the score that
    // got the music, or null.
    std::function<Score*(const std::string& path, Score* document)> importFile;
};
void SetSequencerMidi(CSequencerMidi midi);

// The sequencer's socket: none when its registration was not found at
// start-up; with start, a sequencer that does not listen yet is started
// and waited for (at most StartWaitMs).
constexpr int StartWaitMs = 5000;
bool FindOrStartSequencer(bool start, std::string& socket);

// File/Export/Edit in Quintaria.
void OnEditInSequencer(ScoreView& view);

// The requests of the sequencer (0xE7B20001, 0xE7B200FF); the replies.
int32_t OnSequencerFileWritten(const std::string& payload);
int32_t OnSequencerLinkEnded();
// The activation check: the first linked score whose file changed.
void CheckLinkedFile();
// The closing notice 0xE7B100FF "X" to the sequencer, when it listens.
void NotifySequencerClosing();
// 0x0E710004 to every registered client, in order (reply ignored).
void NotifyRemoteClients();

// Whether the file lies directly in the temporary folder.
bool IsInTemporaryFolder(const std::string& path);
// The open score documents in document order.
std::vector<Score*> OpenScores();
