// The score file: the top level and the body, in both directions.
#include "document/Score.h"
#include "document/ScoreFile.h"
#include "graphics/GraphicObjectList.h"
#include "graphics/PlainTextObject.h"

#include "model/app/AppState.h"
#include "model/codings/ArchiveField.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/Voice.h"
#include "model/elements/DurationItem.h"
#include "model/elements/PageAnchor.h"
#include "model/fonts/FontTable.h"
#include "platform/archive/Archive.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Flag byte of the body.
constexpr uint8_t FlagMoveForGraphics = 0x01;
constexpr uint8_t FlagCompression = 0x02;
constexpr uint8_t FlagNoMoveForLyrics = 0x04;
constexpr uint8_t FlagLandscape = 0x10;
// Tag of the channel record among the tagged records.
constexpr uint8_t TagChannels = 1;
// The least a system record takes in a stream: lead byte, correction,
// reset, margin, grouping or offset, tempo, colour, flags, staff count.
constexpr size_t MinSystemRecordBytes = 9;

// The file revision is the stream's only while its body is read.
struct RevisionScope {
    ArchiveContext& context;
    RevisionScope(ArchiveContext& c, int revision) : context(c) { context.fileRevision = revision; }
    ~RevisionScope() { context.fileRevision = ArchiveContext::CurrentRevision; }
};

// The owner of the systems of a file being read: the file's own template
// system, before the score takes it over.
class StagingOwner : public CSystemOwner {
public:
    explicit StagingOwner(CTemplateSystem& ts) : m_ts(ts) {}
    CTemplateSystem& GetTemplateSystem() override { return m_ts; }

private:
    CTemplateSystem& m_ts;
};

Score::StyleLoader& StyleHook()
{
    static Score::StyleLoader hook;
    return hook;
}
}  // namespace

// Everything of a score file's body, read aside until the whole file has
// been read.
class ScoreFileReader {
public:
    explicit ScoreFileReader(Score& score)
        : m_score(score),
          template_(std::make_unique<CTemplateSystem>(1)),
          owner(*template_),
          gallery(std::make_unique<CGraphicObjectList>()),
          barNumberFont(score.m_barNumberFont)
    {
        std::copy(std::begin(score.m_nBeamSlope), std::end(score.m_nBeamSlope), slopes);
    }

    void Read(CArchive& ar)
    {
        CArchiveField f;
        f(author).ReadString(ar);
        f(references).ReadString(ar);
        f(commentary).ReadString(ar);
        f(relativeSpacing).ReadCompact(ar);
        f(spacingStep).ReadCompact(ar);
        flags = ar.ReadByte();
        template_->Serialize(ar);
        const int revision = ar.Context().fileRevision;
        if (revision >= 2) {
            for (int32_t& s : slopes)
                s = ar.ReadByte();
            ReadTaggedRecords(ar);
        }
        gallery->Serialize(ar, nullptr);
        SerializeStringArray(ar, galleryNames);

        pageSystem = std::make_unique<CSystem>(&owner, CSystem::modeStaffWithoutClef);
        anchor = new CPageAnchor;
        CVoice* voice = pageSystem->GetStaff(0) ? pageSystem->GetStaff(0)->GetVoice(0) : nullptr;
        if (!voice) {
            delete anchor;
            ThrowFormatError("no page system");
        }
        voice->InsertElement(anchor, 0);
        anchor->Serialize(ar);

        for (uint8_t& b : barNumbering)
            b = ar.ReadByte();
        barNumberFont.Serialize(ar);
        f(firstPage).ReadCompact(ar);
        for (int32_t& m : margins)
            f(m).ReadCompact(ar);
        systems = m_score.ReadSystemRecords(ar, owner);
        if (revision == 0) {
            const int32_t beam = template_->GetRevision0BeamMode();
            const int64_t tempo = template_->GetRevision0Tempo();
            for (auto& s : systems) {
                if (beam >= 0)
                    s->SetBeamGrouping(beam);
                if (tempo >= 0)
                    s->SetTempo(int(tempo));
            }
        }
    }

    // The score takes over what was read, dropping what it held.
    void Commit()
    {
        Score& s = m_score;
        s.DeleteSystems();
        // A snapshot read while a step is undone or redone belongs to the
        // history and must not end it.
        if (s.GetUndoManager().CanRecord())
            s.ClearUndo();
        s.m_pTemplate = std::move(template_);
        s.m_strAuthor = std::move(author);
        s.m_strReferences = std::move(references);
        s.m_strCommentary = std::move(commentary);
        s.m_nRelativeSpacing = relativeSpacing;
        s.m_nSpacingStep = spacingStep;
        s.m_bMoveForGraphics = (flags & FlagMoveForGraphics) ? 1 : 0;
        s.m_bCompression = (flags & FlagCompression) ? 1 : 0;
        s.m_bMoveForLyrics = (flags & FlagNoMoveForLyrics) ? 0 : 1;
        s.SetLandscapeFlag((flags & FlagLandscape) != 0);
        std::copy(std::begin(slopes), std::end(slopes), s.m_nBeamSlope);
        s.m_pGallery = std::move(gallery);
        s.m_galleryNames = std::move(galleryNames);
        s.m_pPageSystem = std::move(pageSystem);
        s.m_pPageSystem->SetOwner(&s);
        s.m_bShowBarNumbers = barNumbering[0];
        s.m_nBarNumberFrame = barNumbering[1];
        s.m_nBarNumberX = barNumbering[2];
        s.m_nBarNumberY = barNumbering[3];
        s.m_barNumberFont = barNumberFont;
        s.m_nFirstPageNumber = firstPage;
        s.SetMargins(margins[0], margins[1], margins[2], margins[3]);
        // The table the systems are formatted with comes from this file.
        s.BuildSpacingTable();
        for (auto& system : systems)
            s.InsertSystemAt(s.GetSystemCount(), system.release());
        systems.clear();
    }

