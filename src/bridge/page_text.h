#pragma once

// Large texts into the page with as few copies and as little memory as
// the engine allows. The engine's own allocator must hold every buffer a
// page can see, so bytes are written into one buffer of the engine's,
// reused piece after piece, and the page's own UTF-8 decoder (captured
// before page scripts ran) turns each piece into part of the string,
// keeping text of Latin-1 characters (all ASCII text among them) at one
// byte per character. Contexts without a decoder take the conversion
// through UTF-16.

#include "foundation/byte_buffer.h"
#include "foundation/output_chunks.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace pontis::bridge {

// The function ContextData captures (scripts/text_decoder.js, embedded at
// build time): (refuse) → a new decoding, a
// function (bytes, more) that takes the next piece and answers true while
// `more` says further pieces follow (a sequence may continue across
// pieces), then the whole text as one string; undefined once ill-formed
// text was met under `refuse`. Ill-formed sequences become U+FFFD
// otherwise (one for each maximal ill-formed part). A leading byte order
// mark is kept as a character.
extern std::string_view const text_decoder_script;

enum class IllFormed { Refuse, Replace };

// One page string made from UTF-8 that arrives in pieces: write into
// room(), then take() what was written; finish() gives the string, or
// undefined for ill-formed bytes under IllFormed::Refuse.
class TextAssembler {
public:
    static constexpr std::size_t smallest_piece = std::size_t(64) << 10;
    static constexpr std::size_t largest_piece = std::size_t(8) << 20;
    // `expected_size`, when known, keeps the engine's buffer no larger than
    // the text needs, and no smaller than `least`.
    TextAssembler(JSContextRef, IllFormed, std::size_t expected_size = largest_piece, std::size_t least = smallest_piece);
    ~TextAssembler();
    TextAssembler(TextAssembler const&) = delete;
    TextAssembler& operator=(TextAssembler const&) = delete;

    // Where the next bytes go (null once failed), then how many fit there.
    char* room();
    std::size_t room_size() const;
    // False once the text is refused or the engine has no room.
    bool take(std::size_t count);
    JSValueRef finish();

private:
    bool decode_piece(bool more);
    void keep(JSValueRef value, JSValueRef& slot);

    JSContextRef m_context;
    IllFormed m_ill_formed;
    bool m_failed { false };
    // The page's decoder: one decoding, its buffer and, at the end, the text.
    JSValueRef m_decoding { nullptr };
    JSObjectRef m_piece { nullptr };
    JSValueRef m_text { nullptr };
    char* m_piece_data { nullptr };
    std::size_t m_piece_size { 0 };
    std::size_t m_piece_used { 0 };
    // Without a decoder: every byte, converted at the end.
    ByteBuffer m_bytes;
};

// Output of ours made into a page string a piece at a time, so the page's
// thread may run between pieces, while the output is still coming: each
// chunk goes back to its writer once copied into the engine's buffer. Holds
// its context, and stops when the bridge discards it (the page went); the
// chunks are still taken then, so they never pile up.
class BufferText {
public:
    BufferText(JSContextRef, std::shared_ptr<OutputChunks> chunks, IllFormed);
    // Bytes that are all there already.
    BufferText(JSContextRef, ByteBuffer&& bytes, IllFormed);
    ~BufferText();
    BufferText(BufferText const&) = delete;
    BufferText& operator=(BufferText const&) = delete;

    // Takes the next ready piece; true once the output has ended and
    // there is nothing more to take.
    bool step();
    // Whether a piece is ready for step().
    bool has_ready_piece() const;
    // The string (kept alive as long as this object), or undefined.
    JSValueRef finish();
    JSContextRef context() const { return m_context; }

private:
    JSGlobalContextRef m_context;
    std::shared_ptr<OutputChunks> m_chunks;
    // The chunk being copied, and how far.
    std::optional<ByteBuffer> m_chunk;
    std::size_t m_taken { 0 };
    bool m_failed { false };
    IllFormed m_ill_formed;
    // Made with the first piece, sized for the whole when it is small.
    std::optional<TextAssembler> m_text;
};

// An array of one number (0 to 255) per byte, made by the engine from the
// bytes directly: no native value per byte.
JSValueRef make_byte_array(JSContextRef, std::string_view bytes);

}
