#pragma once
// Ids of the MIDI import and export commands' texts in the string table
// (resources/strings/midicmd.txt).
constexpr unsigned IDS_MIDI_EXPORT = 38100;  // caption and progress message
constexpr unsigned IDS_MIDI_IMPORT = 38101;
constexpr unsigned IDS_MIDI_EXPORT_SUCCESS = 38102;
constexpr unsigned IDS_SOURCE_NOT_OPENED = 38103;
constexpr unsigned IDS_ERROR_IN_MIDI_FILE = 38104;
constexpr unsigned IDS_ERROR_IN_TARGET_FILE = 38105;
constexpr unsigned IDS_ERROR_SAVING = 38106;
constexpr unsigned IDS_WRONG_FILE_VERSION = 38107;
constexpr unsigned IDS_ERROR_READING_FILE = 38108;
constexpr unsigned IDS_ERROR_WRITING_FILE = 38109;
constexpr unsigned IDS_UNKNOWN_ERROR = 38110;
constexpr unsigned IDS_MIDLANE_MISSING = 38111;
constexpr unsigned IDS_SHORTEST_NOTE_QUESTION = 38112;
constexpr unsigned IDS_MIDI_EXPORT_TARGET = 38113;
constexpr unsigned IDS_MIDI_IMPORT_SOURCE = 38114;
constexpr unsigned IDS_MIDI_FILE = 38115;
constexpr unsigned IDS_ALL_FILES = 34015;
