// The shell's print commands with files that cannot be printed and targets
// that cannot be written: every message also on standard error, an end with
// a failure status, no output file, and no wait for an answer where no
// display could show a box. Tried in this process and on the program itself.
#include "RunningProgram.h"

#include "document/PageMetrics.h"
#include "document/Score.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageBox.h"
#include "shell/core/MainApp.h"
#include "shell/frame/ChildFrame.h"
#include "shell/startup/AppShell.h"
#include "shell/startup/PrintRun.h"
#include "shell/startup/ProgramFolders.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The bytes of a score file that opens but holds no systems, so no page.
std::string ScoreWithoutSystems()
{
    Score score;
    score.OnNewDocument();
    score.DeleteContents();
    CArchive ar = CArchive::ForWriting();
    score.Serialize(ar);
    const std::vector<uint8_t> bytes = ar.TakeData();
    return std::string(bytes.begin(), bytes.end());
}

// Files a print run cannot print, and the messages each one gives.
struct BadFile {
    enum Make { file, none, pipe };
    const char* kind;
    std::string bytes;
    Make make;
    std::vector<std::string> messages;
};

std::vector<BadFile> BadFiles()
{
    return {
        {"damaged", std::string("qnd3-v:a\x01\x02", 10), BadFile::file, {"Invalid file format!"}},
        {"empty", std::string(), BadFile::file, {"Invalid file format!"}},
        {"missing", std::string(), BadFile::none, {"File not found!", "Invalid file format!"}},
        {"foreign", std::string("%PDF-1.4 not a score"), BadFile::file, {"Invalid file format!"}},
        // A pipe is no score: refused at once, not waited on for a writer.
        {"pipe", std::string(), BadFile::pipe, {"Invalid file format!"}},
        {"without systems", ScoreWithoutSystems(), BadFile::file,
         {"The score could not be printed.\nThe score holds no systems to print."}},
    };
}

class PrintRun : public RunningProgram {
protected:
    PrintRun() : RunningProgram(StartAt::StartedByTheTest) {}
    void TearDown() override
    {
        RunningProgram::TearDown();
        SetPrintRunTestHooks({});
    }
    std::string Place(const BadFile& f)
    {
        const std::string path = (m_root / (std::string(f.kind) + ".qnd")).string();
        fs::remove(path);
        if (f.make == BadFile::file) {
            WriteFile(path, f.bytes);
        } else if (f.make == BadFile::pipe) {
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        return path;
    }
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : m_messages.Requests())
            texts.push_back(r.text);
        return texts;
    }
    // One print run from start to end: its exit status and what it wrote
    // on standard error.
    int Run(const std::vector<std::string>& args, std::string& errors)
    {
        testing::internal::CaptureStderr();
        m_app->InitInstance(args);
        const int status = m_app->ExitInstance();
        errors = testing::internal::GetCapturedStderr();
        return status;
    }
};

}  // namespace

TEST_F(PrintRun, WithADisplayTheBoxIsAnsweredAndTheRunEndsWithStatusOne)
{
    std::vector<int> ends;
    SetPrintRunTestHooks({[&](int status) { ends.push_back(status); }, true});
    const std::string pdf = (m_root / "out.pdf").string();
    for (const BadFile& f : BadFiles())
        for (const char* command : {"/pt", "/p"}) {
            SCOPED_TRACE(std::string(f.kind) + " " + command);
            m_messages.Clear();
            m_app = std::make_unique<CProgramApp>();
            std::vector<std::string> args = {command, Place(f)};
            if (std::string(command) == "/pt")
                args.insert(args.end(), {"PDF", "", pdf});
            std::string errors;
            EXPECT_EQ(Run(args, errors), 1);
            EXPECT_EQ(MessageTexts(), f.messages);
            for (const std::string& m : f.messages)
                EXPECT_NE(errors.find(m + "\n"), std::string::npos) << errors;
            EXPECT_FALSE(fs::exists(pdf));
        }
    EXPECT_TRUE(ends.empty());
    // Outside print runs the messages stay in their boxes.
    m_messages.Clear();
    m_app = std::make_unique<CProgramApp>();
    std::string errors;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(m_app->OpenDocumentFile(Place(BadFiles()[0])), nullptr);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid file format!"});
    EXPECT_EQ(errors.find("Invalid file format!"), std::string::npos);
}

TEST_F(PrintRun, WithoutADisplayTheFirstMessageEndsTheRun)
{
    std::vector<int> ends;
    SetPrintRunTestHooks({[&](int status) { ends.push_back(status); }, false});
    const BadFile missing = BadFiles()[2];
    std::string errors;
    Run({"/pt", Place(missing), "PDF", "", (m_root / "out.pdf").string()}, errors);
    // The test's end returns; the program's own ends the process there.
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends[0], CPrintRunReporter::UnansweredStatus);
    EXPECT_NE(errors.find("File not found!"), std::string::npos);
}

