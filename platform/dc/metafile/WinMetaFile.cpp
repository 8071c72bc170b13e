// A 16-bit Windows metafile turned into an enhanced metafile: played into a
// recording, finer than the screen so that the drawing keeps its precision,
// and written with our EMF writer (whose mapping brings the recording's
// pixels onto the frame). The result is a real enhanced metafile that reads
// back like any other.
#include "platform/dc/metafile/EnhMetaFile.h"

#include "platform/MulDiv.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/dc/metafile/WmfReader.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Recording pixels per screen pixel, at most; fewer for large pictures so
// that their images stay of a reasonable size.
constexpr int kDetail = 4;
constexpr int kMaxRecordingPx = 4096;
// The reach of a picture without a given size, in screen pixels either way
// of its origin (16-bit coordinates).
constexpr int kReach = 32768;

// What the records cover, in the recording's pixels.
QRect DrawnBounds(const CMetaRecording& recording)
{
    QRectF box;
    auto add = [&](const QRectF& r) { box = box.isNull() ? r : box.united(r); };
    for (const meta::Record& record : recording.Records()) {
        std::visit(
            [&](const auto& r) {
                using T = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<T, meta::FillRectRecord>) {
                    add(QRectF(r.rect));
                } else if constexpr (std::is_same_v<T, meta::FillPathRecord>) {
                    add(r.path.controlPointRect());
                } else if constexpr (std::is_same_v<T, meta::StrokePathRecord>) {
                    const double grow = std::max(1.0, r.pen.widthF() / 2 + 1);
                    add(r.path.controlPointRect().adjusted(-grow, -grow, grow, grow));
                } else if constexpr (std::is_same_v<T, meta::TextRecord>) {
                    QTransform turn;
                    turn.rotate(-r.angle);
                    add(turn.mapRect(QFontMetricsF(r.font).boundingRect(r.text)).translated(r.origin));
                } else if constexpr (std::is_same_v<T, meta::ImageRecord>) {
                    add(QRectF(QPointF(r.target), QSizeF(r.image.size())));
                }
            },
            record);
    }
    return box.toAlignedRect();
}

}  // namespace

CEnhMetaFile CEnhMetaFile::FromWinMetaFile(std::span<const uint8_t> bits, int32_t mm, int32_t xExt, int32_t yExt,
                                           const CScreenReference& screen)
{
    meta::WmfLayout layout;
    const CMetaSpan wmf(bits);
    if (bits.size() > kMaxMetafileBytes || !meta::ReadWmf(wmf, layout))
        return {};
    const int mmX = screen.WidthMm() * 100, mmY = screen.HeightMm() * 100;
    if (mmX <= 0 || mmY <= 0 || screen.widthPx <= 0 || screen.heightPx <= 0)
        return {};
    const QSizeF pxPerMm(screen.widthPx * 100.0 / mmX, screen.heightPx * 100.0 / mmY);

    // With a size, the frame is that size and the window is fitted into it;
    // without, the drawing keeps the size its mapping mode gives it.
    const bool sized = (mm == meta::kMmIsotropic || mm == meta::kMmAnisotropic) && xExt > 0 && yExt > 0;
    CRect frame;
    QSizeF framePx;
    int detail = kDetail;
    QRect bounds;
    if (sized) {
        frame = CRect(0, 0, xExt, yExt);
        framePx = QSizeF(double(xExt) * screen.widthPx / mmX, double(yExt) * screen.heightPx / mmY);
        const double largest = std::max(framePx.width(), framePx.height());
        detail = std::clamp(int(kMaxRecordingPx / std::max(largest, 1.0)), 1, kDetail);
        bounds = QRect(0, 0, std::max(1, int(std::ceil(framePx.width() * detail))),
                       std::max(1, int(std::ceil(framePx.height() * detail))));
    } else {
        bounds = QRect(-kReach * detail, -kReach * detail, 2 * kReach * detail, 2 * kReach * detail);
    }
    CMetafileDC dc(bounds, screen.dpiX * detail, screen.dpiY * detail);
    {
        meta::CMetaPlayer player(dc, QTransform::fromScale(detail, detail), pxPerMm);
        if (sized) {
            player.SetMapMode(mm);
            player.SetViewportExt(framePx);
        } else if (mm >= meta::kMmText && mm <= meta::kMmTwips) {
            player.SetMapMode(mm);
        }
        meta::PlayWmf(wmf, layout, player);
    }

    const int dpiX = screen.dpiX * detail, dpiY = screen.dpiY * detail;
    if (!sized) {
        bounds = DrawnBounds(dc.Recording()).intersected(bounds);
        if (bounds.isEmpty())
            bounds = QRect(0, 0, detail, detail);
        frame = CRect(MulDiv(bounds.left(), 2540, dpiX), MulDiv(bounds.top(), 2540, dpiY),
                      MulDiv(bounds.left() + bounds.width(), 2540, dpiX),
                      MulDiv(bounds.top() + bounds.height(), 2540, dpiY));
        if (frame.IsRectEmpty())
            frame = CRect(frame.left, frame.top, frame.left + 1, frame.top + 1);
    }
    CMetaRecording picture(bounds, dpiX, dpiY);
    for (const meta::Record& record : dc.Recording().Records())
        picture.Add(record);
    return FromBits(WriteEmf(picture, frame, "", screen));
}
