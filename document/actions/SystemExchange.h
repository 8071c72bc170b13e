#pragma once
// Puts a held system into the score in place of the one at index (its
// staves placed, formatted) and holds the one taken out instead. The active
// system stays on the index it named.
#include <memory>

class CSystem;
class Score;

bool ExchangeSystemAt(Score& score, int index, std::unique_ptr<CSystem>& held);
