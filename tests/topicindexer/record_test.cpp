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
std::string s(const char *bytes, std::size_t n) { return std::string(bytes, n); }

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

// Whether a record agrees with the text at its offset: the bytes from there
// are given as the check gives them, at most its 74, and the record is
// the one the tests' model makes of the piece there, or another.
struct agree_case {
    const char *what;
    std::string text;          // from the record's offset to the end of the text
    std::string subject_field; // 64 bytes
    bool agrees;
};

std::ostream &operator<<(std::ostream &os, const agree_case &c) { return os << c.what; }

class RecordAgrees : public ::testing::TestWithParam<agree_case> {};

TEST_P(RecordAgrees, WithTheTextAtItsOffset)
{
    const agree_case &c = GetParam();
    const std::string record = c.subject_field + std::string(4, '\0');
    ASSERT_EQ(record.size(), 68u);
    const std::size_t n = std::min<std::size_t>(c.text.size(), TOPIC_CHECK_LENGTH);
    EXPECT_EQ(topic_record_agrees(bytes(record), bytes(c.text), n) != 0, c.agrees);
}

std::string field(const std::string &subject)
{
    return indexmodel::record(subject, 0).substr(0, 64);
}

const std::string b63(63, 'b'), b64(64, 'b');

// clang-format off
const agree_case agree_cases[] = {
    {"the topic line", "SUBJECT: Alpha\nText\n", field("Alpha"), true},
    {"another subject", "SUBJECT: Alphb\nText\n", field("Alpha"), false},
    {"a subject cut short", "SUBJECT: Alpha\n", field("Alph"), false},
    {"a subject too long", "SUBJECT: Alpha\n", field("Alpha\n"), false},
    {"no prefix there", "subject: Alpha\n", field("Alpha"), false},
    {"the prefix cut by a line feed", "SUBJECT:\n Alpha\n", field("Alpha"), false},
    {"less than the prefix left", "SUBJECT:", field(""), false},
    {"the prefix alone at the end", "SUBJECT: ", field(""), true},
    {"empty subject", "SUBJECT: \nmore\n", field(""), true},
    {"the last line without a line feed", "SUBJECT: tail", field("tail"), true},
    {"CR LF: the CR goes with the LF", "SUBJECT: dos\r\n", field("dos"), true},
    {"CR LF: a subject that keeps the CR", "SUBJECT: dos\r\n", field("dos\r"), false},
    {"a CR not before the LF stays", "SUBJECT: a\rb\n", field("a\rb"), true},
    {"a CR at the end of the text stays", "SUBJECT: c\r", field("c\r"), true},
    {"63 characters and CR LF", "SUBJECT: " + b63 + "\r\n", field(b63), true},
    {"64 characters and CR LF", "SUBJECT: " + b64 + "\r\n", field(b64), true},
    {"64 characters and more", "SUBJECT: " + b64 + "cd\n", field(b64), true},
    {"65th character differs, not looked at", "SUBJECT: " + b64 + "x", field(b64), true},
    {"a zero byte ends the subject", s("SUBJECT: ab\0cd\n", 15), field("ab"), true},
    {"bytes after the zero byte of the field", "SUBJECT: ab\n", "ab" + zeros(1) + std::string(61, 'j'), false},
    {"a zero byte past 64 characters", "SUBJECT: " + b64 + s("\0", 1), field(b64), true},
    {"a full field of a shorter subject", "SUBJECT: ab\n", std::string(64, 'q'), false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Piece, RecordAgrees, ::testing::ValuesIn(agree_cases));

// Every record the model makes of a random text agrees with the text at its
// offset, and no record with one byte of its subject field changed does.
TEST(RecordAgrees, WithEveryRecordOfTheModel)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        const std::string text = indexmodel::random_text(seed, 200000);
        const std::string index = indexmodel::expected_index(text);
        ASSERT_GT(index.size(), 68u * 100);
        for (std::size_t at = 0; at < index.size(); at += 68) {
            std::string record = index.substr(at, 68);
            const std::size_t offset = static_cast<std::size_t>(topic_record_offset(bytes(record)));
            const std::size_t n = std::min<std::size_t>(text.size() - offset, TOPIC_CHECK_LENGTH);
            const unsigned char *p = bytes(text) + offset;
            ASSERT_TRUE(topic_record_agrees(bytes(record), p, n))
                << "seed " << seed << ", offset " << offset;
            record[at / 68 % 64] ^= 1;
            ASSERT_FALSE(topic_record_agrees(bytes(record), p, n))
                << "seed " << seed << ", offset " << offset;
        }
    }
}

} // namespace
