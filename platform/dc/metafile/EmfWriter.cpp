// Enhanced metafiles: the header, then one record per state change and
// primitive, then the end-of-file record. Logical units are the
// recording's device pixels, the reference device is the screen; when the
// recording's pixels are not the frame's on that screen, a mapping puts
// them onto it.
#include "platform/dc/metafile/Metafile.h"

#include "platform/MulDiv.h"
#include "platform/dc/GdiConstants.h"
#include "platform/dc/metafile/MetaBytes.h"
#include "platform/dc/metafile/MetaObjects.h"
#include "platform/dc/metafile/MetaPath.h"
#include "platform/dc/metafile/MetaRecordTypes.h"
#include "platform/text/Cp1252.h"

#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

// Serialises a recording in a single pass over one growing byte buffer. Write picks the mapping,
// emits the header, sends the recorded items through the Emit overloads, releases the objects and
// then patches the totals into the header. The primitives share a cache of the selected pen, brush
// and font, the text colour and the fill mode, so a state record is written only when the state
// differs from the last one. Begin and End frame a record and share one start offset, so records
// can't nest: state must be selected before a primitive's own Begin. A failed buffer ends in an
// empty result.
constexpr uint32_t kStockNullBrush = 0x80000005;
// The high bit marks a stock object. It takes no slot in the handle table and is neither created
// nor deleted here.
constexpr uint32_t kStockNullPen = 0x80000008;
// Copy mode replaces the current clip instead of combining with it, so each clip record stands on
// its own.
constexpr uint32_t kRgnCopy = 5;
// Two handle slots per kind: the new object is made in the free one and
// selected before the old one is deleted.
constexpr uint32_t kPenSlots[2] = {1, 2};
constexpr uint32_t kBrushSlots[2] = {3, 4};
constexpr uint32_t kFontSlots[2] = {5, 6};
// The highest slot, 6, plus the reserved slot 0. Another pair of slots must raise this count,
// because the header announces it to the player.
constexpr uint16_t kHandleCount = 7;  // slot 0 is reserved

// Decides between the compact 16-bit form of a record and the 32-bit one. A single coordinate
// outside -32768 to 32767 makes the whole record wide: 32767 still fits, 32768 doesn't.
bool Fits16(const std::vector<QPoint>& points)
{
    for (const QPoint& p : points)
        if (p.x() < std::numeric_limits<int16_t>::min() || p.x() > std::numeric_limits<int16_t>::max() ||
            p.y() < std::numeric_limits<int16_t>::min() || p.y() > std::numeric_limits<int16_t>::max())
            return false;
    return true;
}

// Holds the state of one file being written. Offsets, record count and object cache start fresh
// with the instance and are not reset by Write, so an instance serves one call.
class CEmfWriter {
public:
    explicit CEmfWriter(size_t limit) : m_out(limit) {}

