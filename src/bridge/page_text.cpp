/*
 * Turns bytes into a page string piece by piece. With TextAssembler, the caller writes into
 * room(), reports the amount with take() and gets the string from finish(); the bytes go through
 * the context's script decoder if it has one, otherwise they collect in a native buffer that is
 * converted at the end. BufferText feeds an assembler from OutputChunks through repeated step()
 * calls, and its finish() gives a string only after the chunks are drained. A failure in either is
 * kept and ends as undefined.
 */
#include "bridge/page_text.h"

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "foundation/utf.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace pontis::bridge {

// The size is held between least and largest_piece; least is capped first, so the bounds given to
// clamp cannot cross.
TextAssembler::TextAssembler(JSContextRef context, IllFormed ill_formed, std::size_t expected_size, std::size_t least)
    : m_context(context)
    , m_ill_formed(ill_formed)
{
    // Small texts share one small size, so a file that reports no size
    // (or grows) still reads in pieces of a useful length.
    std::size_t const piece_size = std::clamp<std::size_t>(expected_size, std::min(least, largest_piece), largest_piece);
    auto data = ContextData::of(context);
    JSObjectRef decoder = data ? data->text_decoder() : nullptr;
    // With no decoder m_decoding stays null, which is how room(), take() and finish() know to use
    // m_bytes.
    if (!decoder)
        return;
    JSValueRef exception = nullptr;
    JSValueRef refuse = JSValueMakeBoolean(context, ill_formed == IllFormed::Refuse);
    JSValueRef decoding = JSObjectCallAsFunction(context, decoder, nullptr, 1, &refuse, &exception);
    JSObjectRef piece = JSObjectMakeTypedArray(context, kJSTypedArrayTypeUint8Array, piece_size, &exception);
    void* piece_data = piece && !exception ? JSObjectGetTypedArrayBytesPtr(context, piece, &exception) : nullptr;
    if (exception || !decoding || !JSValueIsObject(context, decoding) || !piece_data) {
        m_failed = true;
        return;
    }
    keep(decoding, m_decoding);
    JSValueProtect(context, piece);
    m_piece = piece;
    m_piece_data = static_cast<char*>(piece_data);
    m_piece_size = piece_size;
}

TextAssembler::~TextAssembler()
{
    for (JSValueRef value : { m_decoding, static_cast<JSValueRef>(m_piece), m_text })
        if (value)
            JSValueUnprotect(m_context, value);
}

void TextAssembler::keep(JSValueRef value, JSValueRef& slot)
{
    JSValueProtect(m_context, value);
    if (slot && slot != value)
        JSValueUnprotect(m_context, slot);
    slot = value;
}

char* TextAssembler::room()
{
    if (m_failed)
        return nullptr;
    if (!m_decoding) {
        // A full buffer asks for double its capacity, but at least 1 << 20: capacity 0 asks for
        // 1048576, and capacity 1048576 for 2097152.
        if (m_bytes.room_size() == 0 && !m_bytes.reserve(std::max<std::size_t>(m_bytes.capacity() * 2, 1 << 20))) {
            m_failed = true;
            return nullptr;
        }
        return m_bytes.room();
    }
    return m_piece_data + m_piece_used;
}

std::size_t TextAssembler::room_size() const
{
    if (m_failed)
        return 0;
    return m_decoding ? m_piece_size - m_piece_used : m_bytes.room_size();
}

bool TextAssembler::take(std::size_t count)
{
    if (m_failed || count > room_size())
        return false;
    if (!m_decoding) {
        m_bytes.commit(count);
        return true;
    }
    m_piece_used += count;
    // Decoding waits until the piece is full, then resets m_piece_used so that room() starts at
    // the front again. With a piece of 100 bytes, take(60) only counts and a following take(40)
    // decodes.
    return m_piece_used < m_piece_size || decode_piece(true);
}

bool TextAssembler::decode_piece(bool more)
{
    JSValueRef exception = nullptr;
    JSObjectRef view = m_piece;
    // Only the filled front may reach the decoder, as the rest is not input and may hold bytes of
    // an earlier round. A view on the same buffer passes that part without copying it.
    if (m_piece_used < m_piece_size) {
        JSObjectRef buffer = JSObjectGetTypedArrayBuffer(m_context, m_piece, &exception);
        view = buffer
            ? JSObjectMakeTypedArrayWithArrayBufferAndOffset(m_context, kJSTypedArrayTypeUint8Array, buffer, 0, m_piece_used, &exception)
            : nullptr;
    }
    JSValueRef arguments[] = { view, JSValueMakeBoolean(m_context, more) };
    JSValueRef result = view && !exception
        ? JSObjectCallAsFunction(m_context, const_cast<JSObjectRef>(m_decoding), nullptr, 2, arguments, &exception)
        : nullptr;
    m_piece_used = 0;
    if (exception || !result || JSValueIsUndefined(m_context, result)) {
        m_failed = true;
        return false;
    }
    // Earlier results are only checked for undefined, which counts as failure; the result of the
    // closing call is the text.
    if (!more)
        keep(result, m_text);
    return true;
}

