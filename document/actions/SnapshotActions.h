#pragma once
// Swap actions over memory images: the whole document, the template system
// or the gallery, written at construction with the same writers as the
// score file. Each run writes the live state into a new image, reads the
// held image in, and keeps the new one. Add performed.
#include "document/UndoAction.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Score;

// The whole document. Before the read, the gallery objects and names and
// the page graphics are deleted along with the systems. When last: renumber
// bars, lay out (0 pages), repaint all.
class CDocumentSnapshotAction : public CUndoAction {
public:
    explicit CDocumentSnapshotAction(Score& score);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;
    size_t GetImageSize() const { return m_image.size(); }

private:
    Score& m_score;
    std::vector<uint8_t> m_image;
};

// The template system; the stave names are measured again after the read,
// and every system is laid out and formatted again.
class CTemplateSystemSnapshotAction : public CUndoAction {
public:
    explicit CTemplateSystemSnapshotAction(Score& score);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

private:
    Score& m_score;
    std::vector<uint8_t> m_image;
};

// The gallery list and its names.
class CGallerySnapshotAction : public CUndoAction {
public:
    explicit CGallerySnapshotAction(Score& score);
    bool Redo(ScoreAddress& cursor, bool last) override;
    bool ChangesNothing() const override;

private:
    Score& m_score;
    std::vector<uint8_t> m_image;
};