    std::vector<uint8_t> Write(const CMetaRecording& recording, const CRect& frame, std::string_view description,
                               const CScreenReference& screen)
    {
        // Must run before WriteHeader, which takes its bounds from the viewport when a mapping is
        // in use.
        ChooseMapping(recording.Bounds(), frame, screen);
        WriteHeader(recording, frame, description, screen);
        // Pairs with the restore after the last primitive, so the player's context gets back its
        // own mapping, colours, clip and selected objects.
        Simple(EMR_SAVEDC);
        if (m_mapped)
            WriteMapping(recording.Bounds());
        Value(EMR_SETBKMODE, 1);  // transparent: text cells are filled by their own records
        Value(EMR_SETTEXTALIGN, 24);  // left, baseline
        for (const meta::Record& record : recording.Records()) {
            // The overload is chosen by the record's type, so a new kind of record needs its own
            // Emit before this compiles.
            std::visit([this](const auto& r) { Emit(r); }, record);
            // Stops at the first record that fails, instead of converting the rest of the
            // recording for a buffer that can't be used.
            if (m_out.Failed())
                return {};
        }
        Begin(EMR_RESTOREDC);
        // Minus one means the most recently saved state, the one saved right after the header.
        // This also deselects our objects, which has to happen before they are deleted.
        m_out.I32(-1);
        End();
        // Nothing of ours is selected any more.
        if (m_pen)
            Value(EMR_DELETEOBJECT, kPenSlots[m_penSlot]);
        // One object per kind can be left at this point, since the other slot's object was deleted
        // when it was replaced.
        if (m_brush)
            Value(EMR_DELETEOBJECT, kBrushSlots[m_brushSlot]);
        if (m_font)
            Value(EMR_DELETEOBJECT, kFontSlots[m_fontSlot]);
        // End of file: no palette.
        Begin(EMR_EOF);
        m_out.U32(0);
        m_out.U32(16);
        // The record's own size again, as its last value: 8 bytes of type and size plus three
        // values of 4 bytes make 20.
        m_out.U32(20);
        End();
        // The header stores the file size in 32 bits, so a larger buffer has no valid header.
        if (m_out.Failed() || m_out.Size() > std::numeric_limits<uint32_t>::max())
            return {};
        // Offset 48 follows type and size (8 bytes), bounds (16), frame (16), signature (4) and
        // version (4). The record count comes right after it at 52.
        m_out.PatchU32(48, uint32_t(m_out.Size()));
        m_out.PatchU32(52, m_records);
        return std::move(m_out.Data());
    }

private:
    // ------------------------------------------------------------ records
    void Begin(uint32_t type)
    {
        // End needs this offset to find the size field, which holds zero until the record's length
        // is known.
        m_start = m_out.Size();
        m_out.U32(type);
        m_out.U32(0);
    }
    // Pads the record to a multiple of four bytes, then stores its length, padding included, in
    // the size field. Because each record ends aligned, the next one starts aligned, and testing
    // the size of the whole buffer is enough.
    void End()
    {
        while (m_out.Size() % 4 != 0)
            m_out.U8(0);
        m_out.PatchU32(m_start + 4, uint32_t(m_out.Size() - m_start));
        // Counts the header and the end record too, as the header's total requires.
        ++m_records;
    }
    void Simple(uint32_t type)
    {
        Begin(type);
        End();
    }
    void Value(uint32_t type, uint32_t v)
    {
        Begin(type);
        m_out.U32(v);
        End();
    }
    // Writes inclusive bounds. Empty bounds become 0, 0, -1, -1, a rectangle whose right and
    // bottom lie before its left and top, so it can't be mistaken for a single pixel at the
    // origin.
    void Rectl(const meta::Bounds& b)
    {
        if (b.Empty()) {
            m_out.I32(0);
            m_out.I32(0);
            m_out.I32(-1);
            m_out.I32(-1);
            return;
        }
        m_out.I32(b.left);
        m_out.I32(b.top);
        m_out.I32(b.right);
        m_out.I32(b.bottom);
    }
    // The flag must be the Fits16 result for these same points and must match the record type
    // already begun. Otherwise the casts would cut coordinates or the player would read the wrong
    // point size.
    void Points(const std::vector<QPoint>& points, bool small)
    {
        for (const QPoint& p : points) {
            if (small) {
                m_out.I16(int16_t(p.x()));
                m_out.I16(int16_t(p.y()));
            } else {
                m_out.I32(p.x());
                m_out.I32(p.y());
            }
        }
    }
    // Covers the bare points; the width of a pen is not added.
    static meta::Bounds BoundsOf(const std::vector<QPoint>& points)
    {
        meta::Bounds b;
        for (const QPoint& p : points)
            b.Add(p);
        return b;
    }