JSValueRef TextAssembler::finish()
{
    if (m_failed)
        return JSValueMakeUndefined(m_context);
    if (!m_decoding) {
        if (m_ill_formed == IllFormed::Refuse && !is_valid_utf8(m_bytes.view()))
            return JSValueMakeUndefined(m_context);
        JSValueRef text = make_string(m_context, m_bytes.view());
        m_bytes = ByteBuffer();
        return text;
    }
    // The closing call is needed even when no bytes are left, because it alone fills m_text. The
    // assembler protects the returned string only until its own destruction.
    if (!decode_piece(false) || !m_text || !JSValueIsString(m_context, m_text))
        return JSValueMakeUndefined(m_context);
    return m_text;
}

BufferText::BufferText(JSContextRef context, std::shared_ptr<OutputChunks> chunks, IllFormed ill_formed)
    : m_context(JSGlobalContextRetain(JSContextGetGlobalContext(context)))
    , m_chunks(std::move(chunks))
    , m_ill_formed(ill_formed)
{ }

namespace {

// Wraps finished bytes as output that is already closed, so both constructors share one reading
// path.
std::shared_ptr<OutputChunks> whole_output(ByteBuffer&& bytes)
{
    auto chunks = std::make_shared<OutputChunks>();
    chunks->close_with(std::move(bytes));
    return chunks;
}

}

BufferText::BufferText(JSContextRef context, ByteBuffer&& bytes, IllFormed ill_formed)
    : BufferText(context, whole_output(std::move(bytes)), ill_formed)
{ }

BufferText::~BufferText()
{
    JSGlobalContextRelease(m_context);
}

bool BufferText::has_ready_piece() const
{
    // The end counts too: the next step() says the text is complete.
    return m_chunk || !m_chunks || m_chunks->has_ready() || m_chunks->is_drained();
}

// Copies no more than the assembler has room for and returns true once no chunk is held and the
// output is drained. With a 100-byte chunk and room for 60, the first step leaves m_taken at 60;
// the next copies 40 and gives the chunk back.
bool BufferText::step()
{
    if (!m_chunks)
        return true;
    if (!m_chunk) {
        m_chunk = m_chunks->take();
        m_taken = 0;
        if (!m_chunk)
            return m_chunks->is_drained();
        if (!m_text) {
            // A whole output smaller than a chunk gets a buffer of its size.
            bool const only = m_chunks->is_drained();
            m_text.emplace(m_context, m_ill_formed, only ? m_chunk->size() : TextAssembler::largest_piece);
        }
    }
    // Checked on each step, since the context can be discarded between two of them; from then on
    // chunks are taken but no longer decoded.
    auto data = ContextData::find(m_context);
    if (!m_failed && (!data || data->is_discarded()))
        m_failed = true;
    ByteBuffer& chunk = *m_chunk;
    std::size_t count = chunk.size() - m_taken;
    if (!m_failed) {
        char* room = m_text->room();
        count = room ? std::min(count, m_text->room_size()) : 0;
        // A count of zero is a failure only if the chunk still has bytes; an empty chunk simply
        // goes back.
        if (count) {
            std::memcpy(room, chunk.data() + m_taken, count);
            m_failed = !m_text->take(count);
        } else if (chunk.size() != m_taken) {
            m_failed = true;
        }
    }
    // A text that failed still takes the rest, so the writer is never
    // left to grow the output while nobody reads it.
    m_taken = m_failed ? chunk.size() : m_taken + count;
    if (m_taken == chunk.size()) {
        m_chunks->give_back(std::move(chunk));
        m_chunk.reset();
    }
    return !m_chunk && m_chunks->is_drained();
}

JSValueRef BufferText::finish()
{
    if (m_failed || m_chunk || !m_chunks || !m_chunks->is_drained() || !m_chunks->is_whole())
        return JSValueMakeUndefined(m_context);
    // Output that ended without a single chunk never made step() create an assembler, so one is
    // made here to finish the empty text.
    if (!m_text)
        m_text.emplace(m_context, m_ill_formed, 0);
    return m_text->finish();
}

JSValueRef make_byte_array(JSContextRef context, std::string_view bytes)
{
    // Numbers are immediate values: a list of them holds nothing the
    // collector could take away.
    std::vector<JSValueRef> numbers(bytes.size());
    // The cast keeps bytes from 128 up positive: where char is signed, 0xFF would otherwise become
    // -1 instead of 255.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        numbers[i] = JSValueMakeNumber(context, static_cast<unsigned char>(bytes[i]));
    JSValueRef exception = nullptr;
    JSObjectRef array = JSObjectMakeArray(context, numbers.size(), numbers.data(), &exception);
    return array && !exception ? array : JSValueMakeUndefined(context);
}

}
