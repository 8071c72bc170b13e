#pragma once
// The text form of the test melodies of the sound pages (settings
// "Sound"/"Melody" and section "Melodies"), read character by character:
//  "[" ... "]"       a title: skipped up to the "]", with the blanks after it
//  1 2 4 8 6 3 9 7   the note value of the following notes, by its position
//                    in "12486397": a whole note >> position
//  t<digits>         the tempo in quarters a minute (none or 0: 120); the
//                    character after the digits (the ">") is skipped
//  + -               the next note a semitone higher or lower
//  c d e f g a h     notes of the major scale from the base pitch; b = h
//  C D E F G A H     the same an octave higher; B = H
//  anything else     a rest of the current length
// It starts at a whole note of 1000 ms (tempo 240) with quarters.
#include <cstdint>
#include <string>
#include <vector>

struct MelodyStringNote {
    bool rest = false;
    int offset = 0;       // semitones above the base pitch (a note)
    uint32_t length = 0;  // ms
};

std::vector<MelodyStringNote> ParseMelodyString(const std::string& melody);
