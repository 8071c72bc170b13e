#pragma once
// Shared pieces of the element tests: writing and reading single element
// records through memory archives, and an environment double standing for
// the voice and staff around the elements.
#include "model/codes/StaffLineSet.h"
#include "model/elements/ItemEnvironment.h"
#include "model/elements/VoiceItem.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace elementtest {

using Bytes = std::vector<uint8_t>;

// The record of one element as a stream of the given revision writes it.
inline Bytes WriteRecord(CVoiceItem& item, int revision = ArchiveContext::CurrentRevision)
{
    CArchive ar = CArchive::ForWriting();
    ar.Context().fileRevision = revision;
    item.Serialize(ar);
    return ar.TakeData();
}

// Reads one element of a type from bytes, as the voice reader does; the
// archive is handed back so a test can look at what is left.
inline std::unique_ptr<CVoiceItem> ReadRecord(CArchive& ar, int type)
{
    std::unique_ptr<CVoiceItem> item(CreateVoiceItem(type));
    if (item)
        item->Serialize(ar);
    return item;
}

template <class T>
std::unique_ptr<T> ReadAs(const Bytes& bytes, int type, int revision = ArchiveContext::CurrentRevision)
{
    CArchive ar = CArchive::ForReading(bytes);
    ar.Context().fileRevision = revision;
    std::unique_ptr<CVoiceItem> item = ReadRecord(ar, type);
    EXPECT_EQ(ar.BytesLeft(), 0u) << "the record was not read to its end";
    EXPECT_TRUE(ar.Context().elementExtension.empty()) << "an extension block outlived its record";
    return std::unique_ptr<T>(dynamic_cast<T*>(item.release()));
}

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

// The voice and staff around the element under test.
class EnvironmentDouble : public CItemEnvironment {
public:
    int space = 200;
    CPoint origin{0, 1000};
    int stemMode = 0;
    int voiceIndex = 0;
    bool moveForGraphics = true;
    CStaffLineSet lines;
    std::vector<CVoiceItem*> items;  // the voice's elements, not owned

    int GetStaffSpace(const CVoice*) const override { return space; }
    CPoint GetStaffOrigin(const CVoice*) const override { return origin; }
    int GetVoiceIndex(const CVoice*) const override { return voiceIndex; }
    int GetStemMode(const CVoice*) const override { return stemMode; }
    const CStaffLineSet& GetLineSet(const CVoice*) const override { return lines; }
    bool MoveNotesForGraphics(const CVoice*) const override { return moveForGraphics; }
    int GetItemCount(const CVoice*) const override { return int(items.size()); }
    CVoiceItem* GetItemAt(const CVoice*, int index) const override
    {
        return index >= 0 && index < int(items.size()) ? items[size_t(index)] : nullptr;
    }
};

// Installs an environment double and the start-up drawing state for the
// test's lifetime.
class ElementEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetItemEnvironment(&m_env);
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(false);
    }
    void TearDown() override
    {
        SetItemEnvironment(nullptr);
        SetItemDrawPasses(false, true, true);
        SetItemColorDisplay(false);
        SetItemCurrentVoice(false);
    }

    EnvironmentDouble m_env;
};

}  // namespace elementtest