TEST_F(PrintRun, APdfThatCannotBeWrittenIsReportedAndKeepsTheFileThere)
{
    SetPrintRunTestHooks({nullptr, true});
    const std::string score = (m_root / "score.qnd").string();
    ASSERT_TRUE(WriteNewScoreFile(score));
    const fs::path locked = m_root / "locked";
    fs::create_directories(locked);
    WriteFile(locked / "out.pdf", "%PDF-1.4 an earlier print\n%%EOF\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    struct Case {
        const char* name;
        std::string target;
        std::string reason;
    };
    const Case cases[] = {
        {"missing folder", (m_root / "no" / "out.pdf").string(), "No such file or directory"},
        {"read-only folder", (locked / "out.pdf").string(), "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.Clear();
        m_app = std::make_unique<CProgramApp>();
        std::string errors;
        EXPECT_EQ(Run({"/pt", score, "PDF", "", c.target}, errors), 1);
        const std::string expected = "The score could not be printed.\nCannot create \"" + c.target + "\": " + c.reason;
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{expected});
        EXPECT_NE(errors.find(expected), std::string::npos) << errors;
    }
    EXPECT_EQ(ReadFile(locked / "out.pdf"), "%PDF-1.4 an earlier print\n%%EOF\n");
    EXPECT_FALSE(fs::exists(m_root / "no"));
    ::chmod(locked.c_str(), 0755);
}

// A print run only prints: it writes the PDF, registers nothing with the
// desktop, and gives the documents their default page source back at its end
// (the run puts a source of its own in place while it lasts).
TEST_F(PrintRun, APrintToPdfPrintsAndLeavesTheRestAsItWas)
{
    SetPrintRunTestHooks({nullptr, true});
    const std::string score = (m_root / "score.qnd").string();
    ASSERT_TRUE(WriteNewScoreFile(score));
    const fs::path pdf = m_root / "out.pdf";
    std::string errors;
    EXPECT_EQ(Run({"/pt", score, "PDF", "", pdf.string()}, errors), 0) << errors;
    EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
    EXPECT_FALSE(fs::exists(m_data / "applications" / "melvora.desktop"));
    EXPECT_EQ(&GetDefaultPrinterSource(), &GetSystemPrinterSource());
    // A source a caller installed stays in place through the run.
    const CFixedPrinterSource fixed(NoPrinterPage);
    const CPrinterPageSource* before = SetDefaultPrinterSource(&fixed);
    m_app = std::make_unique<CProgramApp>();
    EXPECT_EQ(Run({"/pt", score, "PDF", "", pdf.string()}, errors), 0) << errors;
    EXPECT_EQ(&GetDefaultPrinterSource(), &fixed);
    SetDefaultPrinterSource(before);
}

// The program itself, as a script starts it: on the offscreen platform, and
// with no display at all (the program then picks the offscreen platform).
TEST_F(PrintRun, TheProgramEndsAtOnceWhereNobodyCanAnswer)
{
    struct Case {
        std::string kind;
        std::string arguments;  // after the program's name
        std::string target;     // the file the run must not write
        std::string message;
    };
    const std::string pdf = (m_root / "out.pdf").string();
    std::vector<Case> cases;
    for (const BadFile& f : BadFiles()) {
        const std::string file = Place(f);
        cases.push_back({f.kind, "/pt '" + file + "' PDF '' '" + pdf + "'", pdf, f.messages[0]});
        cases.push_back({std::string(f.kind) + " on the default printer", "/p '" + file + "'", pdf, f.messages[0]});
    }
    const std::string score = (m_root / "score.qnd").string();
    ASSERT_TRUE(WriteNewScoreFile(score));
    const std::string unwritable = (m_root / "no" / "out.pdf").string();
    cases.push_back({"unwritable target", "/pt '" + score + "' PDF '' '" + unwritable + "'", unwritable,
                     "The score could not be printed."});
    for (const char* environment : {"QT_QPA_PLATFORM=offscreen", "-u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY"})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind + " with " + environment);
            // A run that waited for an answer would never end: a hang the
            // test runner reports (no deadline here, which a busy machine
            // could pass without any fault).
            const std::string command =
                std::string("env ") + environment + " '" MELVORA_PROGRAM "' " + c.arguments + " 2>&1 </dev/null";
            FILE* pipe = ::popen(command.c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            std::string output;
            char buffer[512];
            while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
                output.append(buffer, n);
            const int status = ::pclose(pipe);
            ASSERT_TRUE(WIFEXITED(status)) << output;
            EXPECT_EQ(WEXITSTATUS(status), 1) << output;
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
            EXPECT_FALSE(fs::exists(c.target));
        }
}

// A print run loads only what printing needs: not Qt Network (the remote
// socket's module), not Qt Help or Qt Sql (the help window's module), and
// no image readers for window icons it never shows.
TEST_F(PrintRun, TheProgramLoadsNeitherTheNetworkNorHelpNorImageReaders)
{
    const std::string score = (m_root / "score.qnd").string();
    ASSERT_TRUE(WriteNewScoreFile(score));
    const std::string pdf = (m_root / "out.pdf").string();
    const std::string command = "env QT_QPA_PLATFORM=offscreen LD_DEBUG=files '" MELVORA_PROGRAM
                                "' /pt '" + score + "' PDF '' '" + pdf + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
    // The loader's trace names every object it opens.
    ASSERT_NE(output.find("libQt6Core"), std::string::npos);
    for (const char* library :
         {"libQt6Network", "libmelvora_remote", "libQt6Help", "libQt6Sql", "libmelvora_help", "imageformats/"})
        EXPECT_EQ(output.find(library), std::string::npos) << library;
}
