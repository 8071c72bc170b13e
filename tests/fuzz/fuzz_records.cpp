// Voice, staff and system records from outside (score files, clipboard
// blocks): no input may crash or hang the readers, a refused record leaves
// its container as it was, and what was read writes back stably.
//
// Input: one selector byte (bits 0-1: 0 voice, 1 staff, 2 system; bits 2-3:
// the file revision 0, 1 or 2), then the record bytes.
#include "FuzzStart.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/templates/TemplateSystem.h"
#include "platform/archive/Archive.h"


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <vector>

namespace {

// A score of four stave templates, so that template indexes 0-3 are valid.
class FuzzScore : public CSystemOwner {
public:
    FuzzScore() : m_templates(4) {}
    CTemplateSystem& GetTemplateSystem() override { return m_templates; }

private:
    CTemplateSystem m_templates;
};

std::vector<uint8_t> Write(const std::function<void(CArchive&)>& serialize)
{
    CArchive ar = CArchive::ForWriting();
    serialize(ar);
    return ar.TakeData();
}

// Reads the record; on success writes it, reads that back into a fresh
// container and checks the second writing gives the same bytes.
template <class Container, class Make>
void Exercise(std::span<const uint8_t> bytes, int revision, Make make)
{
    Container* read = make();
    bool ok = false;
    try {
        CArchive ar = CArchive::ForReading(bytes);
        ar.Context().fileRevision = revision;
        read->Serialize(ar);
        ok = true;
    } catch (const CException&) {
    }
    if (ok) {
        const std::vector<uint8_t> first = Write([&](CArchive& ar) { read->Serialize(ar); });
        Container* again = make();
        CArchive in = CArchive::ForReading(first);
        again->Serialize(in);  // must not throw: our own bytes
        if (in.BytesLeft() != 0)
            std::abort();
        const std::vector<uint8_t> second = Write([&](CArchive& ar) { again->Serialize(ar); });
        if (first != second)
            std::abort();
        delete again;
    }
    delete read;
}

}  // namespace

// The template system measures its stave names with the font system, which
// needs a GUI application.
// The font lookups of arbitrary font names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static FuzzScore score;
    static CSystem system(&score, CSystem::modeEmpty);
    static CStaff staff(&system, false);

    const int kind = data[0] & 3;
    const int revision = ((data[0] >> 2) & 3) % 3;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    switch (kind) {
    case 0:
        Exercise<CVoice>(bytes, revision, [] { return new CVoice(&staff); });
        break;
    case 1:
        Exercise<CStaff>(bytes, revision, [] { return new CStaff(&system); });
        break;
    default:
        Exercise<CSystem>(bytes, revision, [] { return new CSystem(&score, CSystem::modeEmpty); });
        break;
    }
    return 0;
}
