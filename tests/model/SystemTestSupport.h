#pragma once
// Shared helpers of the voice, staff and system tests: a score double that
// owns a template system, builders for voices of plain elements, a stand-in
// for the timing pass (start times from a voice cursor) and hex dumps.
#include "model/containers/ContainerEnvironment.h"
#include "model/containers/Staff.h"
#include "model/containers/System.h"
#include "model/containers/SystemOwner.h"
#include "model/containers/Voice.h"
#include "model/containers/VoiceCursor.h"
#include "model/elements/Chord.h"
#include "model/elements/Rest.h"
#include "model/signs/BarMarker.h"
#include "model/signs/Barline.h"
#include "model/signs/Clef.h"
#include "model/signs/KeySig.h"
#include "model/signs/TimeSig.h"
#include "model/templates/TemplateSystem.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace containertest {

using Bytes = std::vector<uint8_t>;

inline std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The score around the systems: its template system and page origin.
class ScoreDouble : public CSystemOwner {
public:
    explicit ScoreDouble(int templates = 1) : templateSystem(templates) {}
    CTemplateSystem& GetTemplateSystem() override { return templateSystem; }
    CPoint GetPagePosition(int) const override { return pagePosition; }
    bool IsFirstSystem(const CSystem* system) const override { return system == firstSystem; }

    CTemplateSystem templateSystem;
    CPoint pagePosition{0, 0};
    const CSystem* firstSystem = nullptr;
};

// Writes a record through a fresh stream of the given revision.
inline Bytes Write(const std::function<void(CArchive&)>& serialize, int revision = ArchiveContext::CurrentRevision)
{
    CArchive ar = CArchive::ForWriting();
    ar.Context().fileRevision = revision;
    serialize(ar);
    return ar.TakeData();
}

// Reads a record; answers the bytes left over.
inline size_t Read(const Bytes& bytes, const std::function<void(CArchive&)>& serialize,
                   int revision = ArchiveContext::CurrentRevision)
{
    CArchive ar = CArchive::ForReading(bytes);
    ar.Context().fileRevision = revision;
    serialize(ar);
    return ar.BytesLeft();
}

// The cause of the archive error reading raises, or -1 when it succeeds.
inline int ReadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& serialize,
                       int revision = ArchiveContext::CurrentRevision)
{
    try {
        Read(bytes, serialize, revision);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    return -1;
}

inline CChord* Quarter(int step = 0)
{
    return new CChord(CDurationItem::Quarter, 0, step, 0);
}

inline CChord* Note(int value, int dots = 0)
{
    return new CChord(value, dots, 0, 0);
}

// Start times and the end time as the timing pass stores them.
inline void Time(CVoice& voice)
{
    CVoiceCursor cursor;
    cursor.Attach(&voice, 0);
    for (; !cursor.IsAtEnd(); cursor.Next())
        cursor.GetElement()->SetStart(cursor.GetTime());
    voice.SetEndTime(cursor.GetTime());
}

// x positions 0, step, 2 step, ... as a spacing pass might leave them.
inline void Space(CVoice& voice, int first, int step)
{
    for (int i = 0; i < voice.GetCount(); ++i)
        voice.GetAt(i)->SetX(first + i * step);
}

// The element types of a voice, e.g. "2 3 1 1".
inline std::string Types(const CVoice& voice)
{
    std::string s;
    for (const CVoiceItem* element : voice.GetElements()) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(element->GetType());
    }
    return s;
}

// Installs the container environment and the start-up drawing state.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallContainerEnvironment();
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(false);
    }
    void TearDown() override
    {
        SetItemEnvironment(nullptr);
        SetSignEnvironment(nullptr);
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(false);
    }
};

}  // namespace containertest
