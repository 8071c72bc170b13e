// Windows metafiles: the 18-byte header, the records in 16-bit words, the
// end record. WMF has no paths, so curves are flattened, and no clip region
// object worth the name: a clip is set inside its own SaveDC as the
// intersection with its bounding box less the parts outside it, and undone
// by RestoreDC.
#include "platform/dc/metafile/Metafile.h"

#include "platform/dc/GdiConstants.h"
#include "platform/dc/metafile/MetaBytes.h"
#include "platform/dc/metafile/MetaObjects.h"
#include "platform/dc/metafile/MetaPath.h"
#include "platform/dc/metafile/MetaRecordTypes.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

// Counts are written as signed words, which ends them at 32767. The limit also serves for the
// bytes of a text and the polygons of one record.
constexpr size_t kMaxPoints = size_t(std::numeric_limits<int16_t>::max());

// Saturates, because a plain cast would wrap: 40000 becomes 32767, not -25536, and so stays on its
// own side of the picture.
int16_t Clamp16(int v)
{
    return int16_t(std::clamp(v, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

// kKinds is the number of kinds and sizes the array of selections.
enum Kind { kPen, kBrush, kFont, kKinds };

// What a kind of object has selected: a slot of the object table or none
// of ours (-1), with the key the writer made it from.
struct Selection {
    int slot = -1;
    std::optional<meta::PenDesc> pen;  // pens: nullopt is the null pen
    std::optional<COLORREF> brush;     // brushes: nullopt is the null brush
    std::optional<meta::FontDesc> font;
    // Tell a selected null object from a selection that was not made yet, since pen and brush are
    // nullopt in both cases.
    bool penNull = false, brushNull = false;
};

// The writer's picture of the device context as the records written so far leave it. It is
// compared to skip needless records and copied whole when a clip saves the context.
struct DcState {
    std::array<Selection, kKinds> selected;
    std::optional<COLORREF> textColor;
    // 0 means not set yet; the modes written are 1 and 2.
    uint16_t fillMode = 0;
};

// Writes a recording as one run of 16-bit records. Write emits the setup, then one Emit per
// recorded item, which selects the objects it needs and writes its drawing record. m_state follows
// what a player would have selected, and m_used follows the player's object table. Errors are
// marked in m_out and end the work after the current item.
class CWmfWriter {
public:
    explicit CWmfWriter(size_t limit) : m_out(limit) {}

    // To be called once per writer: the buffer is moved out at the end, and the object table and
    // state are not reset.
    std::vector<uint8_t> Write(const CMetaRecording& recording)
    {
        const QRect& b = recording.Bounds();
        m_out.Zeros(18);  // the header, written at the end
        // This outer save lets the final RestoreDC bring back the player's own objects, so that
        // ours are deselected before they are deleted.
        Record(META_SAVEDC);
        End();
        // The window takes the recording's bounds, so the coordinates of the records can be
        // written as they are. As in most records, y goes before x.
        Record(META_SETWINDOWORG);
        m_out.I16(Clamp16(b.top()));
        m_out.I16(Clamp16(b.left()));
        End();
        Record(META_SETWINDOWEXT);
        m_out.I16(Clamp16(b.height()));
        m_out.I16(Clamp16(b.width()));
        End();
        Record(META_SETBKMODE);
        m_out.U16(1);  // transparent
        m_out.U16(0);
        End();
        Record(META_SETTEXTALIGN);
        m_out.U16(24);  // left, baseline
        m_out.U16(0);
        End();
        for (const meta::Record& record : recording.Records()) {
            std::visit([this](const auto& r) { Emit(r); }, record);
            // A failure gives an empty result, not a picture cut off at the item that failed.
            if (m_out.Failed())
                return {};
        }
        // The clip's save lies inside the outer one and must be closed first; otherwise the -1
        // below would undo the clip and leave the outer save open.
        if (m_clipSaved)
            Restore();
        Record(META_RESTOREDC);
        m_out.I16(-1);
        End();
        // Nothing of ours is selected any more.
        for (size_t slot = 0; slot < m_used.size(); ++slot)
            if (m_used[slot])
                Delete(int(slot));
        Record(META_EOF);
        End();
        if (m_out.Failed() || m_out.Size() / 2 > std::numeric_limits<uint32_t>::max())
            return {};
        // The size covers the header too and is counted in words. It goes out as two halves, low
        // word first: 0x12345 words become 0x2345 and 0x0001.
        const uint32_t words = uint32_t(m_out.Size() / 2);
        m_out.PatchU16(0, 1);  // in memory
        m_out.PatchU16(2, 9);
        m_out.PatchU16(4, 0x0300);
        m_out.PatchU16(6, uint16_t(words & 0xFFFF));
        m_out.PatchU16(8, uint16_t(words >> 16));
        m_out.PatchU16(10, uint16_t(m_maxObjects));
        // The header states the size of the largest record, in words, which is known only now.
        m_out.PatchU32(12, m_maxRecord);
        m_out.PatchU16(16, 0);
        return std::move(m_out.Data());
    }

private:
    // ------------------------------------------------------------ records
    void Record(uint16_t function)
    {
        // Opens a record with a size of 0 that End fills in. There is one start position, so a
        // record must be ended before the next begins.
        m_start = m_out.Size();
        m_out.U32(0);
        m_out.U16(function);
    }
    void End()
    {
        if (m_out.Size() % 2 != 0)
            m_out.U8(0);
        // The size includes its own two words and the function: a record with two parameter words
        // counts 5.
        const uint32_t words = uint32_t((m_out.Size() - m_start) / 2);
        m_out.PatchU32(m_start, words);
        m_maxRecord = std::max(m_maxRecord, words);
    }
    // Points go x first, unlike the positions in the other records.
    void Point(const QPoint& p)
    {
        m_out.I16(Clamp16(p.x()));
        m_out.I16(Clamp16(p.y()));
    }

    // ------------------------------------------------------------ object table
    // A new object takes the lowest free slot, as the player's table does.
    int Allocate()
    {
        // The slot is not written anywhere; the player works it out by the same rule. The create
        // record must therefore follow before any other allocation or delete.
        auto free = std::find(m_used.begin(), m_used.end(), false);
        const int slot = int(free - m_used.begin());
        if (free == m_used.end())
            m_used.push_back(true);
        else
            *free = true;
        // The largest size the table reached, not the number of objects made, because freed slots
        // are used again.
        m_maxObjects = std::max(m_maxObjects, int(m_used.size()));
        if (m_maxObjects > std::numeric_limits<uint16_t>::max())
            m_out.Fail();
        return slot;
    }
    void Delete(int slot)
    {
        Record(META_DELETEOBJECT);
        m_out.U16(uint16_t(slot));
        End();
        m_used[size_t(slot)] = false;
    }
    // True for the object that the open clip's save holds selected. Deleting it would leave
    // RestoreDC with an object that is gone.
    bool Pinned(Kind kind, int slot) const { return m_clipSaved && m_saved.selected[kind].slot == slot; }
    // The new object is selected before the old one is deleted, so the deleted one is no longer in
    // use. If a clip was opened with pen 0 and the drawing goes on to pens 2 and 3, pen 2 is
    // deleted at the change to 3 while pen 0 stays.
    void Select(Kind kind, int slot, Selection next)
    {
        Record(META_SELECTOBJECT);
        m_out.U16(uint16_t(slot));
        End();
        const int old = m_state.selected[kind].slot;
        next.slot = slot;
        m_state.selected[kind] = next;
        // An object selected when the clip's SaveDC was made comes back at
        // RestoreDC, so it must live until then.
        if (old >= 0 && old != slot && !Pinned(kind, old))
            Delete(old);
    }

    void SelectPen(const std::optional<meta::PenDesc>& pen)
    {
        const Selection& cur = m_state.selected[kPen];
        // Nothing is written if our selected pen already matches. Slot -1 fails the first test, so
        // the first call makes a pen even if the null pen is wanted.
        if (cur.slot >= 0 && cur.penNull == !pen && (!pen || cur.pen == pen))
            return;
        const int slot = Allocate();
        Record(META_CREATEPENINDIRECT);
        uint16_t style = uint16_t(meta::kPsNull);
        int width = 0;
        COLORREF color = 0;
        if (pen) {
            // No user styles here: the dot and the dash pens stand in.
            style = uint16_t(pen->style & 0xFFFF);
            // Only the low four bits, the line style, are replaced. A first dash of 6 or more
            // gives the dash pen, 1; a shorter one or none gives the dot pen, 2.
            if ((style & 0xF) == meta::kPsUserStyle)
                style = uint16_t((style & ~0xFu) | (!pen->dashes.empty() && pen->dashes[0] >= 6 ? 1 : 2));
            // Other than geometric pens are written with width 0, which draws the thinnest line.
            width = (pen->style & meta::kPsGeometric) ? int(pen->width) : 0;
            color = pen->color;
        }
        m_out.U16(style);
        m_out.I16(Clamp16(width));
        // The y of the pen's width, which has no meaning for a pen.
        m_out.I16(0);
        m_out.U32(color);
        End();
        Selection next;
        next.pen = pen;
        next.penNull = !pen;
        Select(kPen, slot, next);
    }

    void SelectBrush(const std::optional<COLORREF>& color)
    {
        // Works like SelectPen: slot -1 forces the first brush out, and a null brush is matched by
        // its flag.
        const Selection& cur = m_state.selected[kBrush];
        if (cur.slot >= 0 && cur.brushNull == !color && (!color || cur.brush == color))
            return;
        const int slot = Allocate();
        Record(META_CREATEBRUSHINDIRECT);
        m_out.U16(color ? 0 : 1);  // solid or null
        m_out.U32(color ? *color : 0);
        m_out.U16(0);
        End();
        Selection next;
        next.brush = color;
        next.brushNull = !color;
        Select(kBrush, slot, next);
    }

    void SelectFont(const meta::FontDesc& font)
    {
        const Selection& cur = m_state.selected[kFont];
        if (cur.slot >= 0 && cur.font == font)
            return;
        const int slot = Allocate();
        Record(META_CREATEFONTINDIRECT);
        m_out.I16(Clamp16(font.height));
        m_out.I16(0);
        // Written twice, as escapement and as orientation, so that the characters turn together
        // with their baseline.
        m_out.I16(Clamp16(font.escapement));
        m_out.I16(Clamp16(font.escapement));
        m_out.I16(Clamp16(font.weight));
        m_out.U8(font.italic);
        m_out.U8(font.underline);
        m_out.U8(font.strikeOut);
        m_out.U8(font.charSet);
        m_out.U8(0);
        m_out.U8(0);
        m_out.U8(font.quality);
        m_out.U8(0);
        std::string face = ToCp1252(font.face);
        // The face field has a fixed 32 bytes. Longer names are cut to 31 so that the last byte
        // remains the terminating zero.
        face.resize(32, '\0');
        face[31] = '\0';
        m_out.Raw(face.data(), 32);
        End();
        Selection next;
        next.font = font;
        Select(kFont, slot, next);
    }

    void TextColor(COLORREF c)
    {
        // Before the first text the state holds no colour, which equals none, so the first one is
        // written.
        if (m_state.textColor == c)
            return;
        Record(META_SETTEXTCOLOR);
        m_out.U32(c);
        End();
        m_state.textColor = c;
    }
    void FillMode(Qt::FillRule rule)
    {
        // 2 is the winding mode and 1 the alternate mode.
        const uint16_t mode = rule == Qt::WindingFill ? 2 : 1;
        if (m_state.fillMode == mode)
            return;
        Record(META_SETPOLYFILLMODE);
        m_out.U16(mode);
        m_out.U16(0);
        End();
        m_state.fillMode = mode;
    }

    // ------------------------------------------------------------ clip
    void Restore()
    {
        Record(META_RESTOREDC);
        m_out.I16(-1);
        End();
        // Kept because the next line rolls the state back, and the slots selected under the clip
        // are needed to delete them. That is possible only after RestoreDC has deselected them; a
        // slot also found in the saved state is still in use and stays.
        const DcState before = m_state;
        m_state = m_saved;
        for (int k = 0; k < kKinds; ++k) {
            const int old = before.selected[size_t(k)].slot;
            if (old >= 0 && old != m_state.selected[size_t(k)].slot)
                Delete(old);
        }
        m_clipSaved = false;
    }

    void ClipRect(uint16_t function, const QRect& r)
    {
        Record(function);
        // Right and bottom are one past the last pixel: left 10 and width 20 give 30, where
        // QRect::right() would give 29.
        m_out.I16(Clamp16(r.top() + r.height()));
        m_out.I16(Clamp16(r.left() + r.width()));
        m_out.I16(Clamp16(r.top()));
        m_out.I16(Clamp16(r.left()));
        End();
    }

    void Emit(const meta::ClipRecord& r)
    {
        // Clip records can only narrow the clip, so the former one is undone before the next is
        // set. Without a new region that is all there is to do.
        if (m_clipSaved)
            Restore();
        if (!r.clip)
            return;
        Record(META_SAVEDC);
        End();
        // Must match what SAVEDC has just saved: no selection may be written between the two.
        m_saved = m_state;
        m_clipSaved = true;
        const QRect box = r.clip->boundingRect();
        ClipRect(META_INTERSECTCLIPRECT, box);
        // For an L-shaped region, a box of 20 by 20 less one corner of 10 by 10, this writes a
        // single exclusion, for that corner.
        for (const QRect& hole : QRegion(box) - *r.clip)
            ClipRect(META_EXCLUDECLIPRECT, hole);
    }

    // ------------------------------------------------------------ primitives
    void Poly(uint16_t function, const std::vector<QPoint>& points)
    {
        // Points cannot be split over two records without changing the shape, so too many of them
        // fail the whole picture.
        if (points.size() > kMaxPoints) {
            m_out.Fail();
            return;
        }
        Record(function);
        m_out.I16(int16_t(points.size()));
        for (const QPoint& p : points)
            Point(p);
        End();
    }

    void Emit(const meta::FillRectRecord& r)
    {
        // The null pen keeps the outline from being drawn around the filled area.
        SelectPen(std::nullopt);
        SelectBrush(meta::ColorRefOf(r.color));
        const int x0 = r.rect.left(), y0 = r.rect.top();
        // The far corners lie one past the last pixel, so a rectangle at 10 with width 20 runs to
        // 30. The polygon closes itself, so four points are enough.
        const int x1 = x0 + r.rect.width(), y1 = y0 + r.rect.height();
        Poly(META_POLYGON, {QPoint(x0, y0), QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1)});
    }

    // All figures go into one record so that the fill rule works across them. Written one by one,
    // the inner ring of a frame would be filled instead of left open.
    void Emit(const meta::FillPathRecord& r)
    {
        std::vector<QPoint> all;
        std::vector<uint16_t> counts;
        for (const meta::Figure& f : meta::Figures(r.path)) {
            // Fewer than three points enclose no area.
            if (f.points.size() < 3)
                continue;
            if (f.points.size() > kMaxPoints) {
                m_out.Fail();
                return;
            }
            all.insert(all.end(), f.points.begin(), f.points.end());
            counts.push_back(uint16_t(f.points.size()));
        }
        // Tested before any selection, so a path without area writes no records at all.
        if (counts.empty())
            return;
        SelectPen(std::nullopt);
        SelectBrush(meta::ColorRefOf(r.color));
        FillMode(r.path.fillRule());
        if (counts.size() == 1) {
            Poly(META_POLYGON, all);
            return;
        }
        if (counts.size() > kMaxPoints) {
            m_out.Fail();
            return;
        }
        Record(META_POLYPOLYGON);
        m_out.U16(uint16_t(counts.size()));
        for (uint16_t c : counts)
            m_out.U16(c);
        for (const QPoint& p : all)
            Point(p);
        End();
    }

    void Emit(const meta::StrokePathRecord& r)
    {
        SelectPen(meta::PenDescOf(r.pen));
        // Lines need no common record, so the figures become separate polylines with the same pen;
        // a single point is left out.
        for (const meta::Figure& f : meta::Figures(r.path))
            if (f.points.size() > 1)
                Poly(META_POLYLINE, f.points);
    }

    void Emit(const meta::TextRecord& r)
    {
        // One byte per character: the glyph codes of the symbol font, the
        // code page elsewhere.
        std::string bytes;
        if (r.symbol) {
            // Glyph codes above 0xFF do not fit the one byte and become a question mark.
            for (QChar c : r.text)
                bytes.push_back(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
        } else {
            bytes = ToCp1252(r.text);
        }
        if (bytes.empty())
            return;
        if (bytes.size() > kMaxPoints) {
            m_out.Fail();
            return;
        }
        // The advances are measured on the text the written bytes stand for, so a character that
        // was replaced on the way counts with its replacement's width.
        const QString shown = r.symbol ? MusicFontText(bytes) : FromCp1252(bytes);
        const std::vector<int32_t> dx = meta::CharAdvances(shown, r.font);
        SelectFont(meta::FontDescOf(r.font, r.symbol, r.angle));
        TextColor(meta::ColorRefOf(r.color));
        const QPoint origin = meta::RoundPoint(r.origin);
        Record(META_EXTTEXTOUT);
        m_out.I16(Clamp16(origin.y()));
        m_out.I16(Clamp16(origin.x()));
        m_out.I16(int16_t(bytes.size()));
        m_out.U16(0);  // no options, so no rectangle
        m_out.Raw(bytes.data(), bytes.size());
        // The advances must start on a word: after 5 bytes of text a zero follows, and they begin
        // at the sixth.
        if (bytes.size() % 2 != 0)
            m_out.U8(0);
        for (int32_t d : dx)
            m_out.I16(Clamp16(d));
        End();
    }

    void Emit(const meta::ImageRecord& r)
    {
        const int w = r.image.width(), h = r.image.height();
        // The sizes are written without clamping, as a clamped one would no longer agree with the
        // bitmap's own header.
        if (w > std::numeric_limits<int16_t>::max() || h > std::numeric_limits<int16_t>::max()) {
            m_out.Fail();
            return;
        }
        meta::Dib dib;
        if (!meta::MakeDib(r.image, kMaxMetafileBytes, dib)) {
            m_out.Fail();
            return;
        }
        Record(META_STRETCHDIB);
        // SRCAND leaves the destination as it is wherever the source is white; SRCCOPY replaces
        // it.
        m_out.U32(dib.transparent ? SRCAND : SRCCOPY);
        m_out.U16(0);  // colours are RGB
        // Source height, width, y and x, then the same for the destination. Both sizes are equal,
        // so the image is placed pixel for pixel in window units.
        m_out.I16(int16_t(h));
        m_out.I16(int16_t(w));
        m_out.I16(0);
        m_out.I16(0);
        m_out.I16(int16_t(h));
        m_out.I16(int16_t(w));
        m_out.I16(Clamp16(r.target.y()));
        m_out.I16(Clamp16(r.target.x()));
        // Header and bits follow each other directly, as a packed bitmap.
        m_out.Raw(dib.header.data(), dib.header.size());
        m_out.Raw(dib.bits.data(), dib.bits.size());
        End();
    }

    CMetaBytes m_out;
    size_t m_start = 0;
    // In words, kept up to date by End.
    uint32_t m_maxRecord = 0;
    int m_maxObjects = 0;
    // Mirrors which slots a player would have in use at this point of the file.
    std::vector<bool> m_used;
    DcState m_state;
    DcState m_saved;  // the state at the clip's SaveDC
    bool m_clipSaved = false;
};

}  // namespace

// The result is empty if the picture does not fit the format or the limit; a limit above
// kMaxMetafileBytes is lowered to it.
std::vector<uint8_t> WriteWmf(const CMetaRecording& recording, size_t limit)
{
    CWmfWriter writer(std::min(limit, kMaxMetafileBytes));
    return writer.Write(recording);
}
