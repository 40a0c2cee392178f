// A temporary folder that a test works in, and whole-file reads and writes.
#ifndef TESTS_TOPICINDEXER_FILES_H
#define TESTS_TOPICINDEXER_FILES_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testfiles {

// Makes a fresh folder under `parent` (by default TMPDIR, or /tmp) and makes
// it the working directory; the folder and all in it go when the object does.
class temp_folder {
public:
    explicit temp_folder(std::string parent = default_parent())
    {
        std::string pattern = parent + "/topicindexer-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a temporary folder";
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~temp_folder()
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temp_folder(const temp_folder &) = delete;
    temp_folder &operator=(const temp_folder &) = delete;
    const std::filesystem::path &path() const { return path_; }

    static std::string default_parent()
    {
        const char *tmp = std::getenv("TMPDIR");
        return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline void write_file(const std::filesystem::path &name, const std::string &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << name;
}

inline std::string read_file(const std::filesystem::path &name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a directory entry of that name exists (a dangling symlink counts).
inline bool exists(const std::filesystem::path &name)
{
    return std::filesystem::symlink_status(name).type() != std::filesystem::file_type::not_found;
}

} // namespace testfiles

#endif // TESTS_TOPICINDEXER_FILES_H
