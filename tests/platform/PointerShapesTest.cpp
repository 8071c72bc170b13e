// Pointer ids and the cursors they become: each situation of the score view
// shows its own pointer.
#include "platform/ui/PointerShapes.h"

#include <QCursor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> DrawnIds()
{
    std::vector<int> ids = {pointer::Move, pointer::Anchor, pointer::Object};
    for (int i = 0; i < pointer::VoiceBands; ++i) {
        ids.push_back(pointer::ForVoice(i, false));
        ids.push_back(pointer::ForVoice(i, true));
    }
    return ids;
}

TEST(PointerShapes, SystemShapesForTheSystemIds)
{
    EXPECT_EQ(PointerCursor(pointer::Cross).shape(), Qt::CrossCursor);
    EXPECT_EQ(PointerCursor(pointer::Arrow).shape(), Qt::ArrowCursor);
    EXPECT_EQ(PointerCursor(pointer::FourWay).shape(), Qt::SizeAllCursor);
    EXPECT_EQ(PointerCursor(pointer::GripTop).shape(), Qt::SizeVerCursor);
    // Unknown ids fall back to the arrow.
    EXPECT_FALSE(IsKnownPointer(999));
    EXPECT_EQ(PointerCursor(999).shape(), Qt::ArrowCursor);
    EXPECT_EQ(pointer::ForVoice(2, false), 230);
    EXPECT_EQ(pointer::ForVoice(5, true), 239);
}

TEST(PointerShapes, ProgramPointersAreDistinctImagesWithTheArrowsHotSpot)
{
    const std::vector<int> ids = DrawnIds();
    std::vector<QImage> images;
    for (int id : ids) {
        ASSERT_TRUE(IsKnownPointer(id)) << id;
        const QCursor cursor = PointerCursor(id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
        // The hand points with its finger tip; the others with the arrow's.
        EXPECT_EQ(cursor.hotSpot(), id == pointer::PointingHand ? QPoint(10, 1) : QPoint(1, 1)) << id;
        images.push_back(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32));
    }
    for (size_t a = 0; a < images.size(); ++a)
        for (size_t b = a + 1; b < images.size(); ++b)
            EXPECT_NE(images[a], images[b]) << ids[a] << " and " << ids[b];

    // A sheet of them for looking at.
    QImage sheet(int(images.size()) * 36, 36, QImage::Format_RGB32);
    sheet.fill(qRgb(200, 200, 200));
    {
        QPainter p(&sheet);
        for (size_t i = 0; i < images.size(); ++i)
            p.drawImage(int(i) * 36 + 2, 2, images[i]);
    }
    QDir().mkpath(MELVORA_TEST_OUTPUT_DIR);
    sheet.save(QString(MELVORA_TEST_OUTPUT_DIR) + "/pointer_shapes.png");
}

}  // namespace
