#pragma once

// Large texts and byte runs into the page with as few copies as the engine
// allows. The bytes' pages go to the engine as an ArrayBuffer without a
// copy; the page's own UTF-8 decoder (captured before page scripts ran)
// makes the string from them in one pass, keeping text of Latin-1
// characters (all ASCII text among them) at one byte per character; the
// buffer is then detached, which gives its pages back at once. Contexts
// without a decoder take the conversion through UTF-16.

#include "foundation/byte_buffer.h"

#include <JavaScriptCore/JavaScript.h>

namespace pontis::bridge {

// The function ContextData captures: (buffer, refuse) → string, or
// undefined for ill-formed text when `refuse`; ill-formed sequences become
// U+FFFD otherwise (one for each maximal ill-formed part). A leading byte
// order mark is kept as a character.
extern char const* const text_decoder_script;

enum class IllFormed { Refuse, Replace };

// The bytes decoded as UTF-8 into a page string; undefined for ill-formed
// bytes under IllFormed::Refuse.
JSValueRef make_text(JSContextRef, ByteBuffer&& bytes, IllFormed);

// The bytes as an ArrayBuffer that owns their pages: no byte is copied,
// and the pages are given back when the engine collects the buffer.
JSObjectRef make_array_buffer(JSContextRef, ByteBuffer&& bytes);

}
