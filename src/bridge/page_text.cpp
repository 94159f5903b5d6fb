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

char const* const text_decoder_script = R"JS((function () {
    const Decoder = globalThis.TextDecoder, apply = Reflect.apply;
    if (typeof Decoder !== 'function')
        return undefined;
    const decode = Decoder.prototype.decode, join = Array.prototype.join;
    // No prototypes: nothing the page defined on one is reached from here.
    const strict = { __proto__: null, fatal: true, ignoreBOM: true }, lenient = { __proto__: null, ignoreBOM: true };
    const more = { __proto__: null, stream: true }, last = { __proto__: null, stream: false };
    return function (refuse) {
        const decoder = new Decoder('utf-8', refuse ? strict : lenient);
        const parts = { __proto__: null, length: 0 };
        return function (bytes, further) {
            try {
                parts[parts.length++] = apply(decode, decoder, [bytes, further ? more : last]);
            } catch (e) {
                return undefined;
            }
            // Joined once at the end: the page gets one flat string, not
            // parts it would pay to join at its first read.
            return further ? true : apply(join, parts, ['']);
        };
    };
})())JS";

TextAssembler::TextAssembler(JSContextRef context, IllFormed ill_formed, std::size_t expected_size, std::size_t least)
    : m_context(context)
    , m_ill_formed(ill_formed)
{
    // Small texts share one small size, so a file that reports no size
    // (or grows) still reads in pieces of a useful length.
    std::size_t const piece_size = std::clamp<std::size_t>(expected_size, std::min(least, largest_piece), largest_piece);
    auto data = ContextData::of(context);
    JSObjectRef decoder = data ? data->text_decoder() : nullptr;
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
    return m_piece_used < m_piece_size || decode_piece(true);
}

bool TextAssembler::decode_piece(bool more)
{
    JSValueRef exception = nullptr;
    JSObjectRef view = m_piece;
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
    if (!decode_piece(false) || !m_text || !JSValueIsString(m_context, m_text))
        return JSValueMakeUndefined(m_context);
    return m_text;
}

BufferText::BufferText(JSContextRef context, ByteBuffer&& bytes, IllFormed ill_formed)
    : m_context(JSGlobalContextRetain(JSContextGetGlobalContext(context)))
    , m_size(bytes.size())
    , m_text(context, ill_formed, m_size)
{
    m_pages = bytes.release();
}

BufferText::~BufferText()
{
    give_back(m_pages.length);
    JSGlobalContextRelease(m_context);
}

void BufferText::give_back(std::size_t up_to)
{
    static std::size_t const page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t const whole = up_to >= m_pages.length ? m_pages.length : up_to / page * page;
    if (m_pages.address && whole > m_given_back) {
        ::munmap(static_cast<char*>(m_pages.address) + m_given_back, whole - m_given_back);
        m_given_back = whole;
    }
}

bool BufferText::step()
{
    if (m_failed || m_taken == m_size)
        return true;
    auto data = ContextData::find(m_context);
    char* room = data && !data->is_discarded() ? m_text.room() : nullptr;
    std::size_t const count = room ? std::min(m_size - m_taken, m_text.room_size()) : 0;
    if (!count) {
        m_failed = true;
        return true;
    }
    std::memcpy(room, static_cast<char const*>(m_pages.address) + m_taken, count);
    m_failed = !m_text.take(count);
    m_taken += count;
    give_back(m_taken);
    return m_failed || m_taken == m_size;
}

JSValueRef BufferText::finish()
{
    give_back(m_pages.length);
    if (m_failed || m_taken != m_size)
        return JSValueMakeUndefined(m_context);
    return m_text.finish();
}

JSValueRef make_byte_array(JSContextRef context, std::string_view bytes)
{
    // Numbers are immediate values: a list of them holds nothing the
    // collector could take away.
    std::vector<JSValueRef> numbers(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        numbers[i] = JSValueMakeNumber(context, static_cast<unsigned char>(bytes[i]));
    JSValueRef exception = nullptr;
    JSObjectRef array = JSObjectMakeArray(context, numbers.size(), numbers.data(), &exception);
    return array && !exception ? array : JSValueMakeUndefined(context);
}

}
