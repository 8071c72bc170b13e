#pragma once
// Whether slurs and tuplet brackets fit themselves to the notes they span
// when those notes move. Both are on when the program starts; the
// transposition command sets them from its settings at every run, and the
// objects read them whenever they adapt. User-interface thread only.
extern bool g_bAdjustSlurs;
extern bool g_bAdjustTupletBrackets;