    void WriteHeader(const CMetaRecording& recording, const CRect& frame, std::string_view description,
                     const CScreenReference& screen)
    {
        const QRect& px = recording.Bounds();
        const std::u16string text = FromCp1252(std::string(description)).toStdU16String();
        // The description ends with two terminating nulls.
        const uint32_t chars = uint32_t(text.size()) + 2;
        Begin(EMR_HEADER);
        // Bounds in device pixels: where the picture lands after the mapping.
        const QRect device = m_mapped ? m_viewport : px;
        meta::Bounds bounds;
        // An empty QRect has its bottom right before its top left, so its corners would give false
        // bounds. Skipping them leaves the bounds as constructed.
        if (!device.isEmpty()) {
            bounds.Add(device.topLeft());
            bounds.Add(device.bottomRight());
        }
        Rectl(bounds);
        // The frame is in hundredths of a millimetre, the unit ChooseMapping also assumes.
        m_out.I32(frame.left);
        m_out.I32(frame.top);
        m_out.I32(frame.right);
        m_out.I32(frame.bottom);
        m_out.U32(EmfSignature);
        m_out.U32(0x00010000);
        m_out.U32(0);  // bytes, filled in at the end
        m_out.U32(0);  // records, filled in at the end
        m_out.U16(kHandleCount);
        m_out.U16(0);
        m_out.U32(chars);
        // The fixed fields, from the type through the two micrometre sizes, take 108 bytes. Adding
        // or removing one moves this offset, and a change before the totals also moves the patch
        // offsets 48 and 52.
        m_out.U32(108);  // the description follows the header and its extensions
        m_out.U32(0);    // no palette
        m_out.I32(screen.widthPx);
        m_out.I32(screen.heightPx);
        m_out.I32(screen.WidthMm());
        m_out.I32(screen.HeightMm());
        m_out.U32(0);  // no pixel format
        m_out.U32(0);
        m_out.U32(0);  // not OpenGL
        // The screen size once more, in micrometres.
        m_out.I32(screen.WidthMm() * 1000);
        m_out.I32(screen.HeightMm() * 1000);
        for (char16_t c : text)
            m_out.U16(c);
        m_out.U16(0);
        m_out.U16(0);
        End();
    }

    // ------------------------------------------------------------ mapping
    // A player shows the frame at the reference device's size; a drawing
    // made at another zoom (its pixels not those of the frame on the
    // screen) gets a mapping from its pixels onto the frame's.
    void ChooseMapping(const QRect& px, const CRect& frame, const CScreenReference& screen)
    {
        // The screen in hundredths of a millimetre, to match the frame. With 1920 pixels on 508
        // mm, mmX is 50800 and a frame edge at 25400 falls on pixel 960.
        const int mmX = screen.WidthMm() * 100, mmY = screen.HeightMm() * 100;
        // Returning early leaves m_mapped false, so the picture is written in its own pixels. It
        // also keeps zero out of the divisions below and in ToDevice.
        if (px.isEmpty() || mmX <= 0 || mmY <= 0)
            return;
        const int x0 = MulDiv(frame.left, screen.widthPx, mmX), y0 = MulDiv(frame.top, screen.heightPx, mmY);
        const int x1 = MulDiv(frame.right, screen.widthPx, mmX), y1 = MulDiv(frame.bottom, screen.heightPx, mmY);
        // A frame that rounds to less than one pixel can't serve as a viewport.
        if (x1 <= x0 || y1 <= y0)
            return;
        m_viewport = QRect(x0, y0, x1 - x0, y1 - y0);
        // Within a pixel of each other the picture is drawn as it is.
        m_mapped = std::abs(m_viewport.width() - px.width()) > 1 || std::abs(m_viewport.height() - px.height()) > 1 ||
                   m_viewport.topLeft() != px.topLeft();
        // ToDevice must use the same window that WriteMapping puts into the file, or clips would
        // drift away from the drawing.
        m_window = px;
    }
    void WriteMapping(const QRect& px)
    {
        Value(EMR_SETMAPMODE, 8);  // anisotropic
        // The extents come after the map mode because a player ignores them under a fixed mode
        // such as the default one. The anisotropic mode lets both axes scale independently.
        Begin(EMR_SETWINDOWEXTEX);
        m_out.I32(px.width());
        m_out.I32(px.height());
        End();
        Begin(EMR_SETWINDOWORGEX);
        m_out.I32(px.left());
        m_out.I32(px.top());
        End();
        Begin(EMR_SETVIEWPORTEXTEX);
        m_out.I32(m_viewport.width());
        m_out.I32(m_viewport.height());
        End();
        Begin(EMR_SETVIEWPORTORGEX);
        m_out.I32(m_viewport.left());
        m_out.I32(m_viewport.top());
        End();
    }
    // Clip regions are in device units: they go through the mapping.
    QPoint ToDevice(const QPoint& p) const
    {
        if (!m_mapped)
            return p;
        // Offset in the window, scaled by viewport over window, plus the viewport's origin. With a
        // window from 0 of width 200 and a viewport from 10 of width 100, x = 50 becomes 10 + 50 *
        // 100 / 200 = 35.
        return QPoint(m_viewport.left() + MulDiv(p.x() - m_window.left(), m_viewport.width(), m_window.width()),
                      m_viewport.top() + MulDiv(p.y() - m_window.top(), m_viewport.height(), m_window.height()));
    }
    // Writes right and bottom as the first pixel outside, as region data expects. The outer corner
    // is formed before mapping, so rectangles that touch in the recording still share an edge
    // after scaling.
    void RectlExclusive(const QRect& r)
    {
        const QPoint a = ToDevice(r.topLeft());
        const QPoint b = ToDevice(QPoint(r.left() + r.width(), r.top() + r.height()));
        m_out.I32(a.x());
        m_out.I32(a.y());
        m_out.I32(b.x());
        m_out.I32(b.y());
    }

