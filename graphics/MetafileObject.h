#pragma once
// A vector picture: an enhanced metafile stretched into a rectangle placed
// relative to the anchor point. Pictures come from the clipboard and from
// the pictures of version-2 scores. A corner handle keeps the aspect ratio,
// an edge handle changes it.
//
// The rectangle is kept as its top-left corner, its width and its aspect
// (height / width in 16.16 fixed point); a rectangle of zero width has the
// marker aspect and keeps its height in the width field.
#include "graphics/GraphicObject.h"
#include "graphics/GraphicTracker.h"
#include "platform/dc/metafile/EnhMetaFile.h"

#include <cstdint>
#include <vector>

class CMetafileObject : public CGraphicObject {
public:
    static constexpr int32_t ZeroWidthAspect = 0x7FFFFFFF;

    // No owner, no picture (the factory's).
    CMetafileObject() = default;
    // Takes the picture; with an owner the rectangle is the picture's frame
    // size with its top-left corner at the anchor point.
    CMetafileObject(CVoiceItem* owner, CEnhMetaFile picture);

    // The base record, position, width, aspect (compact signed), then the
    // picture's bytes with their count. A count beyond the bytes left is a
    // damaged record. Bytes that are no enhanced metafile give no picture
    // but are kept, so the object saves as it was read.
    void Serialize(CArchive& ar) override;
    CGraphicObject* Clone() const override;
    int GetType() const override;
    // Plays the picture so that its frame fills the rectangle; nothing
    // without a picture.
    bool Draw(CDC& dc, const CViewMapping& mapping, const CPoint* positionOverride) override;
    CGraphicTracker* CreateTracker() override;
    CRect GetRect() const override;
    // The rectangle with room for the handles (three handle sizes) and the
    // anchor mark.
    CRect GetBoundsRect(const CViewMapping& mapping) const override;
    bool ApplyTracker(CGraphicTracker& tracker) override;
    void Offset(int dx, int dy) override;
    bool IsEllipse() const { return false; }

    // A document rectangle, normalised, becomes the object's geometry.
    void SetRect(const CRect& rect);

    CPoint GetPosition() const { return m_position; }
    int GetWidth() const { return m_nWidth; }
    int GetAspect() const { return m_nAspect; }
    void SetGeometry(CPoint position, int width, int aspect);
    const CEnhMetaFile& GetPicture() const { return m_picture; }
    // The bytes the record holds: the picture's bits, or the bytes read
    // that gave no picture.
    const std::vector<uint8_t>& GetBits() const;

private:
    CPoint m_position;
    int m_nWidth = 0;
    int m_nAspect = 0;
    CEnhMetaFile m_picture;
    std::vector<uint8_t> m_unreadable;  // bytes read that are no picture
};

// Eight handles clockwise from the top-left corner, each square two handle
// sizes outside the rectangle. The working rectangle is where the picture
// shows (a page-level picture picked on a later page: moved by the page
// offset).
class CPictureTracker : public CGraphicTracker {
public:
    void Attach(CGraphicObject* object) override;
    int GetHandleCount() const override { return 8; }
    CPoint GetHandlePoint(int n) const override;
    int GetHandleCursor(int n) const override;
    void MoveHandle(int n, CPoint devicePoint, CTrackerHost& view) override;
    CSize GetHandleOffset(int n) const override;
    void DrawOutline(CDC& dc, const CViewMapping& mapping) override;

    const CRect& GetWorkingRect() const { return m_rect; }
    int GetWorkingAspect() const { return m_nAspect; }
    // The working rectangle where it is stored.
    CRect StoredRect() const { return Stored(m_rect); }

private:
    void FollowShape();

    CRect m_rect;
    int m_nAspect = 0;
};
