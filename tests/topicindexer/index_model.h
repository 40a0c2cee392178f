// What the index of a text must hold, worked out the plain way: the text is
// cut into pieces byte by byte, as a line read into a 512-byte buffer takes
// them, and each topic piece gives one record, built field by field. Also a
// maker of texts that reach every path of the indexer's scan.
#ifndef TESTS_TOPICINDEXER_INDEX_MODEL_H
#define TESTS_TOPICINDEXER_INDEX_MODEL_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace indexmodel {

// One 68-byte record: the subject zero-padded to 64 bytes (cut there), then
// the offset least significant byte first.
inline std::string record(const std::string &subject, uint32_t offset)
{
    std::string bytes = subject.substr(0, 64);
    bytes.resize(64, '\0');
    for (int i = 0; i < 4; i++)
        bytes += static_cast<char>((offset >> (8 * i)) & 0xff);
    return bytes;
}

// The index bytes for `text`. Offsets past 2^31 - 1 cannot occur in texts
// held in memory by the tests.
inline std::string expected_index(const std::string &text)
{
    std::string index;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && end - pos < 511) {
            if (text[end++] == '\n')
                break;
        }
        const std::string piece = text.substr(pos, end - pos);
        if (piece.size() >= 9 && piece.compare(0, 9, "SUBJECT: ") == 0) {
            std::string subject = piece.substr(9);
            const std::size_t zero = subject.find('\0');
            if (zero != std::string::npos) {
                subject.resize(zero);
            } else if (!subject.empty() && subject.back() == '\n') {
                subject.pop_back();
                if (!subject.empty() && subject.back() == '\r')
                    subject.pop_back();
            }
            index += record(subject, static_cast<uint32_t>(pos));
        }
        pos = end;
    }
    return index;
}

// A text of about `size` bytes mixing ordinary lines, lines that begin with
// 'S', topic lines (some with CR LF, zero bytes, long texts), lines near and
// past the 511-character piece length, and runs without a line feed.
inline std::string random_text(uint32_t seed, std::size_t size)
{
    std::mt19937 rng(seed);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    auto filler = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; i++)
            s += static_cast<char>(below(8) == 0 ? ' ' : 'a' + below(26));
        return s;
    };
    std::string text;
    while (text.size() < size) {
        std::string line;
        switch (below(12)) {
        case 0: line = "SUBJECT: " + filler(below(80)); break;
        case 1: line = "SUBJECT: " + filler(below(80)) + "\r"; break;
        case 2: line = "SUBJECT: " + filler(below(20)) + '\0' + filler(below(20)); break;
        case 3: line = "S" + filler(below(60)); break;
        case 4: line = "SUBJECT:" + filler(below(10)); break;
        case 5: line = filler(500 + below(30)); break; // around one piece
        case 6: line = filler(below(1500)); break;     // up to three pieces
        case 7: line = filler(511 * (1 + below(3))) + "SUBJECT: " + filler(below(70)); break;
        case 8: line = filler(below(600)) + "SUBJECT: x"; break; // prefix inside a line
        default: line = filler(below(100)); break;
        }
        text += line;
        if (below(40) != 0)
            text += '\n';
    }
    return text;
}

} // namespace indexmodel

#endif // TESTS_TOPICINDEXER_INDEX_MODEL_H
