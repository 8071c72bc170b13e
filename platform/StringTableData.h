#pragma once
// The compiled string table (generated from resources/strings), sorted by id.
struct StringTableEntry {
    unsigned id;
    const char* text;  // Windows-1252 bytes
    unsigned length;
};
extern const StringTableEntry kStringTable[];
extern const unsigned kStringTableSize;
