/*
 * Holds the storage of two global switches, both initially on.
 */
#include "model/app/AdaptFlags.h"

bool g_bAdjustSlurs = true;
bool g_bAdjustTupletBrackets = true;
