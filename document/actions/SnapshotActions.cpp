#include "document/actions/SnapshotActions.h"

#include "document/Score.h"
#include "document/actions/SelectionRecord.h"
#include "graphics/GraphicObjectList.h"
#include "model/codings/ArchiveField.h"
#include "model/elements/PageAnchor.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"

#include <span>
#include <utility>

namespace {

template <class Write>
std::vector<uint8_t> WriteImage(Write&& write)
{
    CArchive ar = CArchive::ForWriting();
    write(ar);
    return ar.TakeData();
}

template <class Read>
bool ReadImage(const std::vector<uint8_t>& image, Read&& read)
{
    try {
        CArchive ar = CArchive::ForReading(std::span<const uint8_t>(image));
        read(ar);
        return true;
    } catch (const CException&) {
        return false;
    }
}

void WriteDocument(Score& score, CArchive& ar) { score.Serialize(ar); }

// Empties the document before an image is read into it: the systems, and
// with them the gallery, its names and the page graphics, so that nothing
// of the old state stays behind to be overwritten or pointed at.
void EmptyDocument(Score& score)
{
    score.DeleteContents();
    score.GetGallery().DeleteAll();
    score.m_galleryNames.clear();
    if (CPageAnchor* anchor = score.GetPageAnchor())
        if (CGraphicObjectList* graphics = anchor->GetGraphics())
            graphics->DeleteAll();
}

void SerializeGallery(Score& score, CArchive& ar)
{
    score.GetGallery().Serialize(ar, nullptr);
    SerializeStringArray(ar, score.m_galleryNames);
}

}  // namespace

// The whole document.

CDocumentSnapshotAction::CDocumentSnapshotAction(Score& score)
    : m_score(score), m_image(WriteImage([&](CArchive& ar) { WriteDocument(score, ar); }))
{
}

bool CDocumentSnapshotAction::Redo(ScoreAddress&, bool last)
{
    std::vector<uint8_t> current = WriteImage([&](CArchive& ar) { WriteDocument(m_score, ar); });
    EmptyDocument(m_score);
    bool read = ReadImage(m_image, [&](CArchive& ar) { m_score.Serialize(ar); });
    if (read) {
        m_image = std::move(current);
    } else {
        // Our own image always reads; should it not, the document goes back
        // to what it was and the image stays for another try.
        EmptyDocument(m_score);
        ReadImage(current, [&](CArchive& ar) { m_score.Serialize(ar); });
    }
    m_score.SetModifiedFlag(true);
    if (last) {
        m_score.RenumberBars();
        m_score.LayoutPages(false);
        RepaintAllViews(m_score);
    }
    return read;
}

bool CDocumentSnapshotAction::ChangesNothing() const
{
    return WriteImage([&](CArchive& ar) { WriteDocument(m_score, ar); }) == m_image;
}

// The template system.

namespace {

// The stave templates' MIDI channels are stored after the template system
// in a score file, not in it: the image carries them too.
void WriteTemplateImage(CTemplateSystem& t, CArchive& ar)
{
    t.Serialize(ar);
    t.WriteChannelRecord(ar);
}

void ReadTemplateImage(CTemplateSystem& t, CArchive& ar)
{
    t.Serialize(ar);
    ar.ReadByte();  // the channel record's tag
    t.ReadChannelRecord(ar);
}

}  // namespace

CTemplateSystemSnapshotAction::CTemplateSystemSnapshotAction(Score& score)
    : m_score(score), m_image(WriteImage([&](CArchive& ar) { WriteTemplateImage(score.GetTemplate(), ar); }))
{
}

bool CTemplateSystemSnapshotAction::Redo(ScoreAddress&, bool)
{
    std::vector<uint8_t> current = WriteImage([&](CArchive& ar) { WriteTemplateImage(m_score.GetTemplate(), ar); });
    // The template reads into locals first: a failed read changes nothing.
    const bool read = ReadImage(m_image, [&](CArchive& ar) { ReadTemplateImage(m_score.GetTemplate(), ar); });
    if (read)
        m_image = std::move(current);
    m_score.GetTemplate().MeasureNames();
    // The staves are spaced and drawn from their templates: every system is
    // laid out again for the template now in, as the change itself did.
    m_score.LayoutPages(true);
    m_score.FormatSystems(0, m_score.GetSystemCount() - 1);
    RepaintAllViews(m_score);
    return read;
}

bool CTemplateSystemSnapshotAction::ChangesNothing() const
{
    return WriteImage([&](CArchive& ar) { WriteTemplateImage(m_score.GetTemplate(), ar); }) == m_image;
}

// The gallery.

CGallerySnapshotAction::CGallerySnapshotAction(Score& score)
    : m_score(score), m_image(WriteImage([&](CArchive& ar) { SerializeGallery(score, ar); }))
{
}

bool CGallerySnapshotAction::Redo(ScoreAddress&, bool)
{
    std::vector<uint8_t> current = WriteImage([&](CArchive& ar) { SerializeGallery(m_score, ar); });
    std::vector<std::string> names = m_score.m_galleryNames;
    const bool read = ReadImage(m_image, [&](CArchive& ar) { SerializeGallery(m_score, ar); });
    if (read)
        m_image = std::move(current);
    else
        m_score.m_galleryNames = std::move(names);
    return read;
}

bool CGallerySnapshotAction::ChangesNothing() const
{
    return WriteImage([&](CArchive& ar) { SerializeGallery(m_score, ar); }) == m_image;
}
