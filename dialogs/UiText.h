#pragma once
// Interface-text substitution: every caption, control text, tab title, menu
// item and tooltip passes through SubstituteUiText before it is shown, so
// that the word list spelling.dat beside the program can change the spelling
// of any of them, and texts that name a note-value key show the key of the
// key map the user chose.
//
// Texts are Windows-1252 std::string; the substitution runs before they are
// converted for Qt (the alternative marker is the byte 0xF0).
#include <string>
#include <string_view>
#include <vector>

// The byte that starts an alternative marker: 0xF0, then the character for
// the normal duration keys, then the one for the alternative keys.
constexpr char UiTextAlternativeMarker = '\xF0';

// Rewrites text in place with the application object's pairs
// (m_spellFrom/m_spellTo) and its duration key map (m_bDurationKeysAlt).
// True when a pair matched or a marker was resolved.
bool SubstituteUiText(std::string& text);

// The same with explicit pairs and key map. Pairs apply in list order, each
// one searched again from the start of the text after every replacement, so
// a later pair sees the result of the earlier ones. A pair whose right side
// contains its left side would never finish that way; for such a pair only
// the search goes on after the inserted text. A marker that lacks its two
// characters at the end of the text is deleted. A pair stops growing the
// text beyond UiTextMaxLength bytes (no interface text comes near it).
constexpr std::size_t UiTextMaxLength = 65536;
bool SubstituteUiText(std::string& text, const std::vector<std::string>& from,
                      const std::vector<std::string>& to, bool alternativeKeys);

// spelling.dat: one pair "left^right" a line. Empty lines, lines beginning
// with '#', lines without '^' or with '^' first add nothing; a trailing CR
// is dropped. The file is the user's to edit, so it is bounded: lines past
// SpellingMaxLineLength characters and pairs past SpellingMaxPairs are
// ignored. Appends to from/to, which keep the same count.
constexpr std::size_t SpellingMaxPairs = 4096;
constexpr std::size_t SpellingMaxLineLength = 1024;
void ParseSpellingFile(std::string_view text, std::vector<std::string>& from,
                       std::vector<std::string>& to);

// Reads the file at path through ParseSpellingFile; false (lists untouched)
// when it cannot be read. Reads at most SpellingMaxFileSize bytes.
constexpr std::size_t SpellingMaxFileSize = 1u << 20;
bool ReadSpellingFile(const std::string& path, std::vector<std::string>& from,
                      std::vector<std::string>& to);
