#pragma once
// The texts of a version-2 score that the reader takes apart: a voice's
// lyrics text, whose lines are verses spread over the voice's chords, and
// the header and footer texts, which may hold three parts.
#include <string>
#include <vector>

class CVoice;

// The characters that stand for a space and a hyphen inside a syllable
// (variants 1 and 2); without them the syllables are taken as they stand.
struct Version2LyricSubstitutes {
    bool active = false;
    char space = '$';
    char hyphen = '#';
};

// Spreads the text over the voice's chords: line n (CR LF ends a line) is
// verse n, up to nine verses. A line's leading digits, with a "." and the
// blanks after it, are the label of its first syllable. Syllables end at
// " ", "-", "_" or "~"; in the run of separators after one, "-" gives a
// hyphen and each "~" carries the syllable over one more chord (aligned
// left, extended with "_" in the run). A line ends when the chords do.
void DistributeVersion2Lyrics(CVoice& voice, const std::string& text, const Version2LyricSubstitutes& substitutes);

// A header or footer text: with two backslashes three texts (left, centre,
// right), else the one text as it is.
std::vector<std::string> SplitVersion2PageText(const std::string& text);
