/* Midlane: conversion between score files and Standard MIDI Files.
 *
 * The program loads the library at run time and binds the conversions by
 * name (dlopen of its absolute path, then dlsym). Every call is synchronous
 * and self-contained: nothing survives from one call to the next, and no C++
 * exception leaves the library. All functions report by result code only. */
#ifndef MIDLANE_H
#define MIDLANE_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define MIDLANE_API __attribute__((visibility("default")))
#else
#define MIDLANE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result of both conversions. */
typedef int ConvertResult;

enum {
    MIDLANE_SUCCESS = 1,            /* the destination holds the complete file */
    MIDLANE_SOURCE_NOT_OPENED = 2,  /* the source cannot be opened */
    MIDLANE_NOT_MIDI = 3,           /* import: not a usable MIDI file */
    MIDLANE_DEST_NOT_CREATED = 4,   /* the destination cannot be created */
    MIDLANE_NO_MEMORY = 5,          /* not enough memory */
    MIDLANE_WRONG_VERSION = 6,      /* export: not a score file of a known version */
    MIDLANE_READ_ERROR = 7,         /* the source could not be read in full (or is damaged) */
    MIDLANE_WRITE_ERROR = 8,        /* writing failed: the destination could not be written
                                       in full, or the output could not grow (also in
                                       memory mode) */
    MIDLANE_GRID_MISMATCH = 9,      /* import: the quantisation grid does not fit */
    MIDLANE_NOT_AVAILABLE = 10      /* this conversion is not available (no longer returned) */
};

/* Options of the export, in this order; the library only reads them. */
typedef struct MidiExportOptions {
    int32_t lyrics;     /* non-zero: verse syllables become lyric events */
    int32_t holdNotes;  /* sounding length in percent of the written length */
    int32_t invisible;  /* non-zero: invisible notes sound as well */
    int32_t repeats;    /* non-zero: repeated sections are written out */
} MidiExportOptions;

/* Options of the import: sixteen integers, 64 bytes. */
typedef struct MidiImportOptions {
    int32_t minDuration;     /* 0 whole .. 6 hemidemisemiquaver, 7 automatic */
    int32_t barsPerSys;      /* 0..10; 0 = all bars in one system */
    int32_t lyrics;          /* lyric events become syllables */
    int32_t triplets;        /* triplet detection */
    int32_t checkGrid;       /* a grid that does not divide the division gives 9 */
    int32_t landscape;
    int32_t smallLineDist;
    int32_t normalLineDist;
    int32_t topDist;
    int32_t btmDist;
    int32_t sysInterDist;
    int32_t sysTopDist;
    int32_t sysSep;
    int32_t pageAdjust;
    int32_t barNumbers;
    int32_t beamMode;
} MidiImportOptions;

/* Progress sink: called with positions between the caller's progress span
 * (at the very end up to two steps beyond it). The caller owns the range. */
typedef void (*MidlaneProgressFn)(void* context, int position);

/* Score file (the current format or the version-2 format) to Standard MIDI
 * File.
 * sourcePath      score file to read, or NULL to read sourceBlock/sourceSize;
 * destinationPath MIDI file to write, or NULL to return the file in a buffer
 *                 the library allocates: *destinationBlock and
 *                 *destinationSize receive it, MidlaneFree releases it;
 * options         the four export options (NULL: lyrics on, 100 %, others off);
 * progress        progress sink with its context, or NULL for none;
 * progressFrom, progressTo: the span the positions are computed from.
 * A failed conversion leaves a file at destinationPath as it was. */
MIDLANE_API ConvertResult ConvertQNDToMID(const char* sourcePath,
                                          const void* sourceBlock, size_t sourceSize,
                                          const char* destinationPath,
                                          unsigned char** destinationBlock,
                                          size_t* destinationSize,
                                          const MidiExportOptions* options,
                                          MidlaneProgressFn progress, void* progressContext,
                                          int progressFrom, int progressTo);

/* Standard MIDI File to score file.
 * sourcePath      MIDI file, or NULL for memory input: trackBodies[i] and
 *                 trackBodySizes[i] hold the events of track chunk i (without
 *                 its 8-byte chunk head), headerBlock the 14-byte header chunk;
 * destinationPath score file to write, or NULL for a library-allocated buffer
 *                 (released with MidlaneFree);
 * options         the sixteen import options, copied at once (NULL: the
 *                 program's default settings, with the grid check off:
 *                 7, 4, 1, 0, 0, 0, 120, 180, 4, 4, 4, 4, 0, 0, 1, 3);
 * progress        progress sink with its context, or NULL: positions 0..1000;
 * formatSwitch    0: current score format; other: the version-2 format
 *                 (variant 1), from the grid, the bars per system and the
 *                 lyrics option alone (9 for the automatic grid; 3 also for
 *                 a note-on without note-off). A failed conversion leaves a
 *                 file at destinationPath as it was. */
MIDLANE_API ConvertResult ConvertMIDToQND(const char* sourcePath,
                                          const unsigned char* const* trackBodies,
                                          const size_t* trackBodySizes,
                                          const unsigned char* headerBlock, size_t headerSize,
                                          const char* destinationPath,
                                          unsigned char** destinationBlock,
                                          size_t* destinationSize,
                                          const MidiImportOptions* options,
                                          MidlaneProgressFn progress, void* progressContext,
                                          int formatSwitch);

/* Releases a buffer that a conversion returned in memory mode. */
MIDLANE_API void MidlaneFree(void* block);

/* The three functions as the program binds them with dlsym. */
typedef ConvertResult (*MidlaneConvertQNDToMIDFn)(const char*, const void*, size_t, const char*,
                                                  unsigned char**, size_t*,
                                                  const MidiExportOptions*, MidlaneProgressFn,
                                                  void*, int, int);
typedef ConvertResult (*MidlaneConvertMIDToQNDFn)(const char*, const unsigned char* const*,
                                                  const size_t*, const unsigned char*, size_t,
                                                  const char*, unsigned char**, size_t*,
                                                  const MidiImportOptions*, MidlaneProgressFn,
                                                  void*, int);
typedef void (*MidlaneFreeFn)(void*);

#ifdef __cplusplus
}
#endif

#endif
