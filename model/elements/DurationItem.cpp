/*
 * Handles what voice items with a duration have in common: note value, dots, tuplet, horizontal
 * offset, spacing and attached graphic objects. The item owns its graphics list, and the pointer
 * stays null until AddGraphic, a copy or reading from an archive supplies one. Removing the last
 * object deletes the list again, so callers reach the objects through methods that accept a null
 * list. Spacing values are derived from the staff space and reduced for small items.
 */
#include "model/elements/DurationItem.h"

#include "graphics/GraphicObject.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/GroupObject.h"
#include "model/codings/ArchiveField.h"
#include "model/elements/ItemEnvironment.h"
#include "model/pitch/DiatonicMath.h"
#include "platform/MulDiv.h"
#include "platform/archive/Archive.h"

#include <memory>
#include <vector>

CDurationItem::~CDurationItem()
{
    // The list deletes its objects.
    delete m_pGraphics;
}

// The record is a flag byte with an optional colour, then a value byte with optional offset,
// tuplet and graphics. A bit announces each optional field, so both branches must keep the same
// bits and order.
void CDurationItem::Serialize(CArchive& ar)
{
    CVoiceItem::Serialize(ar);
    CArchiveField f;
    if (ar.IsStoring()) {
        ar.WriteByte(uint8_t((m_bFlags & StoredFlagsMask) | (m_color ? 0x40 : 0)));
        if (m_color)
            f(m_color).WriteColor(ar);
        // The low nibble holds the note value and the bits above it announce fields: value 4 with
        // an offset and a tuplet is written as 0x34. Breve does not fit the nibble as a number and
        // has a code of its own.
        uint8_t value = m_nNoteValue == Breve ? BreveNibble : uint8_t(m_nNoteValue & 0x0F);
        if (m_nXOffset)
            value |= 0x10;
        if (m_tuplet.IsSet())
            value |= 0x20;
        if (m_pGraphics)
            value |= 0x40;
        ar.WriteByte(value);
        if (m_nXOffset)
            f(m_nXOffset).WriteSigned(ar);
        if (m_tuplet.IsSet())
            ar.WriteByte(m_tuplet.GetByte());
        if (m_pGraphics)
            m_pGraphics->Serialize(ar, this);
    } else {
        const uint8_t flags = ar.ReadByte();
        m_bFlags = flags & StoredFlagsMask;
        // Three dots have no glyph positions or duration.
        if ((m_bFlags & DotsMask) == 3)
            m_bFlags = uint8_t((m_bFlags & ~DotsMask) | 2);
        m_color = 0;
        if (flags & 0x40)
            f(m_color).ReadColor(ar);
        const uint8_t value = ar.ReadByte();
        // The raw nibble; the class that reads it decides what it means.
        m_nNoteValue = int8_t(value & 0x0F);
        // Without its bit, the offset or tuplet keeps the value the item already had, so reading
        // expects a newly made item.
        if (value & 0x10)
            f(m_nXOffset).ReadSigned(ar);
        if (value & 0x20)
            m_tuplet = CTuplet::FromByte(ar.ReadByte());
        // A list read empty is kept, so the record writes back as read.
        std::unique_ptr<CGraphicObjectList> graphics;
        if (value & 0x40) {
            graphics = std::make_unique<CGraphicObjectList>();
            graphics->Serialize(ar, this);
        }
        // The old list is replaced only after the new one has been read completely. If reading
        // throws, the unique_ptr frees the partial list and the old one remains.
        delete m_pGraphics;
        m_pGraphics = graphics.release();
    }
}

int CDurationItem::GetX(bool withOffset) const
{
    // The offset counts quarter staff spaces: with a staff space of 32, an offset of 3 adds 24.
    if (withOffset && m_nXOffset)
        return m_x + MulDiv(GetStaffSpace(), m_nXOffset, 4);
    return m_x;
}

CDuration CDurationItem::GetDuration() const
{
    CDuration d;
    if (HasNoValue())
        return d;
    if (m_tuplet.IsSet())
        d.SetTupletValue(GetNoteValue(), GetDots(), m_tuplet);
    else
        d.SetNoteValue(GetNoteValue(), GetDots());
    return d;
}

int CDurationItem::GetRightExtent() const
{
    // The stored extent takes up room only if the environment lets graphics push the notes apart.
    return GetItemEnvironment().MoveNotesForGraphics(m_pOwner) ? m_nRightExtent : 0;
}

