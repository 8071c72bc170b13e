/*
 * Turns enhanced metafile bytes into an immutable, shared picture and replays it scaled into a
 * rectangle. The header is parsed once, when the picture is made, and kept beside the bytes.
 * Playing derives a source rectangle from that header, builds one transform from it to the target,
 * and hands the bytes, header and transform to the record player.
 */
#include "platform/dc/metafile/EnhMetaFile.h"

#include "platform/dc/DC.h"
#include "platform/dc/metafile/EmfReader.h"

#include <cmath>

CEnhMetaFile CEnhMetaFile::FromBits(std::span<const uint8_t> bits)
{
    // Tested before parsing and copying, so oversized input is never duplicated.
    if (bits.size() > kMaxMetafileBytes)
        return {};
    EnhMetaHeader header;
    if (!meta::ReadEmf(CMetaSpan(bits), header))
        return {};
    auto data = std::make_shared<Data>();
    data->bits.assign(bits.begin(), bits.end());
    data->header = std::move(header);
    CEnhMetaFile picture;
    picture.m_data = std::move(data);
    return picture;
}

const std::vector<uint8_t>& CEnhMetaFile::GetBits() const
{
    static const std::vector<uint8_t> none;
    return m_data ? m_data->bits : none;
}

const EnhMetaHeader& CEnhMetaFile::GetHeader() const
{
    static const EnhMetaHeader none;
    return m_data ? m_data->header : none;
}

namespace {

// Pixels per millimetre of the reference device (96 dpi when the header
// gives nothing usable).
double PxPerMm(int32_t px, int32_t mm, int32_t um)
{
    // Micrometres win over millimetres because they round less: 1920 px over 508000 um gives 1920
    // * 1000 / 508000 = 3.78 px per mm.
    if (px > 0 && um > 0)
        return px * 1000.0 / um;
    if (px > 0 && mm > 0)
        return double(px) / mm;
    return 96 / 25.4;
}

}  // namespace

bool CEnhMetaFile::Play(CDC& dc, const CRect& target) const
{
    if (!m_data)
        return false;
    const EnhMetaHeader& h = m_data->header;
    const QSizeF pxPerMm(PxPerMm(h.devicePx.cx, h.deviceMm.cx, h.deviceUm.cx),
                         PxPerMm(h.devicePx.cy, h.deviceMm.cy, h.deviceUm.cy));
    // The frame in the reference device's pixels is what fills the target;
    // without a usable frame, the bounds are.
    QRectF source(QPointF(h.frame.left / 100.0 * pxPerMm.width(), h.frame.top / 100.0 * pxPerMm.height()),
                  QPointF(h.frame.right / 100.0 * pxPerMm.width(), h.frame.bottom / 100.0 * pxPerMm.height()));
    if (!(source.width() > 0 && source.height() > 0))
        source = QRectF(QPointF(h.bounds.left, h.bounds.top),
                        QPointF(double(h.bounds.right) + 1, double(h.bounds.bottom) + 1));
    // Nothing to scale from, yet a picture exists, so the result is still true; only missing data
    // gives false.
    if (!(source.width() > 0 && source.height() > 0))
        return true;
    const double sx = double(target.right - target.left) / source.width();
    const double sy = double(target.bottom - target.top) / source.height();
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
        return true;
    // Maps source.left to target.left: a source from 10 to 106 on a target from 100 to 292 has sx
    // = 2 and offset 100 - 20 = 80, so 106 lands on 292.
    const QTransform toTarget(sx, 0, 0, sy, target.left - source.left() * sx, target.top - source.top() * sy);
    meta::CMetaPlayer player(dc, toTarget, pxPerMm);
    meta::PlayEmf(CMetaSpan(m_data->bits.data(), m_data->bits.size()), h, player);
    return true;
}
