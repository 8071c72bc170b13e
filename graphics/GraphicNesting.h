#pragma once
// Groups and transposing objects hold object lists of their own, so a
// record can nest lists inside lists. Reading is recursive; a damaged or
// hostile file must not nest deeper than the stack can take. Every reader
// of a nested list holds a guard while it reads: past the limit the record
// is refused as damaged. (Midlane's skipper uses the same limit.)
class CGraphicNestingGuard {
public:
    static constexpr int MaxDepth = 64;

    // Raises the archive's format error when the limit is passed.
    CGraphicNestingGuard();
    ~CGraphicNestingGuard();
    CGraphicNestingGuard(const CGraphicNestingGuard&) = delete;
    CGraphicNestingGuard& operator=(const CGraphicNestingGuard&) = delete;
};