    // ------------------------------------------------------------ objects
    void SelectPen(const std::optional<meta::PenDesc>& pen)
    {
        // The custom pen stays alive in its slot while the null pen is selected, so going back to
        // it costs one select record and no new object.
        if (!pen) {
            if (m_penState != PenState::Null) {
                Value(EMR_SELECTOBJECT, kStockNullPen);
                m_penState = PenState::Null;
            }
            return;
        }
        if (m_pen && *m_pen == *pen) {
            if (m_penState != PenState::Custom) {
                Value(EMR_SELECTOBJECT, kPenSlots[m_penSlot]);
                m_penState = PenState::Custom;
            }
            return;
        }
        // The first pen takes index 0 and each different one the other index, so the handles run
        // 1, 2, 1 and so on.
        const int slot = m_pen ? 1 - m_penSlot : 0;
        Begin(EMR_EXTCREATEPEN);
        m_out.U32(kPenSlots[slot]);
        m_out.U32(0);  // no brush bitmap
        m_out.U32(0);
        m_out.U32(0);
        m_out.U32(0);
        m_out.U32(pen->style);
        m_out.U32(pen->width);
        m_out.U32(0);  // solid brush
        m_out.U32(pen->color);
        m_out.U32(0);
        m_out.U32(uint32_t(pen->dashes.size()));
        for (uint32_t d : pen->dashes)
            m_out.U32(d);
        End();
        Value(EMR_SELECTOBJECT, kPenSlots[slot]);
        if (m_pen)
            Value(EMR_DELETEOBJECT, kPenSlots[m_penSlot]);
        m_pen = pen;
        m_penSlot = slot;
        m_penState = PenState::Custom;
    }

