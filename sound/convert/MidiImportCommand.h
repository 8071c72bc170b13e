#pragma once
// The MIDI import: Midlane writes a temporary score file from a MIDI file
// with the options of the sheet "MIDI Import", and the program loads it into
// a new score or, for a file linked with the sequencer, into the linked
// score in place of its contents; then the options the library does not
// handle are applied (justification, redundant naturals, breve form,
// orientation, stave names).
#include "midiconv/midlane.h"

#include <cstdint>
#include <string>
#include <vector>

class CMidiProgressSink;
class Score;

// File/MIDI-Import...: asks for the file, imports it as a new score and
// remembers its folder for the next time.
void OnFileMidiImport();

// document null: a new score. Answers the score that received the music;
// null when the library is missing, the sheet was cancelled, or the
// conversion failed without a document; the given document, unchanged, when
// the conversion or the load failed.
Score* ImportMidiFile(const std::string& path, Score* document);

// The settings of section "MIDI-Import" as one value, with the keys'
// defaults; stored values outside a list's entries fall back to them.
struct MidiImportSettings {
    int lyrics = 1;
    int triplets = 0;
    int minDuration = 7;
    int barsPerSys = 4;
    int normalLineDist = 180;
    int smallLineDist = 120;
    int sysTopDist = 4;
    int sysInterDist = 4;
    int topDist = 4;
    int btmDist = 4;
    int sysSep = 0;
    int redundantKeys = 0;
    int doubleNote = 0;
    int pageAdjust = 0;
    int landscape = 0;
    int adjSys = 0;
    int barNumbers = 1;
    int beamMode = 3;

    static MidiImportSettings Read();
    void Write() const;
    // The library's block, with the grid check on.
    MidiImportOptions Options() const;
};

// Loads a converted score file into the document (null: a new score of the
// score template) and applies the layout settings; an empty file loads
// nothing and still gets them. The score then counts as modified until it
// is saved. A file the program cannot read shows "Error
// reading the file", opens no new score, leaves the document as it was and
// answers null. sink: the bar to move from 1000 to 3000 (the load to 2000, the
// layout on), or none.
Score* LoadImportedScore(const std::vector<uint8_t>& bytes, Score* document, const MidiImportSettings& settings,
                         CMidiProgressSink* sink);

// The list index of a bars-per-system value (0 = everything in a system,
// the last entry) and back.
int BarsPerSystemIndex(int barsPerSys);
int BarsPerSystemValue(int index);
// The string id of the message for an import result.
unsigned ImportResultMessage(int result);
// What the import does after a load: justification off unless adjSys,
// the redundant-naturals and breve-form flags, the orientation, the stave
// names, and the systems filled with the bars that fit their lines, in one
// pass that moves the bar from 2000 to 3000 (sink: the bar, or none).
void ApplyImportLayout(Score& score, const MidiImportSettings& settings, CMidiProgressSink* sink = nullptr);
