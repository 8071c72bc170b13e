// A print to PDF, as a script starts it, for every MIDI file of the corpus
// imported with Midlane: the file the program writes without a printer
// object is a valid PDF (qpdf's check), has the pages, page sizes and text
// of the file Qt's PDF printer writes, and its pages render to the same
// picture at 50 dpi within antialiasing.
#include "ExternalTools.h"
#include "SettingsEnvironment.h"

#include "midiconv/midlane.h"
#include "tests/support/Corpus.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;
using externaltools::RunTool;

namespace {

struct Gray {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// A binary PGM as pdftoppm writes it (P5, maximum 255, no comments).
bool ReadPgm(const fs::path& path, Gray& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> image.width >> image.height >> maximum) || magic != "P5" || maximum != 255)
        return false;
    in.get();
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    return bool(in.read(reinterpret_cast<char*>(image.pixels.data()), std::streamsize(image.pixels.size())));
}

std::vector<fs::path> Pages(const fs::path& folder)
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pgm")
            pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

class PrintPdf : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        m_library = dlopen(MELVORA_PROGRAM_DIR "/libmidlane.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_import = reinterpret_cast<MidlaneConvertMIDToQNDFn>(dlsym(m_library, "ConvertMIDToQND"));
        ASSERT_NE(m_import, nullptr);
    }
    void TearDown() override
    {
        if (m_library)
            dlclose(m_library);
        SettingsEnvironment::TearDown();
    }

    // One print run of the program; its exit status and output.
    int Print(const fs::path& score, const fs::path& pdf, bool throughPrinter, std::string& output)
    {
        const std::string command = std::string("env QT_QPA_PLATFORM=offscreen ") +
                                    (throughPrinter ? "MELVORA_PDF_THROUGH_PRINTER=1 " : "") +
                                    "'" MELVORA_PROGRAM "' /pt '" + score.string() + "' PDF '' '" +
                                    pdf.string() + "'";
        return RunTool(command, output);
    }

    void* m_library = nullptr;
    MidlaneConvertMIDToQNDFn m_import = nullptr;
};

}  // namespace

TEST_F(PrintPdf, EveryCorpusFilePrintsToTheSamePagesAsQtsPdfPrinter)
{
    const fs::path corpus = testsupport::CorpusMidiDir();
    SKIP_WITHOUT_CORPUS(corpus);
    for (const char* tool : {"qpdf", "pdftoppm", "pdfinfo", "pdftotext"})
        ASSERT_TRUE(externaltools::Has(tool)) << tool << " is missing: scripts/install-deps.sh installs it";
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(corpus))
        if (entry.path().extension() == ".mid")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    ASSERT_FALSE(sources.empty());

    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.filename().string());
        const fs::path folder = m_root / source.stem();
        fs::create_directories(folder / "direct");
        fs::create_directories(folder / "printer");
        const fs::path score = folder / "score.qnd";
        // Null options: the program's default import settings.
        ASSERT_EQ(m_import(source.c_str(), nullptr, nullptr, nullptr, 0, score.c_str(), nullptr, nullptr, nullptr,
                           nullptr, nullptr, 0),
                  MIDLANE_SUCCESS);
        const fs::path direct = folder / "direct.pdf";
        const fs::path printer = folder / "printer.pdf";
        std::string output;
        ASSERT_EQ(Print(score, direct, false, output), 0) << output;
        ASSERT_EQ(Print(score, printer, true, output), 0) << output;

        EXPECT_EQ(RunTool("qpdf --check '" + direct.string() + "'", output), 0) << output;
        // Every page's size, and the text a reader finds.
        std::string directInfo, printerInfo;
        RunTool("pdfinfo -f 1 -l 100000 '" + direct.string() + "' | grep '^Page'", directInfo);
        RunTool("pdfinfo -f 1 -l 100000 '" + printer.string() + "' | grep '^Page'", printerInfo);
        EXPECT_NE(directInfo.find("Pages:"), std::string::npos) << directInfo;
        EXPECT_EQ(directInfo, printerInfo);
        std::string directText, printerText;
        RunTool("pdftotext '" + direct.string() + "' -", directText);
        RunTool("pdftotext '" + printer.string() + "' -", printerText);
        EXPECT_EQ(directText, printerText);

        ASSERT_EQ(RunTool("pdftoppm -r 50 -gray '" + direct.string() + "' '" + (folder / "direct" / "p").string() + "'",
                          output),
                  0)
            << output;
        ASSERT_EQ(RunTool("pdftoppm -r 50 -gray '" + printer.string() + "' '" +
                              (folder / "printer" / "p").string() + "'",
                          output),
                  0)
            << output;
        const std::vector<fs::path> directPages = Pages(folder / "direct");
        const std::vector<fs::path> printerPages = Pages(folder / "printer");
        ASSERT_EQ(directPages.size(), printerPages.size());
        ASSERT_FALSE(directPages.empty());
        for (size_t p = 0; p < directPages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            Gray a, b;
            ASSERT_TRUE(ReadPgm(directPages[p], a));
            ASSERT_TRUE(ReadPgm(printerPages[p], b));
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            // Antialiasing may move an edge pixel's grey; a changed stroke
            // or glyph changes many pixels by much more.
            size_t differing = 0;
            size_t inked = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i) {
                differing += std::abs(int(a.pixels[i]) - int(b.pixels[i])) > 64;
                inked += b.pixels[i] < 128;
            }
            EXPECT_GT(inked, 0u);
            EXPECT_LE(differing, a.pixels.size() / 5000) << differing << " of " << a.pixels.size();
        }
        fs::remove_all(folder);
    }
}
