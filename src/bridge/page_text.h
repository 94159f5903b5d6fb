#pragma once

// Large texts and byte runs into the page with as few copies as the engine
// allows. Bytes for the page are written straight into memory the engine
// owns (its own allocator must hold every buffer a page can see, so a
// buffer of ours cannot be lent to it), and the page's own UTF-8 decoder,
// captured before page scripts ran, makes the string from them in one
// pass, keeping text of Latin-1 characters (all ASCII text among them) at
// one byte per character. Contexts without a decoder take the conversion
// through UTF-16.

#include "foundation/byte_buffer.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstddef>

namespace pontis::bridge {

// The function ContextData captures: (bytes, refuse) → string, or
// undefined for ill-formed text when `refuse`; ill-formed sequences become
// U+FFFD otherwise (one for each maximal ill-formed part). A leading byte
// order mark is kept as a character.
extern char const* const text_decoder_script;

enum class IllFormed { Refuse, Replace };

// A Uint8Array of `size` bytes in the engine's memory and where to write
// them; `array` is null when the engine has no room.
struct EngineBytes {
    JSObjectRef array { nullptr };
    char* data { nullptr };
    std::size_t size { 0 };
};
EngineBytes make_engine_bytes(JSContextRef, std::size_t size);

// The first `used` bytes decoded as UTF-8 into a page string; undefined for
// ill-formed bytes under IllFormed::Refuse.
JSValueRef decode_text(JSContextRef, EngineBytes const& bytes, std::size_t used, IllFormed);

// The same for bytes of ours: copied once into the engine's memory, and
// their pages given back before the string is made.
JSValueRef make_text(JSContextRef, ByteBuffer&& bytes, IllFormed);

}
