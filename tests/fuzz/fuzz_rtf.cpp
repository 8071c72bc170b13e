// Arbitrary bytes read as RTF, written, read and written again, laid out and
// drawn into a recording.
//
// Every input must read (no crash, hang or unbounded growth); what the
// writer makes of it must be a fixed point: its own output reads back to a
// document that writes the same bytes. The first byte chooses the layout
// width; the layout must keep inside its page.
#include "FuzzStart.h"
#include "platform/dc/metafile/MetafileDC.h"
#include "platform/richedit/RichEditCtrl.h"
#include "platform/richedit/RichTextLayoutCache.h"


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The font lookups of arbitrary face names leave fontconfig patterns in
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
    const int width = 1 + data[0] * 40;
    const std::string_view rtf(reinterpret_cast<const char*>(data + 1), size - 1);

    CRichEditCtrl ctrl;
    ctrl.StreamInRtf(rtf);
    // The document never holds more characters than the input has bytes.
    if (ctrl.GetTextLength() > int(rtf.size()) + 1)
        std::abort();
    const std::string first = ctrl.StreamOutRtf();
    CRichEditCtrl again;
    again.StreamInRtf(first);
    if (again.StreamOutRtf() != first)
        std::abort();

    const CRichTextLayout layout = ctrl.Layout(width);
    for (const CRichTextLine& line : layout.Lines())
        if (line.top >= kRichPageHeight + 1 || line.bottom < line.top)
            std::abort();
    const int measured = layout.MeasuredHeight();
    if (measured < kRichHeightMargin || measured > kRichPageHeight + kRichHeightMargin)
        std::abort();
    CMetafileDC recorder(QRect(0, 0, 200, 200));
    layout.Draw(recorder, CRect(0, 0, 150, 150), measured);

    // The cache gives the same layout as the control.
    static CRichTextLayoutCache cache(4);
    if (cache.MeasureHeight(rtf, width) != measured)
        std::abort();
    return 0;
}