    int SystemCount() const { return int(systems.size()); }

private:
    void ReadTaggedRecords(CArchive& ar)
    {
        uint32_t length = 0;
        CArchiveField(length).ReadCompact(ar);
        if (length > ar.BytesLeft())
            ThrowFormatError("tagged records past the end");
        uint32_t consumed = 0;
        while (consumed < length) {
            const uint8_t tag = ar.ReadByte();
            consumed += 1;
            if (tag == TagChannels) {
                consumed += uint32_t(template_->ReadChannelRecord(ar));
            } else {
                const uint8_t n = ar.ReadByte();
                ar.Skip(n);
                consumed += 1u + n;
            }
            if (consumed > length)
                ThrowFormatError("tagged record crosses its block");
        }
    }

    Score& m_score;
    std::unique_ptr<CTemplateSystem> template_;
    StagingOwner owner;
    std::string author, references, commentary;
    int32_t relativeSpacing = 75;
    int32_t spacingStep = 16;
    uint8_t flags = 0;
    int32_t slopes[4];
    std::unique_ptr<CGraphicObjectList> gallery;
    std::vector<std::string> galleryNames;
    std::unique_ptr<CSystem> pageSystem;
    CPageAnchor* anchor = nullptr;  // owned by pageSystem
    uint8_t barNumbering[4] = {};
    CFontHandle barNumberFont;
    int32_t firstPage = 1;
    int32_t margins[4] = {};
    std::vector<std::unique_ptr<CSystem>> systems;
};

void Score::Serialize(CArchive& ar)
{
    CFontTable::ResetSaveIndexes(ar);
    if (ar.IsStoring()) {
        ar.Write(ScoreFileMagic, 4);
        ar.Write(ScoreFileVersionTag, 4);
        {
            ScoreProgressScope progress(IDS_SAVING_SCORE);
            RevisionScope revision(ar.Context(), ArchiveContext::CurrentRevision);
            WriteBody(ar);
        }
        ar.WriteDword(0);
        return;
    }

    uint8_t head[8];
    ar.Read(head, 4);
    if (GetScoreFileKind(std::span<const uint8_t>(head, 4), 4) == scoreFileVersion2) {
        const uint32_t magic = uint32_t(head[0]) | (uint32_t(head[1]) << 8) | (uint32_t(head[2]) << 16) |
                               (uint32_t(head[3]) << 24);
        ReadVersion2Score(ar, int(magic - Version2Magic));
        return;
    }
    if (std::memcmp(head, ScoreFileMagic, 4) != 0)
        ThrowFormatError("not a score file");
    ar.Read(head + 4, 4);
    const int fileRevision = RevisionOfVersionTag(head + 4);
    if (fileRevision < 0)
        ThrowFormatError("unknown version tag");
    {
        ScoreProgressScope progress(IDS_OPENING_SCORE);
        ScoreIoProgress& bar = GetScoreIoProgress();
        const int end = bar.end;
        bar.end = bar.position + (end - bar.position) * ScoreIoProgress::RecordsShare / 100;
        int count = 0;
        {
            RevisionScope revision(ar.Context(), fileRevision);
            ScoreFileReader reader(*this);
            reader.Read(ar);
            count = reader.SystemCount();
            reader.Commit();
        }
        // The trailer is read and ignored; a file without it loses nothing.
        ar.Skip(std::min<size_t>(4, ar.BytesLeft()));
        bar.end = end;
        AfterSystemsRead(0, count);
    }
    RenumberBars();
    ApplyStyleTag();
}

