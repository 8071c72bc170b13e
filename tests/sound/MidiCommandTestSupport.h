// What the MIDI command tests share: a private settings world and temporary
// folder, the real Midlane from the build's program folder, a file dialog
// that answers from a queue, a way to act on the modal dialog the command
// opens, and a small reader of the MIDI files the export writes.
#pragma once

#include "document/Score.h"
#include "platform/archive/Archive.h"
#include "shell/core/MainApp.h"
#include "sound/convert/MidiFileDialog.h"
#include "sound/convert/MidiProgressSink.h"
#include "sound/convert/MidlaneLibrary.h"
#include "tests/shell/SettingsEnvironment.h"
#include "tests/support/Corpus.h"
#include "tests/support/RealModalRuns.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace midicmdtest {

namespace fs = std::filesystem;

inline std::string MidlanePath()
{
    return std::string(MELVORA_PROGRAM_DIR) + "/libmidlane.so";
}

inline std::string CorpusFile(const std::string& name) { return testsupport::CorpusMidiFile(name); }

class MidiCommandTest : public SettingsEnvironment {
protected:
    void SetUp() override
    {
        SettingsEnvironment::SetUp();
        m_tmp = m_root / "tmp";
        m_out = m_root / "out";
        fs::create_directories(m_tmp);
        fs::create_directories(m_out);
        if (const char* t = std::getenv("TMPDIR"))
            m_savedTmp = t;
        setenv("TMPDIR", m_tmp.c_str(), 1);
        m_previousLibrary = CMidlaneLibrary::SetLibraryPathOverride(MidlanePath());
        m_previousDialog = SetMidiFileDialogHook([this](const CMidiFileRequest& r) -> std::optional<std::string> {
            m_fileRequests.push_back(r);
            if (m_fileAnswers.empty())
                return std::nullopt;
            std::optional<std::string> a = m_fileAnswers.front();
            m_fileAnswers.pop_front();
            return a;
        });
        m_previousObserver = CMidiProgressSink::SetObserver([this](int position, int range) {
            m_positions.push_back(position);
            m_range = range;
        });
        m_guard = std::make_unique<QObject>();
    }

    void TearDown() override
    {
        // Pending dialog actions never reach another test.
        m_guard.reset();
        // Every way out of a command gives the cursor back.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        CMidiProgressSink::SetObserver(m_previousObserver);
        SetMidiFileDialogHook(m_previousDialog);
        CMidlaneLibrary::SetLibraryPathOverride(m_previousLibrary);
        if (m_savedTmp)
            setenv("TMPDIR", m_savedTmp->c_str(), 1);
        else
            unsetenv("TMPDIR");
        SettingsEnvironment::TearDown();
    }

    // The commands' sheets run their real modal loops, driven by WhenModal.
    testsupport::RealModalRuns m_realModalRuns;

    // Runs fn on the modal window once the command's modal loop runs.
    void WhenModal(std::function<void(QWidget*)> fn)
    {
        QTimer::singleShot(0, m_guard.get(), [fn = std::move(fn)] { fn(QApplication::activeModalWidget()); });
    }

    // Files left in the temporary folder.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_tmp))
            names.push_back(e.path().filename().string());
        return names;
    }

    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : m_messages.Requests())
            texts.push_back(r.text);
        return texts;
    }

    CMainApp m_app;
    fs::path m_tmp, m_out;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::vector<CMidiFileRequest> m_fileRequests;
    std::vector<int> m_positions;
    int m_range = 0;

private:
    std::optional<std::string> m_savedTmp;
    std::string m_previousLibrary;
    MidiFileDialogHook m_previousDialog;
    CMidiProgressSink::Observer m_previousObserver;
    std::unique_ptr<QObject> m_guard;
};

// Loads score file bytes into a document; false when the program's reader
// refuses them.
inline bool LoadScoreBytes(Score& score, const std::vector<uint8_t>& bytes)
{
    try {
        CArchive ar = CArchive::ForReading(bytes);
        score.Serialize(ar);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A small reader of the MIDI files the export writes: the header, and per
// track chunk its note-ons (with running status), bounds-checked.
struct SmfSummary {
    bool ok = false;
    int format = -1;
    int division = 0;
    std::vector<int> noteOns;  // per track
    std::vector<std::vector<std::pair<uint64_t, int>>> notes;  // per track: (tick, key) of each note-on
};

inline SmfSummary ReadSmf(const std::vector<uint8_t>& b)
{
    SmfSummary s;
    auto be16 = [&](size_t at) { return (b[at] << 8) | b[at + 1]; };
    auto be32 = [&](size_t at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || be32(4) != 6)
        return s;
    s.format = be16(8);
    const int tracks = be16(10);
    s.division = be16(12);
    size_t at = 14;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > b.size() || std::string(b.begin() + long(at), b.begin() + long(at) + 4) != "MTrk")
            return s;
        const size_t end = at + 8 + be32(at + 4);
        if (end > b.size())
            return s;
        size_t p = at + 8;
        uint64_t tick = 0;
        uint8_t status = 0;
        int count = 0;
        std::vector<std::pair<uint64_t, int>> notes;
        bool ended = false;
        while (p < end && !ended) {
            uint32_t delta = 0;
            for (int i = 0; i < 4 && p < end; ++i) {
                const uint8_t c = b[p++];
                delta = (delta << 7) | (c & 0x7F);
                if (!(c & 0x80))
                    break;
            }
            tick += delta;
            if (p >= end)
                return s;
            uint8_t c = b[p];
            if (c & 0x80) {
                status = c;
                ++p;
            }
            if (status == 0xFF) {
                if (p + 2 > end)
                    return s;
                const uint8_t type = b[p++];
                uint32_t len = 0;
                for (int i = 0; i < 4 && p < end; ++i) {
                    const uint8_t l = b[p++];
                    len = (len << 7) | (l & 0x7F);
                    if (!(l & 0x80))
                        break;
                }
                if (p + len > end)
                    return s;
                p += len;
                ended = type == 0x2F;
            } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
                p += 1;
            } else if (status >= 0x80 && status < 0xF0) {
                if (p + 2 > end)
                    return s;
                if ((status & 0xF0) == 0x90 && b[p + 1] > 0) {
                    ++count;
                    notes.emplace_back(tick, b[p]);
                }
                p += 2;
            } else {
                return s;
            }
        }
        if (!ended)
            return s;
        s.noteOns.push_back(count);
        s.notes.push_back(std::move(notes));
        at = end;
    }
    s.ok = at == b.size();
    return s;
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace midicmdtest
