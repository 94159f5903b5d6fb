#pragma once

// Digests of a file's whole content as lower-case hexadecimal text. One
// streaming routine serves every algorithm; the algorithm comes in as a
// record of three steps and a digest length.

#include "foundation/shared_library.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pontis::commands {

struct FileHashComputationContext {
    void (*init_step)(void* state);
    void (*update_step)(void* state, void const* data, std::uint32_t length);
    void (*final_step)(unsigned char* digest, void* state);
    std::uint64_t digest_length;
    void* digest_state;
};

class FileHash {
public:
    FileHash() = delete;

    // Nothing for a path that cannot be opened as a file or cannot be read
    // to its end.
    static std::optional<std::string> hash_of_file_at_path(std::string const& path, FileHashComputationContext* context);
    static std::optional<std::string> md5_hash_of_file_at_path(std::string const& path);
    static std::optional<std::string> sha1_hash_of_file_at_path(std::string const& path);
    static std::optional<std::string> sha512_hash_of_file_at_path(std::string const& path);

    static constexpr std::size_t chunk_size = 4096;
    // The library the digests open at their first use, which a package of
    // the shell depends on although no binary names it.
    static SharedLibrary& digest_library();
};

}
