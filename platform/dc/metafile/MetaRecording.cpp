/*
 * Replays stored drawing records into another provider, choosing the target call from each
 * record's type; a clip record sets state on the target that stays in force for the records after
 * it.
 */
#include "platform/dc/metafile/MetaRecording.h"

#include <type_traits>

void CMetaRecording::PlayBack(CDcProvider& target, QPoint offset) const
{
    const QPointF offsetF(offset);
    for (const meta::Record& record : m_records) {
        std::visit(
            [&](const auto& r) {
                using T = std::decay_t<decltype(r)>;
                // The chain has no final else, so a record type added to the variant without a
                // branch here compiles and is silently skipped.
                if constexpr (std::is_same_v<T, meta::ClipRecord>) {
                    if (r.clip) {
                        // The region is a local of this block, so the pointer passed to SetClip is
                        // valid only during that call.
                        const QRegion moved = r.clip->translated(offset);
                        target.SetClip(&moved);
                    } else {
                        target.SetClip(nullptr);
                    }
                } else if constexpr (std::is_same_v<T, meta::FillRectRecord>) {
                    target.FillRect(r.rect.translated(offset), r.color, DcMix::Copy);
                } else if constexpr (std::is_same_v<T, meta::FillPathRecord>) {
                    target.FillPath(r.path.translated(offsetF), r.color, DcMix::Copy, r.smooth);
                } else if constexpr (std::is_same_v<T, meta::StrokePathRecord>) {
                    target.StrokePath(r.path.translated(offsetF), r.pen, DcMix::Copy, r.smooth);
                } else if constexpr (std::is_same_v<T, meta::TextRecord>) {
                    target.DrawText(r.origin + offsetF, r.text, r.font, r.color, r.angle);
                } else if constexpr (std::is_same_v<T, meta::ImageRecord>) {
                    target.DrawImage(r.target + offset, r.image, r.image.rect(), DcMix::Copy);
                }
            },
            record);
    }
    // The last clip record may leave a region set, which would otherwise still apply to what the
    // caller draws next.
    target.SetClip(nullptr);
}
