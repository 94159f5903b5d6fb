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
    void (*initStep)(void* state);
    void (*updateStep)(void* state, void const* data, std::uint32_t length);
    void (*finalStep)(unsigned char* digest, void* state);
    std::uint64_t digestLength;
    void* digestState;
};

class FileHash {
public:
    FileHash() = delete;

    // Nothing for a path that cannot be opened as a file or cannot be read
    // to its end.
    static std::optional<std::string> hashOfFileAtPath(std::string const& path, FileHashComputationContext* context);
    static std::optional<std::string> md5HashOfFileAtPath(std::string const& path);
    static std::optional<std::string> sha1HashOfFileAtPath(std::string const& path);
    static std::optional<std::string> sha512HashOfFileAtPath(std::string const& path);

    static constexpr std::size_t chunk_size = 4096;
    // The library the digests open at their first use, which a package of
    // the shell depends on although no binary names it.
    static SharedLibrary& digestLibrary();
};

}
