// Digests of real files: known values for empty input and for a file that
// ends exactly on a read boundary, and nothing for what is not a file.

#include "commands/storage/file_hash.h"
#include "support/fake_environment.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace pontis;
using commands::FileHash;

namespace {

// Bytes i % 251: no period shared with the 4096-byte chunks.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    // Each chunk starts at a different point of the cycle: byte 0 is 0, byte 4096 is 80 and byte
    // 8192 is 160. A chunk that is skipped, repeated or hashed out of order therefore changes the
    // digest.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

using Entry = std::optional<std::string> (*)(std::string const&);

struct Algorithm {
    char const* name;
    Entry entry;
    // Digest of zero bytes. An empty file has to give this text, not an empty optional.
    char const* empty;
    // Digest of pattern(3 * chunk_size). It is tied to that constant: another chunk size makes
    // another input and needs new texts here.
    char const* three_chunks;
};

// The order matters: TextIsLowerCaseOfTheDigestLength pairs these entries by index with its own
// list of lengths.
Algorithm const algorithms[] = {
    { "MD5", &FileHash::md5_hash_of_file_at_path, "d41d8cd98f00b204e9800998ecf8427e", "b1687e0e02f8de74d1a7f1b909b6e494" },
    { "SHA-1", &FileHash::sha1_hash_of_file_at_path, "da39a3ee5e6b4b0d3255bfef95601890afd80709",
        "6e6371f8d24b93b5ca8264649948b49213cdeb7d" },
    { "SHA-512", &FileHash::sha512_hash_of_file_at_path,
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e",
        "09c3552650b1448a0a2a0eb082c0ecab0967cc7264e8237a54542dc585547f1544cf2295b014d1fa24955ee845b7234f6e03a349f609085660fdc26413f5f20"
        "d" },
};

}

class FileHashes : public test::FakeEnvironment {
protected:
    test::TempDir dir;
    std::string path(char const* name) const { return (dir / name).string(); }
};

TEST_F(FileHashes, KnownDigestsOfEmptyInputAndOfThreeWholeChunks)
{
    dir.write("empty", "");
    dir.write("chunks", pattern(3 * FileHash::chunk_size));
    for (auto const& algorithm : algorithms) {
        SCOPED_TRACE(algorithm.name);
        EXPECT_EQ(algorithm.entry(path("empty")), std::optional<std::string>(algorithm.empty));
        // The data ends with a full chunk, so the end shows only when a further read returns no
        // bytes. That read must count as the end, not as an error.
        EXPECT_EQ(algorithm.entry(path("chunks")), std::optional<std::string>(algorithm.three_chunks));
    }
}

TEST_F(FileHashes, TextIsLowerCaseOfTheDigestLength)
{
    // 8209 bytes: two whole chunks and a last one of 17, which must be hashed at its real length.
    dir.write("odd", pattern(4096 * 2 + 17));
    // Two hex digits per byte: 16, 20 and 64 bytes, in the order of the algorithms table.
    std::size_t const lengths[] = { 32, 40, 128 };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(algorithms[i].name);
        auto digest = algorithms[i].entry(path("odd"));
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(digest);
        EXPECT_EQ(digest->size(), lengths[i]);
        EXPECT_EQ(digest->find_first_not_of("0123456789abcdef"), std::string::npos) << *digest;
    }
}

TEST_F(FileHashes, NothingForWhatIsNotAReadableFile)
{
    std::filesystem::create_directory(dir / "folder");
    dir.write("locked", "secret");
    ::chmod(path("locked").c_str(), 0);
    // Root passes this check even with mode 0. The locked file is then readable and its
    // expectation is skipped.
    bool const root_reads_anything = ::access(path("locked").c_str(), R_OK) == 0;
    for (auto const& algorithm : algorithms) {
        SCOPED_TRACE(algorithm.name);
        EXPECT_FALSE(algorithm.entry(path("missing")));
        // Linux lets a folder be opened for reading and fails only at the read, so this covers a
        // later step than the missing path does.
        EXPECT_FALSE(algorithm.entry(path("folder")));
        EXPECT_FALSE(algorithm.entry(""));
        if (!root_reads_anything) {
            EXPECT_FALSE(algorithm.entry(path("locked")));
        }
    }
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(FileHashes, AReadErrorDropsTheDigestButFinishesTheState)
{
    // The record's steps, counted: once over a whole file, then over a file
    // that opens but cannot be read.
    struct Counts {
        int init = 0, update = 0, final = 0;
    } counts;
    // The lambdas capture nothing, so they convert to plain function pointers; the counters reach
    // them through the state pointer instead. The 1 is the digest length in bytes, which is why
    // 0xab alone comes out as "ab".
    commands::FileHashComputationContext context {
        [](void* s) { ++static_cast<Counts*>(s)->init; },
        [](void* s, void const*, std::uint32_t) { ++static_cast<Counts*>(s)->update; },
        [](unsigned char* digest, void* s) {
            digest[0] = 0xab;
            ++static_cast<Counts*>(s)->final;
        },
        1,
        &counts,
    };
    dir.write("three", pattern(3 * 4096));
    EXPECT_EQ(FileHash::hash_of_file_at_path(path("three"), &context), std::optional<std::string>("ab"));
    EXPECT_EQ(counts.init, 1);
    // 12288 bytes make three updates; the read that finds the end adds none.
    EXPECT_EQ(counts.update, 3);
    EXPECT_EQ(counts.final, 1);
    // /proc/self/mem opens but its first read (address 0) fails.
    counts = {};
    EXPECT_FALSE(FileHash::hash_of_file_at_path("/proc/self/mem", &context));
    EXPECT_EQ(counts.init, 1);
    // The final step runs although its digest is thrown away, so every init stays paired with a
    // final.
    EXPECT_EQ(counts.final, 1);
}
