// The index builder on any bytes as a text file. Each input is written to
// a scratch text file and indexed twice, with the default read buffer
// and with a small one (so short inputs cross refills); both indexes must
// hold whole 68-byte records, each at the start of a line or of a
// 511-character piece of one that begins "SUBJECT: ", with that piece's
// text as subject, that the record check of the indexer and topiclookup
// takes, and refuses with a byte of its subject changed; and they must
// equal, byte for byte, what the plain piece-by-piece model of the tests
// gives. Every form of the block pass that
// the processor runs must also stop where the byte-at-a-time one stops, on
// the input's bytes from each of its first 16 positions.
#include "index_model.h"

#include <block_pass.h>
#include <index_file.h>
#include <topic_record.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The text and index names of this process, removed after each input so
// that nothing is left behind however the fuzzer ends.
std::string text_name, index_name;

[[noreturn]] void finding(const std::string &what)
{
    std::fprintf(stderr, "topicindexer_fuzz: %s\n", what.c_str());
    std::abort();
}

std::string read_back(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        finding("no index " + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the piece that contains byte `at` begins.
std::size_t piece_start(const std::string &text, std::size_t at)
{
    std::size_t line = text.rfind('\n', at == 0 ? 0 : at - 1);
    line = (line == std::string::npos || at == 0) ? 0 : line + 1;
    return line + (at - line) / 511 * 511;
}

// The record properties, checked one by one so that a finding says which.
void check_records(const std::string &text, const std::string &index)
{
    if (index.size() % 68 != 0)
        finding("index size " + std::to_string(index.size()) + " is not a multiple of 68");
    for (std::size_t r = 0; r < index.size(); r += 68) {
        const unsigned char *field = reinterpret_cast<const unsigned char *>(index.data() + r + 64);
        const uint32_t offset =
            field[0] | field[1] << 8 | field[2] << 16 | static_cast<uint32_t>(field[3]) << 24;
        const std::string at = "record at offset " + std::to_string(offset);
        if (offset >= text.size())
            finding(at + ": past the end of a text of " + std::to_string(text.size()) + " bytes");
        if (piece_start(text, offset) != offset)
            finding(at + ": not where a line or a piece begins");
        if (text.compare(offset, 9, "SUBJECT: ") != 0)
            finding(at + ": no topic prefix there");
        const std::string one_record = indexmodel::expected_index(text.substr(offset, 511));
        if (index.compare(r, 64, one_record, 0, 64) != 0)
            finding(at + ": subject differs from the piece's text");
        // The check that the indexer and topiclookup make agrees: with the
        // record, and not with it one bit off in its subject.
        std::string record = index.substr(r, 68);
        const unsigned char *piece = reinterpret_cast<const unsigned char *>(text.data()) + offset;
        const std::size_t n = std::min<std::size_t>(text.size() - offset, TOPIC_CHECK_LENGTH);
        if (!topic_record_agrees(reinterpret_cast<const unsigned char *>(record.data()), piece, n))
            finding(at + ": the record check refuses it");
        record[offset % 64] = static_cast<char>(record[offset % 64] ^ 0x20);
        if (topic_record_agrees(reinterpret_cast<const unsigned char *>(record.data()), piece, n))
            finding(at + ": the record check takes it with a subject byte changed");
    }
}

void check(const std::string &text, const char *how)
{
    const std::string index = read_back(index_name);
    check_records(text, index);
    if (index != indexmodel::expected_index(text))
        finding(std::string("index differs from the model (") + how + ")");
}

void check_block_pass_levels(const std::string &text)
{
    static const block_pass_level *levels;
    static const std::size_t count = block_pass_levels(&levels);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t start = 0; start < 16 && start < text.size(); start++) {
        const std::size_t want = levels[0].pass(bytes + start, text.size() - start);
        for (std::size_t l = 1; l < count; l++)
            if (levels[l].pass(bytes + start, text.size() - start) != want)
                finding(std::string("block pass ") + levels[l].name + " differs from " +
                        levels[0].name + " from position " + std::to_string(start));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // On tmpfs where there is one.
    const std::string base = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                             "/topicindexer-fuzz-" + std::to_string(getpid());
    text_name = base + ".txt";
    index_name = base + ".idx";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    check_block_pass_levels(text);
    {
        std::ofstream out(text_name, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.good())
            finding("cannot write t.txt");
    }
    if (!index_text_file(text_name.c_str()))
        finding("indexing failed (default buffer)");
    check(text, "default buffer");

    static std::vector<unsigned char> small(INDEX_MIN_BUFFER + 1023);
    const std::size_t capacity = INDEX_MIN_BUFFER + size % 1024;
    if (!index_text_file_buffered(text_name.c_str(), small.data(), capacity))
        finding("indexing failed (small buffer)");
    check(text, "small buffer");
    std::remove(text_name.c_str());
    std::remove(index_name.c_str());
    return 0;
}
