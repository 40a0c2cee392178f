// The 68-byte record layout, byte by byte.
#include "index_model.h"

#include <topic_record.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct record_case {
    const char *what;
    std::string text;
    int32_t offset;
    std::string want; // all 68 bytes
};

std::ostream &operator<<(std::ostream &os, const record_case &c) { return os << c.what; }

std::string zeros(std::size_t n) { return std::string(n, '\0'); }

class RecordLayout : public ::testing::TestWithParam<record_case> {};

TEST_P(RecordLayout, EveryByteIsPlaced)
{
    const record_case &c = GetParam();
    // Start from a buffer full of stale bytes: none of them may survive.
    unsigned char record[TOPIC_RECORD_SIZE];
    std::memset(record, 0xAA, sizeof record);
    topic_record_encode(record, reinterpret_cast<const unsigned char *>(c.text.data()),
                        c.text.size(), c.offset);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(record), sizeof record), c.want);
}

const std::string a64(64, 'a');

const record_case record_cases[] = {
    {"short text, small offset", "Alpha", 6, "Alpha" + zeros(59) + std::string("\x06\0\0\0", 4)},
    {"empty text", "", 0, zeros(68)},
    {"63 characters", std::string(63, 'b'), 1,
     std::string(63, 'b') + zeros(1) + std::string("\x01\0\0\0", 4)},
    {"64 characters fill the field", a64, 2, a64 + std::string("\x02\0\0\0", 4)},
    {"65 characters are cut to 64", a64 + "z", 3, a64 + std::string("\x03\0\0\0", 4)},
    {"bytes are copied as they are", "\xff\x80\r\t", 0, "\xff\x80\r\t" + zeros(64)},
    {"byte order", "x", 0x01020304, "x" + zeros(63) + "\x04\x03\x02\x01"},
    {"largest offset", "x", INT32_MAX, "x" + zeros(63) + "\xff\xff\xff\x7f"},
    {"negative offsets in two's complement", "x", -2, "x" + zeros(63) + "\xfe\xff\xff\xff"},
    {"smallest offset", "x", INT32_MIN, "x" + zeros(63) + std::string("\0\0\0\x80", 4)},
};

INSTANTIATE_TEST_SUITE_P(Topic, RecordLayout, ::testing::ValuesIn(record_cases));

const unsigned char *bytes(const std::string &record)
{
    return reinterpret_cast<const unsigned char *>(record.data());
}

// Each record above read back: the subject as written (cut to 64), the offset
// with its sign.
TEST(RecordDecode, ReadsBackWhatWasWritten)
{
    for (const record_case &c : record_cases) {
        EXPECT_EQ(topic_record_subject_length(bytes(c.want)),
                  std::min<std::size_t>(c.text.size(), 64))
            << c.what;
        EXPECT_EQ(topic_record_offset(bytes(c.want)), c.offset) << c.what;
    }
}

// A record from elsewhere: the subject ends at its first zero byte whatever
// follows it.
TEST(RecordDecode, SubjectEndsAtTheFirstZeroByte)
{
    const std::string tail = std::string("\x01\0\0\0", 4);
    EXPECT_EQ(topic_record_subject_length(bytes("ab" + zeros(1) + std::string(61, 'j') + tail)),
              2u);
    EXPECT_EQ(topic_record_subject_length(bytes(zeros(1) + std::string(63, 'j') + tail)), 0u);
    EXPECT_EQ(topic_record_subject_length(bytes(std::string(63, 'j') + zeros(1) + tail)), 63u);
}

// The tests' own record builder agrees with the layout above.
TEST(RecordModel, AgreesWithTheEncoder)
{
    for (const record_case &c : record_cases)
        EXPECT_EQ(indexmodel::record(c.text, static_cast<uint32_t>(c.offset)), c.want) << c.what;
}

} // namespace