int CDurationItem::GetLeftSpace() const
{
    // A small item gets two thirds of the space: with a staff space of 32 the results are 7 and 5,
    // rounded down.
    return GetStaffSpace() * 60 / (IsSmall() ? 384 : 256);
}

int CDurationItem::GetRightSpace() const
{
    // The entry is in 256ths of a staff space, so 256 means one full space after a normal item.
    const int entry = GetItemEnvironment().GetNoteSpacing(m_pOwner, GetNoteValue());
    return GetStaffSpace() * entry / (IsSmall() ? 384 : 256);
}

void CDurationItem::UpdateGraphics()
{
    if (!m_pGraphics)
        return;
    // Slurs and tuplet brackets fit themselves to the notes they span.
    for (int i = 0; i < m_pGraphics->GetCount(); ++i)
        if (CGraphicObject* object = m_pGraphics->GetAt(i))
            object->AdaptToNotes();
}

void CDurationItem::UpdateGraphicsForChangedNotes()
{
    if (!m_pGraphics)
        return;
    for (int i = 0; i < m_pGraphics->GetCount(); ++i)
        if (CGraphicObject* object = m_pGraphics->GetAt(i))
            object->AdaptToChangedNotes();
}

void CDurationItem::TransposeChordNames(int semitones)
{
    if (!m_pGraphics)
        return;
    // Chord names are the objects that transpose (a group answers for its
    // transposing member); their step is the root on the circle of fifths.
    for (CGraphicObject* object : m_pGraphics->GetObjects())
        if (object->GetTransposeMode() > 0)
            object->SetStep(TransposeChordRoot(object->GetStep(), semitones));
}

// Moves a root through semitones and back to the circle of fifths, giving a result from -4 to 7.
// Root 0 raised by 3 semitones finds 3 at place 9 and returns -3.
int CDurationItem::TransposeChordRoot(int root, int semitones)
{
    // Semitones above C of each place on the circle of fifths.
    static constexpr int kSemitoneOfFifth[12] = {0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5};
    const int t = FloorMod(kSemitoneOfFifth[FloorMod(root, 12)] + semitones, 12);
    int j = 0;
    // The loop ends because the table holds each value from 0 to 11 once and FloorMod keeps t in
    // that range, even for negative input.
    while (kSemitoneOfFifth[j] != t)
        ++j;
    return j <= 7 ? j : j - 12;
}

// Steps 1 and -1 lengthen or shorten by way of the dotted values, while 2 and -2 change the note
// value and keep the dots. A smaller number is a longer note. With apply false nothing changes,
// and the result only tells whether the step is possible.
bool CDurationItem::ChangeNoteValue(int step, bool apply)
{
    const int value = GetNoteValue();
    const int dots = GetDots();
    switch (step) {
    case 1:
        if (value < 0)
            return false;
        if (apply) {
            // The shortest value gets no dot on the way up. Other values go from plain to dotted
            // to the next longer plain one, as from quarter to dotted quarter to half.
            if (value == Shortest) {
                SetNoteValue(value - 1);
            } else if (dots > 0) {
                SetNoteValue(value - 1);
                SetDots(0);
            } else {
                SetDots(1);
            }
        }
        return true;
    case 2:
        if (value < 0)
            return false;
        if (apply)
            SetNoteValue(value - 1);
        return true;
    case -1:
        if (value >= Shortest && dots == 0)
            return false;
        if (value > Shortest)
            return false;
        if (apply) {
            if (dots > 0) {
                SetDots(0);
            } else {
                SetNoteValue(value + 1);
                // A plain quarter becomes a dotted eighth, but a step that arrives at Shortest
                // leaves out the dot.
                SetDots(value + 1 == Shortest ? 0 : 1);
            }
        }
        return true;
    case -2:
        // The last dot is worth the note value + dots, and this sum must not pass Shortest after
        // the step. One dot on the value just above Shortest is therefore refused.
        if (value + dots >= Shortest)
            return false;
        if (apply)
            SetNoteValue(value + 1);
        return true;
    default:
        return false;
    }
}

