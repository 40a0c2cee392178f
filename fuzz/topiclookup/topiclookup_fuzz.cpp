// The index reader on any index bytes beside a small text, in memory. An
// input is cut into
//   byte 0      what to do: list (0), exact match (1, 3) or prefix match (2)
//   byte 1      the subject's length, 0 to 71 (past the 64-byte field too)
//   byte 2      the text's length, 0 to 255
//   then the subject, the text, and all the rest is the index
// (a field cut short by the input's end is as long as what is left). The
// lookup must give the status and output of the plain model of the tests,
// write nothing to the output when it fails or finds nothing, and write one
// line of report then and none otherwise.
#include "lookup_model.h"

#include <index_reader.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void finding(const std::string &what)
{
    std::fprintf(stderr, "topiclookup_fuzz: %s\n", what.c_str());
    std::abort();
}

// A stream to write into, read back once closed.
class memory_output {
public:
    memory_output() : file_(open_memstream(&text_, &size_))
    {
        if (file_ == nullptr)
            finding("open_memstream failed");
    }
    ~memory_output() { std::free(text_); }
    memory_output(const memory_output &) = delete;
    memory_output &operator=(const memory_output &) = delete;
    FILE *file() { return file_; }
    std::string close()
    {
        std::fclose(file_);
        return std::string(text_, size_);
    }

private:
    char *text_ = nullptr;
    std::size_t size_ = 0;
    FILE *file_;
};

// A stream over bytes that the reader may only read; an empty one too.
FILE *open_bytes(std::string &bytes)
{
    FILE *file = fmemopen(bytes.data(), bytes.size(), "r");
    if (file == nullptr)
        finding("fmemopen failed");
    return file;
}

std::string take(const uint8_t *&data, std::size_t &size, std::size_t n)
{
    n = std::min(n, size);
    std::string bytes(reinterpret_cast<const char *>(data), n);
    data += n;
    size -= n;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string head = take(data, size, 3);
    const unsigned char mode = head.size() > 0 ? static_cast<unsigned char>(head[0]) & 3 : 0;
    const std::size_t subject_length =
        head.size() > 1 ? static_cast<unsigned char>(head[1]) % 72 : 0;
    const std::size_t text_length = head.size() > 2 ? static_cast<unsigned char>(head[2]) : 0;
    std::string subject = take(data, size, subject_length);
    std::string text = take(data, size, text_length);
    std::string index = take(data, size, size);

    const topic_match match = mode == 0 ? TOPIC_LIST : mode == 2 ? TOPIC_PREFIX : TOPIC_EXACT;
    const lookupmodel::how how = mode == 0   ? lookupmodel::how::list
                                 : mode == 2 ? lookupmodel::how::prefix
                                             : lookupmodel::how::exact;
    // The subject in a block of exactly its size, with no terminator after
    // it, so that a read past it is caught.
    const std::unique_ptr<unsigned char[]> subject_bytes(new unsigned char[subject.size()]);
    std::copy(subject.begin(), subject.end(), subject_bytes.get());
    const topic_query query = {match, subject_bytes.get(), subject.size()};

    topic_files files = {open_bytes(index), "t.idx", open_bytes(text), "t.txt"};
    memory_output out, diag;
    const lookup_status status = topic_lookup(&files, &query, out.file(), diag.file());
    std::fclose(files.index);
    std::fclose(files.text);
    const std::string written = out.close();
    const std::string report = diag.close();

    const lookupmodel::answer want = lookupmodel::expected(text, index, how, subject);
    if (static_cast<int>(status) != want.status)
        finding("status " + std::to_string(status) + ", the model's " +
                std::to_string(want.status));
    if (written != want.out)
        finding("output differs from the model's (" + std::to_string(written.size()) + " bytes, " +
                std::to_string(want.out.size()) + " wanted)");
    // One line of report on failure; a subject given with line feeds makes
    // its not-found line longer, and only then.
    if (status == LOOKUP_DONE ? !report.empty()
                              : report.empty() || report.back() != '\n' ||
                                    (subject.find('\n') == std::string::npos &&
                                     std::count(report.begin(), report.end(), '\n') != 1))
        finding("report is not what it should be: " + report);
    return 0;
}
