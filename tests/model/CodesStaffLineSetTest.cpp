/*
 * Checks a set of staff line styles over the positions -5 to 5: its two stock patterns and its
 * serialized record. Write turns a set into bytes and Custom builds a set that matches neither
 * pattern, so the record tests reach both the one-byte form and the form with eleven style bytes.
 * Writing and reading go through the same Serialize call, and the archive decides the direction.
 */
#include "model/codes/StaffLineSet.h"

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Write(CStaffLineSet set)
{
    CArchive ar = CArchive::ForWriting();
    set.Serialize(ar);
    return ar.TakeData();
}

// Two lines are added to the default five, so the styles from -5 up to 5 are 2 0 0 1 1 1 1 1 0 1
// 0.
CStaffLineSet Custom()
{
    CStaffLineSet set;
    set.SetLine(-5, CStaffLineSet::dotted);
    set.SetLine(4, CStaffLineSet::solid);
    return set;
}

TEST(StaffLineSetTest, PatternsAndPositions)
{
    CStaffLineSet set;
    EXPECT_TRUE(set.IsFiveLines());
    // The loop goes one position past each end, where a style of 0 is expected.
    for (int p = -6; p <= 6; ++p)
        EXPECT_EQ(set.GetLine(p), (p >= -2 && p <= 2) ? 1 : 0) << p;

    set.SetDefault(true);
    EXPECT_TRUE(set.IsMiddleLineOnly());
    EXPECT_FALSE(set.IsFiveLines());
    for (int p = -5; p <= 5; ++p)
        EXPECT_EQ(set.GetLine(p), p == 0 ? 1 : 0) << p;

    set.SetLine(6, CStaffLineSet::solid);   // outside: ignored
    set.SetLine(-6, CStaffLineSet::solid);
    EXPECT_TRUE(set.IsMiddleLineOnly());
    set.SetLine(0, CStaffLineSet::dotted);  // a dotted middle line is not the pattern
    EXPECT_FALSE(set.IsMiddleLineOnly());

    set.SetDefault(false);
    EXPECT_TRUE(set.IsFiveLines());
}

TEST(StaffLineSetTest, RecordBytes)
{
    CStaffLineSet middle;
    middle.SetMiddleLine();
    EXPECT_EQ(Write(middle), (std::vector<uint8_t>{1}));
    EXPECT_EQ(Write(CStaffLineSet()), (std::vector<uint8_t>{2}));
    EXPECT_EQ(Write(Custom()), (std::vector<uint8_t>{0, 2, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0}));
}

TEST(StaffLineSetTest, ReadsEveryFormOfTheRecord)
{
    struct Case {
        std::vector<uint8_t> bytes;
        CStaffLineSet expected;
    };
    CStaffLineSet middle;
    middle.SetMiddleLine();
    CStaffLineSet all;
    for (int p = -5; p <= 5; ++p)
        all.SetLine(p, CStaffLineSet::dotted);
    const Case cases[] = {
        {{1}, middle},
        {{2}, CStaffLineSet()},
        {{0, 2, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0}, Custom()},
        // Any byte but 1 and 2 is followed by the eleven styles.
        {{5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, all},
        {{0xFF, 2, 0, 0, 1, 1, 1, 1, 1, 0, 1, 0}, Custom()},
    };
    for (const Case& c : cases) {
        CArchive ar = CArchive::ForReading(c.bytes);
        CStaffLineSet set;
        // Starting from another pattern shows that reading replaces the old styles.
        set.SetMiddleLine();
        set.Serialize(ar);
        EXPECT_EQ(set, c.expected) << "first byte " << int(c.bytes[0]);
        EXPECT_EQ(ar.BytesLeft(), 0u) << "first byte " << int(c.bytes[0]);
    }
}

TEST(StaffLineSetTest, ShortRecordFailsAndKeepsTheSet)
{
    // The leading 0 announces eleven styles but only three follow.
    const std::vector<uint8_t> bytes{0, 1, 1, 1};
    CArchive ar = CArchive::ForReading(bytes);
    CStaffLineSet set;
    EXPECT_THROW(set.Serialize(ar), CArchiveException);
    EXPECT_TRUE(set.IsFiveLines());
}

}  // namespace
