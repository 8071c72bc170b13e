#pragma once
// The 32-bit millisecond tick the idle work measures its intervals with.
// It wraps after about 49 days, so intervals are compared by unsigned
// subtraction. Tests install their own clock.
#include <cstdint>
#include <functional>

uint32_t ScoreTickCount();
// An empty function returns to the steady clock; answers the previous one.
using ScoreTickSource = std::function<uint32_t()>;
ScoreTickSource SetScoreTickSource(ScoreTickSource source);
