#include "bridge/page_text.h"

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "foundation/utf.h"

#include <cstdint>

namespace pontis::bridge {

char const* const text_decoder_script = R"JS((function () {
    const Decoder = globalThis.TextDecoder, apply = Reflect.apply;
    const transfer = ArrayBuffer.prototype.transfer;
    if (typeof Decoder !== 'function' || typeof transfer !== 'function')
        return undefined;
    const decode = Decoder.prototype.decode;
    const strict = new Decoder('utf-8', { fatal: true, ignoreBOM: true });
    const lenient = new Decoder('utf-8', { ignoreBOM: true });
    return function (buffer, refuse) {
        try {
            return apply(decode, refuse ? strict : lenient, [buffer]);
        } catch (e) {
            return undefined;
        } finally {
            try { apply(transfer, buffer, [0]); } catch (e) { }
        }
    };
})())JS";

namespace {

void give_back_pages(void* bytes, void* length)
{
    ByteBuffer::unmap({ bytes, reinterpret_cast<std::uintptr_t>(length) });
}

JSValueRef through_utf16(JSContextRef context, ByteBuffer const& bytes, IllFormed ill_formed)
{
    if (ill_formed == IllFormed::Refuse && !is_valid_utf8(bytes.view()))
        return JSValueMakeUndefined(context);
    return make_string(context, bytes.view());
}

}

JSObjectRef make_array_buffer(JSContextRef context, ByteBuffer&& bytes)
{
    std::size_t const size = bytes.size();
    ByteBuffer::Pages pages = bytes.release();
    if (!pages.address)
        return JSObjectMakeArrayBufferWithBytesNoCopy(context, nullptr, 0, nullptr, nullptr, nullptr);
    // Once made, the buffer owns the pages, even when the call then fails:
    // the engine gives them back through the deallocator.
    JSValueRef exception = nullptr;
    return JSObjectMakeArrayBufferWithBytesNoCopy(context, pages.address, size, give_back_pages,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(pages.length)), &exception);
}

JSValueRef make_text(JSContextRef context, ByteBuffer&& bytes, IllFormed ill_formed)
{
    if (bytes.empty())
        return make_string(context, {});
    auto data = ContextData::of(context);
    JSObjectRef decoder = data ? data->text_decoder() : nullptr;
    if (!decoder) {
        JSValueRef text = through_utf16(context, bytes, ill_formed);
        bytes = ByteBuffer();
        return text;
    }
    JSObjectRef buffer = make_array_buffer(context, std::move(bytes));
    if (!buffer)
        return JSValueMakeUndefined(context);
    JSValueRef arguments[] = { buffer, JSValueMakeBoolean(context, ill_formed == IllFormed::Refuse) };
    JSValueRef exception = nullptr;
    JSValueRef text = JSObjectCallAsFunction(context, decoder, nullptr, 2, arguments, &exception);
    if (exception || !text)
        return JSValueMakeUndefined(context);
    return text;
}

}