void Score::WriteBody(CArchive& ar)
{
    CArchiveField f;
    f(m_strAuthor).WriteString(ar);
    f(m_strReferences).WriteString(ar);
    f(m_strCommentary).WriteString(ar);
    f(m_nRelativeSpacing).WriteCompact(ar);
    f(m_nSpacingStep).WriteCompact(ar);
    uint8_t flags = 0;
    if (m_bMoveForGraphics)
        flags |= FlagMoveForGraphics;
    if (m_bCompression)
        flags |= FlagCompression;
    if (!m_bMoveForLyrics)
        flags |= FlagNoMoveForLyrics;
    if (IsLandscape())
        flags |= FlagLandscape;
    ar.WriteByte(flags);
    m_pTemplate->Serialize(ar);
    for (int32_t slope : m_nBeamSlope)
        ar.WriteByte(uint8_t(slope));
    if (m_pTemplate->HasExplicitChannels()) {
        uint32_t length = uint32_t(m_pTemplate->GetCount()) + 2;
        f(length).WriteCount(ar);
        m_pTemplate->WriteChannelRecord(ar);
    } else {
        ar.WriteByte(0);
    }
    m_pGallery->Serialize(ar, nullptr);
    SerializeStringArray(ar, m_galleryNames);
    GetPageAnchor()->Serialize(ar);
    ar.WriteByte(m_bShowBarNumbers);
    ar.WriteByte(m_nBarNumberFrame);
    ar.WriteByte(m_nBarNumberX);
    ar.WriteByte(m_nBarNumberY);
    m_barNumberFont.Serialize(ar);
    f(m_nFirstPageNumber).WriteCompact(ar);
    int32_t margins[4] = {GetLeftMargin(), GetTopMargin(), GetRightMargin(), GetBottomMargin()};
    for (int32_t& m : margins)
        f(m).WriteCompact(ar);
    WriteSystems(ar);
}

void Score::ReadBody(CArchive& ar)
{
    ScoreFileReader reader(*this);
    reader.Read(ar);
    const int count = reader.SystemCount();
    reader.Commit();
    AfterSystemsRead(0, count);
}

int Score::WriteSystems(CArchive& ar, int first, int last)
{
    if (last < 0 || last > GetSystemCount())
        last = GetSystemCount();
    first = std::clamp(first, 0, last);
    int32_t count = last - first;
    CArchiveField(count).WriteCompact(ar);
    ScoreIoProgress& progress = GetScoreIoProgress();
    for (int i = first; i < last; ++i) {
        m_systems[size_t(i)]->Serialize(ar);
        progress.Advance(last - i);
    }
    return last;
}

std::vector<std::unique_ptr<CSystem>> Score::ReadSystemRecords(CArchive& ar, CSystemOwner& owner)
{
    const uint32_t count = ReadBoundedCount(ar, MinSystemRecordBytes);
    std::vector<std::unique_ptr<CSystem>> systems;
    systems.reserve(count);
    ScoreIoProgress& progress = GetScoreIoProgress();
    for (uint32_t i = 0; i < count; ++i) {
        systems.push_back(std::make_unique<CSystem>(&owner, CSystem::modeEmpty));
        systems.back()->Serialize(ar);
        progress.Advance(int(count - i));
    }
    return systems;
}

int Score::ReadSystems(CArchive& ar, int index)
{
    auto systems = ReadSystemRecords(ar, *this);
    index = std::clamp(index, 0, GetSystemCount());
    const int count = int(systems.size());
    for (int i = 0; i < count; ++i)
        InsertSystemAt(index + i, systems[size_t(i)].release());
    AfterSystemsRead(index, count);
    return count;
}

namespace {

// A text measures itself as it is read, before its note stands in its
// staff: at the size of an object without owner. Measured again in place,
// it has the size it is drawn at, and the pages are laid out for that.
void MeasureTextsInPlace(const std::vector<CSystem*>& systems, int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < int(systems.size()); ++i)
        for (int s = 0; s < systems[size_t(i)]->GetStaffCount(); ++s) {
            const CStaff* staff = systems[size_t(i)]->GetStaff(s);
            for (int v = 0; v < staff->GetVoiceCount(); ++v)
                for (const CVoiceItem* element : staff->GetVoice(v)->GetElements()) {
                    const auto* item = dynamic_cast<const CDurationItem*>(element);
                    const CGraphicObjectList* objects = item ? item->GetGraphics() : nullptr;
                    for (int n = 0; objects && n < objects->GetCount(); ++n)
                        if (auto* text = dynamic_cast<CPlainTextObject*>(objects->GetAt(n)))
                            text->Measure();
                }
        }
}

}  // namespace

void Score::AfterSystemsRead(int first, int count)
{
    LayoutPages(true);
    if (ShowsBarNumbers())
        RenumberBars();
    m_pTemplate->MeasureNames();
    FormatSystems(first, first + count - 1);
    MeasureTextsInPlace(m_systems, first, first + count - 1);
    // The first pass placed the systems before their chords were laid
    // out: how high a later page's first system reaches is known only now.
    LayoutPages(false);
}

Score::StyleLoader Score::SetStyleLoader(StyleLoader loader)
{
    return std::exchange(StyleHook(), std::move(loader));
}

void Score::ApplyStyleTag()
{
    std::string lower = m_strCommentary;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; });
    const size_t start = lower.find("<style>");
    if (start == std::string::npos)
        return;
    const size_t nameStart = start + 7;
    const size_t end = lower.find("</style>", nameStart);
    if (end == std::string::npos || end <= nameStart)
        return;
    const std::string name = m_strCommentary.substr(nameStart, end - nameStart);
    if (StyleHook())
        StyleHook()(name);
    else
        GetAppState().LoadMusicStyle(name);
}