// The target must be a different item, since its graphics list is deleted before this item's list
// is cloned for it.
void CDurationItem::CopyDurationPartTo(CDurationItem& target) const
{
    CopyBaseTo(target);
    target.m_nStemEnd = m_nStemEnd;
    target.m_nLeftExtent = m_nLeftExtent;
    target.m_nRightExtent = m_nRightExtent;
    target.m_wBeamGroup = m_wBeamGroup;
    target.m_nNoteValue = m_nNoteValue;
    target.m_nXOffset = m_nXOffset;
    target.m_bFlags = m_bFlags;
    target.m_bBeamBits = m_bBeamBits;
    target.m_tuplet = m_tuplet;
    delete target.m_pGraphics;
    target.m_pGraphics = m_pGraphics ? m_pGraphics->CloneFor(&target) : nullptr;
}

namespace {

// One maker serves all items, and no breath mark can be added while it is null.
CDurationItem::BreathMarkMaker g_breathMarkMaker = nullptr;

}  // namespace

// Returns the maker that was set before, so a caller can put it back.
CDurationItem::BreathMarkMaker CDurationItem::SetBreathMarkMaker(BreathMarkMaker maker)
{
    const BreathMarkMaker previous = g_breathMarkMaker;
    g_breathMarkMaker = maker;
    return previous;
}

bool CDurationItem::CanAddBreathMark()
{
    return g_breathMarkMaker != nullptr;
}

bool CDurationItem::AddBreathMark()
{
    CGraphicObject* mark = g_breathMarkMaker ? g_breathMarkMaker(this) : nullptr;
    if (!mark)
        return false;
    AddGraphic(mark);
    return true;
}

// The item takes over the object, which its list will later delete.
void CDurationItem::AddGraphic(CGraphicObject* object, int index)
{
    object->SetOwner(this);
    if (!m_pGraphics)
        m_pGraphics = new CGraphicObjectList;
    m_pGraphics->InsertAt(index, object);
}

bool CDurationItem::RemoveGraphic(CGraphicObject* object)
{
    if (!m_pGraphics || !m_pGraphics->Remove(object))
        return false;
    // Serialize announces a list whenever the pointer is set, so an emptied list is dropped to
    // keep it out of the record.
    if (m_pGraphics->IsEmpty()) {
        delete m_pGraphics;
        m_pGraphics = nullptr;
    }
    return true;
}

int CDurationItem::FindGraphic(const CGraphicObject* object) const
{
    return m_pGraphics ? m_pGraphics->IndexOf(object) : -1;
}

CGraphicObject* CDurationItem::GetGraphicAt(int n) const
{
    return m_pGraphics ? m_pGraphics->GetAt(n) : nullptr;
}

// Without an object it starts at the first or last graphic, depending on the direction. An object
// that is not in this item's list gives null.
CGraphicObject* CDurationItem::GetAdjacentGraphic(const CGraphicObject* object, bool forward, int* count) const
{
    const int n = m_pGraphics ? m_pGraphics->GetCount() : 0;
    // Written before the early returns, so the caller gets the count even when the result is null.
    if (count)
        *count = n;
    if (n == 0)
        return nullptr;
    if (!object)
        return m_pGraphics->GetAt(forward ? 0 : n - 1);
    const int index = m_pGraphics->IndexOf(object);
    if (index < 0)
        return nullptr;
    return m_pGraphics->GetAt(forward ? index + 1 : index - 1);
}

// Replaces a group by its members, the first of them taking the group's place in the list. Returns
// false, with nothing changed, if the object is not in this item's list or is not a group.
bool CDurationItem::UngroupGraphic(CGraphicObject* group)
{
    const int index = FindGraphic(group);
    auto* const g = index >= 0 && group->IsGroup() ? dynamic_cast<CGroupObject*>(group) : nullptr;
    if (!g)
        return false;
    std::vector<CGraphicObject*> members = g->TakeMembers();
    // RemoveAt only takes the group out of the list, as the group itself is deleted below. The
    // list may be empty for a moment and must stay alive for AddGraphic, so emptiness is tested at
    // the end.
    m_pGraphics->RemoveAt(index);
    for (size_t i = 0; i < members.size(); ++i)
        AddGraphic(members[i], i == 0 ? index : -1);
    delete g;
    // A group without members leaves nothing in its place.
    if (m_pGraphics->IsEmpty()) {
        delete m_pGraphics;
        m_pGraphics = nullptr;
    }
    return true;
}

int CDurationItem::GetSymbolSpace() const
{
    const int s = GetStaffSpace();
    // Two thirds, rounded to the nearest unit: a staff space of 32 gives 21.
    return IsSmall() ? (2 * s + 1) / 3 : s;
}