    // Works as SelectPen does, with its own slots and state; no colour means the null brush.
    void SelectBrush(std::optional<COLORREF> color)
    {
        if (!color) {
            if (m_brushState != PenState::Null) {
                Value(EMR_SELECTOBJECT, kStockNullBrush);
                m_brushState = PenState::Null;
            }
            return;
        }
        if (m_brush && *m_brush == *color) {
            if (m_brushState != PenState::Custom) {
                Value(EMR_SELECTOBJECT, kBrushSlots[m_brushSlot]);
                m_brushState = PenState::Custom;
            }
            return;
        }
        const int slot = m_brush ? 1 - m_brushSlot : 0;
        Begin(EMR_CREATEBRUSHINDIRECT);
        m_out.U32(kBrushSlots[slot]);
        m_out.U32(0);  // solid
        m_out.U32(*color);
        m_out.U32(0);
        End();
        Value(EMR_SELECTOBJECT, kBrushSlots[slot]);
        if (m_brush)
            Value(EMR_DELETEOBJECT, kBrushSlots[m_brushSlot]);
        m_brush = color;
        m_brushSlot = slot;
        m_brushState = PenState::Custom;
    }

    // Needs no state beside the cached font: no null font is ever selected, so the cached font is
    // also the selected one.
    void SelectFont(const meta::FontDesc& font)
    {
        if (m_font && *m_font == font)
            return;
        const int slot = m_font ? 1 - m_fontSlot : 0;
        Begin(EMR_EXTCREATEFONTINDIRECTW);
        m_out.U32(kFontSlots[slot]);
        // The logical font ...
        m_out.I32(font.height);
        // A width of zero lets the player derive the character width from the height.
        m_out.I32(0);
        // Escapement and orientation get the same angle, so the baseline and the glyphs turn
        // together. The compatible graphics mode used for text expects them to be equal.
        m_out.I32(font.escapement);
        m_out.I32(font.escapement);
        m_out.I32(font.weight);
        m_out.U8(font.italic);
        m_out.U8(font.underline);
        m_out.U8(font.strikeOut);
        m_out.U8(font.charSet);
        m_out.U8(0);  // default precisions
        m_out.U8(0);
        m_out.U8(font.quality);
        m_out.U8(0);
        const std::u16string face = font.face.toStdU16String();
        for (size_t i = 0; i < 32; ++i)
            m_out.U16(i < face.size() ? face[i] : 0);
        // ... and the rest of the panose form: full name, style, version,
        // style size, match, reserved, vendor, culture, panose, padding.
        m_out.Zeros(128 + 64 + 24 + 10 + 2);
        End();
        Value(EMR_SELECTOBJECT, kFontSlots[slot]);
        if (m_font)
            Value(EMR_DELETEOBJECT, kFontSlots[m_fontSlot]);
        m_font = font;
        m_fontSlot = slot;
    }

    void TextColor(COLORREF c)
    {
        // The empty optional differs from every colour, so the first text writes its colour even
        // if that is black.
        if (m_textColor != c) {
            Value(EMR_SETTEXTCOLOR, c);
            m_textColor = c;
        }
    }
    void FillMode(Qt::FillRule rule)
    {
        // 2 is winding and 1 alternate. The cache starts at 0, which matches neither, so the first
        // fill states its mode.
        const uint32_t mode = rule == Qt::WindingFill ? 2 : 1;
        if (m_fillMode != mode) {
            Value(EMR_SETPOLYFILLMODE, mode);
            m_fillMode = mode;
        }
    }

    // ------------------------------------------------------------ primitives
    void Emit(const meta::ClipRecord& r)
    {
        Begin(EMR_EXTSELECTCLIPRGN);
        // A region of zero bytes in copy mode removes the clip.
        if (!r.clip) {
            m_out.U32(0);
            m_out.U32(kRgnCopy);
            End();
            return;
        }
        const uint32_t count = uint32_t(r.clip->rectCount());
        // The region data is a header of 32 bytes plus 16 for each rectangle: three rectangles
        // give 80 bytes.
        m_out.U32(32 + 16 * count);
        m_out.U32(kRgnCopy);
        m_out.U32(32);
        m_out.U32(1);  // rectangles
        m_out.U32(count);
        m_out.U32(16 * count);
        RectlExclusive(r.clip->boundingRect());
        for (const QRect& part : *r.clip)
            RectlExclusive(part);
        End();
    }

