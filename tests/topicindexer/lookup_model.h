// What a lookup in an index must give, worked out the plain way on the whole
// text and index in memory: the records are decoded field by field, each
// offset is checked by looking at the text around it and each subject field
// against the record the indexer's model makes there, and a topic's text is
// cut at the next line feed followed by "SUBJECT: ".
#ifndef TESTS_TOPICINDEXER_LOOKUP_MODEL_H
#define TESTS_TOPICINDEXER_LOOKUP_MODEL_H

#include "index_model.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace lookupmodel {

enum class how { list, exact, prefix };

struct answer {
    int status;      // 0 listed or found, 1 not found, 2 index out of date
    std::string out; // what goes to standard output
};

inline std::string subject_of(const std::string &index, std::size_t at)
{
    const std::string field = index.substr(at, 64);
    return field.substr(0, field.find('\0'));
}

inline int64_t offset_of(const std::string &index, std::size_t at)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; i--)
        bits = bits << 8 | static_cast<unsigned char>(index[at + 64 + static_cast<std::size_t>(i)]);
    return bits < 0x80000000u ? int64_t{bits} : int64_t{bits} - (int64_t{1} << 32);
}

// Whether the offset is the start of a piece of the text (a line, or 511,
// 1022, ... bytes into a longer one) that begins with the prefix.
inline bool at_topic_line(const std::string &text, int64_t offset)
{
    if (offset < 0 || offset >= static_cast<int64_t>(text.size()))
        return false;
    const std::size_t at = static_cast<std::size_t>(offset);
    const std::size_t feed = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const std::size_t line_start = feed == std::string::npos ? 0 : feed + 1;
    return (at - line_start) % 511 == 0 && text.compare(at, 9, "SUBJECT: ") == 0;
}

// Whether the record at `at` is the one the indexer writes for the topic
// piece at its offset, subject field byte for byte.
inline bool is_the_texts(const std::string &text, const std::string &index, std::size_t at)
{
    const int64_t offset = offset_of(index, at);
    if (!at_topic_line(text, offset))
        return false;
    const std::string piece = text.substr(static_cast<std::size_t>(offset), 511);
    return index.compare(at, 64, indexmodel::expected_index(piece), 0, 64) == 0;
}

// The topic at `offset`: up to the next line that begins with the prefix.
inline std::string topic_text(const std::string &text, std::size_t offset)
{
    for (std::size_t feed = text.find('\n', offset); feed != std::string::npos;
         feed = text.find('\n', feed + 1)) {
        if (text.compare(feed + 1, 9, "SUBJECT: ") == 0)
            return text.substr(offset, feed + 1 - offset);
    }
    return text.substr(offset);
}

inline answer expected(const std::string &text, const std::string &index, how match,
                       const std::string &subject = "")
{
    if (index.size() % 68 != 0)
        return {2, ""};
    // In the order the indexer writes them, each the text's.
    int64_t previous = -1;
    for (std::size_t at = 0; at < index.size(); at += 68) {
        if (offset_of(index, at) <= previous || !is_the_texts(text, index, at))
            return {2, ""};
        previous = offset_of(index, at);
    }
    answer a{1, ""};
    for (std::size_t at = 0; at < index.size(); at += 68) {
        const std::string s = subject_of(index, at);
        const std::size_t offset = static_cast<std::size_t>(offset_of(index, at));
        if (match == how::list) {
            a.out += std::to_string(offset) + "\t" + s + "\n";
        } else if (match == how::exact ? s == subject
                                       : s.compare(0, subject.size(), subject) == 0) {
            a.status = 0;
            a.out += topic_text(text, offset);
        }
    }
    if (match == how::list)
        a.status = 0;
    return a;
}

} // namespace lookupmodel

#endif // TESTS_TOPICINDEXER_LOOKUP_MODEL_H
