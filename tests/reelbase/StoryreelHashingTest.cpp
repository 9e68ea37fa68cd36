/*
 * Checks that detail::sha256File gives the same result as detail::sha256Bytes for files of several
 * sizes. Results must be "sha256:" followed by lowercase hex. Paths that are not regular files
 * must be refused with a filesystem_error that carries both the error code and the path, while a
 * symlink to a regular file is followed.
 */
#include "StoryreelTempFolder.h"

#include "Sha256.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace reelbase;
using namespace storyreel_test;

TEST(HandoffHashing, FilesAndBytesHashToLowerCaseHexWithPrefix) {
    TemporaryFolder temp;
    // Three 1 << 20 chunks plus 17 more bytes, filled by a fixed formula so the content is not
    // uniform.
    std::string large(3 * (1 << 20) + 17, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 2654435761u >> 13);
    }
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected; // from sha256sum, where given
    };
    // Only "empty" and "abc" have fixed expected values; the two large cases are checked only by
    // comparing the file hash with the in-memory hash.
    const std::vector<Case> cases = {
        {"empty", "", "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"several chunks and a tail", large, ""},
        {"exactly one chunk", large.substr(0, 1 << 20), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = temp.path() / c.name;
        writeText(file, c.bytes);
        std::string fromFile = detail::sha256File(file);
        EXPECT_EQ(fromFile, detail::sha256Bytes(c.bytes));
        if (!c.expected.empty()) {
            EXPECT_EQ(fromFile, c.expected);
        }
        // 71 characters: 7 for "sha256:" plus 64 hex digits.
        EXPECT_EQ(fromFile.size(), 71u);
        // The search starts at position 7, just past the prefix, so only the digits must be
        // lowercase hex.
        EXPECT_EQ(fromFile.find_first_not_of("0123456789abcdef", 7), std::string::npos);
    }
    // The two files share their first chunk and differ only in length, so equal hashes would mean
    // the tail was not hashed.
    EXPECT_NE(detail::sha256File(temp.path() / "several chunks and a tail"),
              detail::sha256File(temp.path() / "exactly one chunk"));
}

TEST(HandoffHashing, RefusesWhatIsNotARegularFileWithoutBlocking) {
    TemporaryFolder temp;
    fs::path fifo = temp.path() / "pipe";
    // A FIFO with no writer, which a plain open for reading would wait on.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path link = temp.path() / "link";
    writeText(temp.path() / "real", "abc");
    fs::create_symlink(temp.path() / "real", link);

    // Each path is paired with the error code the refusal must carry; /dev/null is a device, not a
    // regular file.
    const std::vector<std::pair<fs::path, std::errc>> refused = {
        {temp.path() / "absent", std::errc::no_such_file_or_directory},
        {temp.path(), std::errc::is_a_directory},
        {fifo, std::errc::invalid_argument},
        {"/dev/null", std::errc::invalid_argument},
        // The file before the NUL exists; the name as a whole cannot.
        {(temp.path() / "real").string() + std::string("\0xx", 3), std::errc::invalid_argument},
    };
    for (const auto& [path, code] : refused) {
        SCOPED_TRACE(path.string());
        try {
            detail::sha256File(path);
            ADD_FAILURE() << "hashed";
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::make_error_code(code));
            // The error names the path exactly as it was passed in.
            EXPECT_EQ(error.path1(), path);
        }
    }
    // A symlink to a regular file is followed and hashed as the file it points to.
    EXPECT_EQ(detail::sha256File(link), detail::sha256Bytes("abc"));
}

} // namespace
