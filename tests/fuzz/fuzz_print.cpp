// Arbitrary bytes read as a score file of either format and, when they
// load, put on paper as the print commands put it: the first pages through
// the program's own PDF writer, and the first page once on a bitmap, as a
// screen view draws it. Every input must end in a printed score or the
// reader's error, never a crash, hang or leak; a print of a score that
// loaded must take every step.
#include "FuzzStart.h"
#include "ScratchFolder.h"
#include "tests/support/PrintedScore.h"

#include "document/Score.h"
#include "model/containers/ContainerEnvironment.h"
#include "platform/archive/Archive.h"
#include "platform/fonts/ApplicationFont.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

// Enough pages for every kind of page (the first, a later one), few enough
// that a score of thousands of pages does not pass for a hang.
constexpr int kPrintedPages = 3;

std::string PdfPath() { return ScratchFolder() + "/print.pdf"; }

void Print(Score& score)
{
    if (!testsupport::PrintThroughPdfWriter(score, PdfPath(), kPrintedPages))
        std::abort();
    testsupport::DrawFirstPageOnABitmap(score);
}

}  // namespace

// The font lookups of arbitrary font names leave fontconfig patterns in
// Qt's font caches, which are never freed at exit; that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzTarget(argc, argv);
    MakeScratchFolder("print");
    // As the program starts: the elements answer from their containers, and
    // the music font is there to draw with.
    InstallContainerEnvironment();
    if (LoadApplicationFont(MELVORA_FUZZ_MUSIC_FONT) < 0)
        std::abort();
    // The font database fills its caches on first use; do that here, so
    // they are not taken for leaks of the first input.
    Score warm;
    warm.OnNewDocument();
    Print(warm);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Score score;
    CArchive ar = CArchive::ForReading(std::span<const uint8_t>(data, size));
    try {
        score.Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    Print(score);
    return 0;
}