    // Uses whatever pen and brush are selected, so callers select them first. The player closes
    // the outline, so the first point need not be repeated.
    void Polygon(const std::vector<QPoint>& points)
    {
        const bool small = Fits16(points);
        Begin(small ? EMR_POLYGON16 : EMR_POLYGON);
        Rectl(BoundsOf(points));
        m_out.U32(uint32_t(points.size()));
        Points(points, small);
        End();
    }

    void Emit(const meta::FillRectRecord& r)
    {
        // With a pen selected the polygon would also draw its outline, which covers the right and
        // bottom edges.
        SelectPen(std::nullopt);
        SelectBrush(meta::ColorRefOf(r.color));
        // Polygons fill the pixels inside their outline: exactly the
        // rectangle without its right and bottom edges.
        const int x0 = r.rect.left(), y0 = r.rect.top();
        // Left plus width, because QRect::right() is one less. Left 10 and width 5 give 15, and
        // the fill covers pixels 10 to 14.
        const int x1 = x0 + r.rect.width(), y1 = y0 + r.rect.height();
        Polygon({QPoint(x0, y0), QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1)});
    }

    // Defines the path in the player but draws nothing; the caller must follow with a fill or
    // stroke record. Neighbouring elements of one kind share a record: a move, two lines and a
    // curve become a move, a line record of two points and a Bezier record of three.
    void PathBracket(const QPainterPath& path)
    {
        Simple(EMR_BEGINPATH);
        int i = 0;
        const int n = path.elementCount();
        QPoint start;
        while (i < n) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                start = meta::RoundPoint(e);
                Begin(EMR_MOVETOEX);
                m_out.I32(start.x());
                m_out.I32(start.y());
                End();
                ++i;
                continue;
            }
            std::vector<QPoint> run;
            const bool curve = e.isCurveTo();
            while (i < n) {
                const QPainterPath::Element f = path.elementAt(i);
                // A curve is one curve element plus two data elements, consumed together below, so
                // the next element tested here starts a new segment.
                if (curve ? !f.isCurveTo() : !f.isLineTo())
                    break;
                if (curve) {
                    // A curve cut short by the end of the path is left out of the run.
                    if (i + 2 >= n)
                        break;
                    run.push_back(meta::RoundPoint(f));
                    run.push_back(meta::RoundPoint(path.elementAt(i + 1)));
                    run.push_back(meta::RoundPoint(path.elementAt(i + 2)));
                    i += 3;
                } else {
                    run.push_back(meta::RoundPoint(f));
                    ++i;
                }
            }
            if (run.empty()) {
                // Stepping over the element keeps the outer loop moving; without it the same
                // element would be tried for ever.
                ++i;  // a stray curve element without its data
                continue;
            }
            const bool small = Fits16(run);
            Begin(curve ? (small ? EMR_POLYBEZIERTO16 : EMR_POLYBEZIERTO)
                        : (small ? EMR_POLYLINETO16 : EMR_POLYLINETO));
            Rectl(BoundsOf(run));
            m_out.U32(uint32_t(run.size()));
            Points(run, small);
            End();
            // Reaching the start point counts as closing only at the end of a figure, since a line
            // run may pass through it before a curve goes on. Closing matters for strokes: the
            // ends are joined instead of capped.
            const bool figureEnds = i >= n || path.elementAt(i).isMoveTo();
            if (figureEnds && run.back() == start && run.size() > 1)
                Simple(EMR_CLOSEFIGURE);
        }
        Simple(EMR_ENDPATH);
    }

    void Emit(const meta::FillPathRecord& r)
    {
        // Pen, brush and fill mode are settled before the path bracket opens, so no state record
        // lands inside it.
        SelectPen(std::nullopt);
        SelectBrush(meta::ColorRefOf(r.color));
        FillMode(r.path.fillRule());
        if (meta::HasCurves(r.path)) {
            PathBracket(r.path);
            Begin(EMR_FILLPATH);
            Rectl(meta::BoundsOf(r.path));
            End();
            return;
        }
        std::vector<meta::Figure> figures = meta::Figures(r.path);
        std::vector<QPoint> all;
        std::vector<uint32_t> counts;
        for (const meta::Figure& f : figures) {
            // Fewer than three points enclose no area.
            if (f.points.size() < 3)
                continue;
            all.insert(all.end(), f.points.begin(), f.points.end());
            counts.push_back(uint32_t(f.points.size()));
        }
        // State records may already be written by now. That does no harm, as the cache agrees with
        // them.
        if (counts.empty())
            return;
        if (counts.size() == 1) {
            Polygon(all);
            return;
        }
        // All figures go into one record so that the fill mode works across them. An inner figure
        // can then leave a hole, where separate polygons would paint over it.
        const bool small = Fits16(all);
        Begin(small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON);
        Rectl(BoundsOf(all));
        m_out.U32(uint32_t(counts.size()));
        m_out.U32(uint32_t(all.size()));
        for (uint32_t c : counts)
            m_out.U32(c);
        Points(all, small);
        End();
    }

    void Emit(const meta::StrokePathRecord& r)
    {
        // No brush is selected, because polylines and stroked paths use the pen alone.
        SelectPen(meta::PenDescOf(r.pen));
        if (meta::HasCurves(r.path)) {
            PathBracket(r.path);
            // Half the pen's width sticks out on either side of the path, and one more pixel
            // covers the rounding: a width of 5 gives 3.
            const int grow = int(r.pen.widthF() / 2) + 1;
            Begin(EMR_STROKEPATH);
            Rectl(meta::BoundsOf(r.path, grow));
            End();
            return;
        }
        for (const meta::Figure& f : meta::Figures(r.path)) {
            std::vector<QPoint> points = f.points;
            // A single point has no segment to draw.
            if (points.size() == 1)
                continue;
            const bool small = Fits16(points);
            Begin(small ? EMR_POLYLINE16 : EMR_POLYLINE);
            Rectl(BoundsOf(points));
            m_out.U32(uint32_t(points.size()));
            Points(points, small);
            End();
        }
    }

    void Emit(const meta::TextRecord& r)
    {
        // Font and colour may write records of their own, so they come before the text record
        // begins.
        SelectFont(meta::FontDescOf(r.font, r.symbol, r.angle));
        TextColor(meta::ColorRefOf(r.color));
        const std::u16string text = r.text.toStdU16String();
        // The player reads as many advances as there are UTF-16 units in the text, so both arrays
        // must have the same length.
        const std::vector<int32_t> dx = meta::CharAdvances(r.text, r.font);
        const QPoint origin = meta::RoundPoint(r.origin);
        const QFontMetricsF metrics(r.font);
        int32_t width = 0;
        for (int32_t d : dx)
            width += d;
        // The text cell, turned with the text about its origin.
        QTransform turn;
        // Qt turns clockwise for positive angles with y pointing down, so the sign is flipped to
        // turn the text counterclockwise. At 90 degrees a cell of width 100, ascent 12 and descent
        // 3 spans x from -12 to 3 and y from -100 to 0: the text runs upwards.
        turn.rotate(-r.angle);
        const QRectF cell(0, -metrics.ascent(), width, metrics.ascent() + metrics.descent());
        const QRectF box = turn.mapRect(cell).translated(r.origin);
        meta::Bounds bounds;
        bounds.Add(meta::RoundPoint(box.topLeft()));
        bounds.Add(meta::RoundPoint(box.bottomRight()));
        Begin(EMR_EXTTEXTOUTW);
        Rectl(bounds);
        m_out.U32(1);  // compatible graphics mode
        m_out.F32(0);
        m_out.F32(0);
        m_out.I32(origin.x());
        m_out.I32(origin.y());
        m_out.U32(uint32_t(text.size()));
        // The fixed part of the record, from the type through the offset of the advances, is 76
        // bytes long.
        const uint32_t stringOffset = 76;
        // Rounded up to four bytes so that the advances are aligned: five characters take 10 bytes
        // and reserve 12, which puts the advances at 88. The padding loop below must produce the
        // same length.
        const uint32_t stringBytes = uint32_t((text.size() * 2 + 3) / 4 * 4);
        m_out.U32(stringOffset);
        m_out.U32(0);  // no options
        m_out.I32(0);  // no rectangle
        m_out.I32(0);
        m_out.I32(-1);
        m_out.I32(-1);
        m_out.U32(stringOffset + stringBytes);
        for (char16_t c : text)
            m_out.U16(c);
        while ((m_out.Size() - m_start) % 4 != 0)
            m_out.U8(0);
        for (int32_t d : dx)
            m_out.I32(d);
        End();
    }

    void Emit(const meta::ImageRecord& r)
    {
        meta::Dib dib;
        // Failing the buffer makes Write return an empty result, so no metafile comes out with an
        // image left out.
        if (!meta::MakeDib(r.image, kMaxMetafileBytes, dib)) {
            m_out.Fail();
            return;
        }
        const int w = r.image.width(), h = r.image.height();
        meta::Bounds bounds;
        bounds.Add(r.target);
        // The last pixel is included, hence the minus one.
        bounds.Add(r.target + QPoint(w - 1, h - 1));
        Begin(EMR_STRETCHDIBITS);
        Rectl(bounds);
        m_out.I32(r.target.x());
        m_out.I32(r.target.y());
        m_out.I32(0);
        m_out.I32(0);
        m_out.I32(w);
        m_out.I32(h);
        // The fixed fields take 80 bytes; the bitmap header follows them and the pixels follow the
        // header. With a header of 40 bytes the pixels would start at 120.
        m_out.U32(80);
        m_out.U32(uint32_t(dib.header.size()));
        m_out.U32(80 + uint32_t(dib.header.size()));
        m_out.U32(uint32_t(dib.bits.size()));
        m_out.U32(0);  // colours are RGB
        // Under SRCAND a white source pixel leaves the destination as it was, which is how
        // transparent parts stay visible through the picture.
        m_out.U32(dib.transparent ? SRCAND : SRCCOPY);
        // The target size equals the source size, so any scaling comes from the mapping alone.
        m_out.I32(w);
        m_out.I32(h);
        m_out.Raw(dib.header.data(), dib.header.size());
        m_out.Raw(dib.bits.data(), dib.bits.size());
        End();
    }

    // Unknown lasts until the first selection and forces it to be written, whatever the player's
    // context has selected. Custom means the object in the current slot is selected. The brush
    // uses the same states.
    enum class PenState { Unknown, Null, Custom };

    bool m_mapped = false;
    QRect m_window;    // the recording's pixels ...
    QRect m_viewport;  // ... and the frame's on the reference device

    CMetaBytes m_out;
    // Offset of the record begun last, from which End works out the length.
    size_t m_start = 0;
    uint32_t m_records = 0;
    // The pen that exists in the current slot, which need not be the selected one: m_penState
    // tells that.
    std::optional<meta::PenDesc> m_pen;
    int m_penSlot = 0;
    PenState m_penState = PenState::Unknown;
    std::optional<COLORREF> m_brush;
    int m_brushSlot = 0;
    PenState m_brushState = PenState::Unknown;
    std::optional<meta::FontDesc> m_font;
    int m_fontSlot = 0;
    std::optional<COLORREF> m_textColor;
    uint32_t m_fillMode = 0;
};

}  // namespace

// The caller's limit can only lower the general maximum, not raise it. An empty vector means that
// the writing failed or outgrew its limit.
std::vector<uint8_t> WriteEmf(const CMetaRecording& recording, const CRect& frame, std::string_view description,
                              const CScreenReference& screen, size_t limit)
{
    CEmfWriter writer(std::min(limit, kMaxMetafileBytes));
    return writer.Write(recording, frame, description, screen);
}
