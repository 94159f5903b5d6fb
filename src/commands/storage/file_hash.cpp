/*
 * Computes digests of whole files by streaming them through libcrypto functions that are looked up
 * at run time. Each named entry point gives hash_with an algorithm getter and a digest length;
 * hash_with wraps an EVP context in a record of steps and passes it to hash_of_file_at_path, which
 * reads the file and calls those steps without knowing the algorithm. The function table and the
 * algorithms are local statics shared by later calls. An algorithm must be found non-null before a
 * state is made or a step runs, because those use the table unchecked.
 */
#include "commands/storage/file_hash.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace pontis::commands {

namespace {

// libcrypto is opened at the first digest: most pages never ask for one,
// and every process that loaded it at start would map and relocate it.
struct Crypto {
    // decltype does not evaluate its operand, so the header supplies each signature without making
    // the binary refer to the symbol.
    decltype(&EVP_MD_fetch) md_fetch;
    decltype(&EVP_MD_CTX_new) ctx_new;
    decltype(&EVP_MD_CTX_free) ctx_free;
    decltype(&EVP_DigestInit_ex) init;
    decltype(&EVP_DigestUpdate) update;
    decltype(&EVP_DigestFinal_ex) final;
    bool complete() const { return md_fetch && ctx_new && ctx_free && init && update && final; }
};

Crypto const* crypto()
{
    // A local static is initialised once even under concurrent first calls. A null result is kept
    // too, so a failed load is not retried.
    static Crypto const* const loaded = []() -> Crypto const* {
        auto& library = FileHash::digest_library();
        static Crypto functions {
            library.function<std::remove_pointer_t<decltype(&EVP_MD_fetch)>>("EVP_MD_fetch"),
            library.function<std::remove_pointer_t<decltype(&EVP_MD_CTX_new)>>("EVP_MD_CTX_new"),
            library.function<std::remove_pointer_t<decltype(&EVP_MD_CTX_free)>>("EVP_MD_CTX_free"),
            library.function<std::remove_pointer_t<decltype(&EVP_DigestInit_ex)>>("EVP_DigestInit_ex"),
            library.function<std::remove_pointer_t<decltype(&EVP_DigestUpdate)>>("EVP_DigestUpdate"),
            library.function<std::remove_pointer_t<decltype(&EVP_DigestFinal_ex)>>("EVP_DigestFinal_ex"),
        };
        // One missing symbol makes the whole table null, so callers test a single pointer instead
        // of each function.
        return functions.complete() ? &functions : nullptr;
    }();
    return loaded;
}

// The algorithms are fetched once: a fetch per file would cost more than
// hashing a small one.
EVP_MD const* fetch(char const* name)
{
    auto const* functions = crypto();
    // The fetched reference belongs to the caller; the getters below hold it in statics for the
    // life of the process.
    return functions ? functions->md_fetch(nullptr, name, nullptr) : nullptr;
}

EVP_MD const* md5_algorithm()
{
    static EVP_MD const* const md = fetch("MD5");
    return md;
}

EVP_MD const* sha1_algorithm()
{
    static EVP_MD const* const md = fetch("SHA1");
    return md;
}

EVP_MD const* sha512_algorithm()
{
    static EVP_MD const* const md = fetch("SHA512");
    return md;
}

// The getter is a template argument because the step is a plain function pointer that receives
// only the state.
template<EVP_MD const* (*Algorithm)()>
void init_step(void* state)
{
    crypto()->init(static_cast<EVP_MD_CTX*>(state), Algorithm(), nullptr);
}

void update_step(void* state, void const* data, std::uint32_t length)
{
    crypto()->update(static_cast<EVP_MD_CTX*>(state), data, length);
}

void final_step(unsigned char* digest, void* state)
{
    // The null pointer means the written size is not reported, so the buffer must already fit the
    // full digest.
    crypto()->final(static_cast<EVP_MD_CTX*>(state), digest, nullptr);
}

// Made only once the algorithm exists, so libcrypto is there.
struct DigestState {
    DigestState()
        : context(crypto()->ctx_new())
    { }
    ~DigestState() { crypto()->ctx_free(context); }
    DigestState(DigestState const&) = delete;
    DigestState& operator=(DigestState const&) = delete;
    EVP_MD_CTX* context;
};

template<EVP_MD const* (*Algorithm)()>
std::optional<std::string> hash_with(std::string const& path, std::uint64_t length)
{
    if (!Algorithm())
        return std::nullopt;
    DigestState state;
    if (!state.context)
        return std::nullopt;
    // The record only borrows the EVP context, which `state` frees after the call returns.
    FileHashComputationContext context { &init_step<Algorithm>, &update_step, &final_step, length, state.context };
    return FileHash::hash_of_file_at_path(path, &context);
}

class OpenFile {
public:
    explicit OpenFile(std::string const& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    { }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(OpenFile const&) = delete;
    OpenFile& operator=(OpenFile const&) = delete;

    // Open, and not a folder.
    bool is_file() const
    {
        // A folder can be opened read-only, so the type is checked too, on the descriptor that
        // will be read.
        struct stat info;
        return m_fd >= 0 && ::fstat(m_fd, &info) == 0 && !S_ISDIR(info.st_mode);
    }
    // Bytes read, 0 at the end, -1 on an error.
    ssize_t read(unsigned char* buffer, std::size_t size) const
    {
        for (;;) {
            ssize_t got = ::read(m_fd, buffer, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int m_fd;
};

std::string hex(unsigned char const* bytes, std::size_t length)
{
    static char const digits[] = "0123456789abcdef";
    std::string text(length * 2, '0');
    for (std::size_t i = 0; i < length; ++i) {
        // The high half comes first: 0x3c gives 3 and 12, written as "3c".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0xf];
    }
    return text;
}

}

std::optional<std::string> FileHash::hash_of_file_at_path(std::string const& path, FileHashComputationContext* context)
{
    // A path that names nothing, or a folder, gives nothing.
    if (path.empty() || !context)
        return std::nullopt;
    OpenFile file(path);
    if (!file.is_file())
        return std::nullopt;
    // Stream the content through one fixed buffer.
    context->init_step(context->digest_state);
    unsigned char buffer[chunk_size];
    bool failed = false;
    // A 5000-byte file arrives as, say, 4096 and 904 bytes, then 0 ends the loop.
    for (;;) {
        ssize_t got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        // The cast cannot truncate, since a read returns at most chunk_size bytes.
        context->update_step(context->digest_state, buffer, static_cast<std::uint32_t>(got));
    }
    // Finish the state even after a failed read, then drop its digest.
    std::vector<unsigned char> digest(context->digest_length);
    context->final_step(digest.data(), context->digest_state);
    if (failed)
        return std::nullopt;
    return hex(digest.data(), digest.size());
}

std::optional<std::string> FileHash::md5_hash_of_file_at_path(std::string const& path)
{
    // The length counts raw bytes, so 16 gives 32 hexadecimal characters.
    return hash_with<md5_algorithm>(path, 16);
}

std::optional<std::string> FileHash::sha1_hash_of_file_at_path(std::string const& path)
{
    return hash_with<sha1_algorithm>(path, 20);
}

std::optional<std::string> FileHash::sha512_hash_of_file_at_path(std::string const& path)
{
    return hash_with<sha512_algorithm>(path, 64);
}

// With major version 3 the name is libcrypto.so.3.
SharedLibrary& FileHash::digest_library()
{
    // The soname of the library whose headers these calls were built with.
    static SharedLibrary library("libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR));
    return library;
}

}
