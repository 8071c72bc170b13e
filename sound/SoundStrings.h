#pragma once
// Ids of the sound subsystem's texts in the string table
// (resources/strings/sound.txt).
constexpr unsigned IDS_BUILTIN_SYNTHESIZER = 59900;
