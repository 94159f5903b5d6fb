#include "bridge/page_text.h"

#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "foundation/utf.h"

#include <cstring>
#include <string_view>

namespace pontis::bridge {

char const* const text_decoder_script = R"JS((function () {
    const Decoder = globalThis.TextDecoder, apply = Reflect.apply;
    if (typeof Decoder !== 'function')
        return undefined;
    const decode = Decoder.prototype.decode;
    const strict = new Decoder('utf-8', { fatal: true, ignoreBOM: true });
    const lenient = new Decoder('utf-8', { ignoreBOM: true });
    return function (bytes, refuse) {
        try {
            return apply(decode, refuse ? strict : lenient, [bytes]);
        } catch (e) {
            return undefined;
        }
    };
})())JS";

EngineBytes make_engine_bytes(JSContextRef context, std::size_t size)
{
    JSValueRef exception = nullptr;
    JSObjectRef array = JSObjectMakeTypedArray(context, kJSTypedArrayTypeUint8Array, size, &exception);
    if (!array || exception)
        return {};
    void* data = JSObjectGetTypedArrayBytesPtr(context, array, &exception);
    if (exception || (!data && size))
        return {};
    return { array, static_cast<char*>(data), size };
}

JSValueRef decode_text(JSContextRef context, EngineBytes const& bytes, std::size_t used, IllFormed ill_formed)
{
    if (!bytes.array || used > bytes.size)
        return JSValueMakeUndefined(context);
    if (used == 0)
        return make_string(context, {});
    auto data = ContextData::of(context);
    JSObjectRef decoder = data ? data->text_decoder() : nullptr;
    if (!decoder) {
        std::string_view const view(bytes.data, used);
        if (ill_formed == IllFormed::Refuse && !is_valid_utf8(view))
            return JSValueMakeUndefined(context);
        return make_string(context, view);
    }
    JSObjectRef view = bytes.array;
    if (used < bytes.size) {
        JSValueRef exception = nullptr;
        JSObjectRef buffer = JSObjectGetTypedArrayBuffer(context, bytes.array, &exception);
        view = buffer ? JSObjectMakeTypedArrayWithArrayBufferAndOffset(context, kJSTypedArrayTypeUint8Array, buffer, 0, used, &exception) : nullptr;
        if (!view || exception)
            return JSValueMakeUndefined(context);
    }
    JSValueRef arguments[] = { view, JSValueMakeBoolean(context, ill_formed == IllFormed::Refuse) };
    JSValueRef exception = nullptr;
    JSValueRef text = JSObjectCallAsFunction(context, decoder, nullptr, 2, arguments, &exception);
    if (exception || !text)
        return JSValueMakeUndefined(context);
    return text;
}

JSValueRef make_text(JSContextRef context, ByteBuffer&& bytes, IllFormed ill_formed)
{
    ByteBuffer owned = std::move(bytes);
    if (owned.empty())
        return make_string(context, {});
    auto data = ContextData::of(context);
    if (!data || !data->text_decoder()) {
        if (ill_formed == IllFormed::Refuse && !is_valid_utf8(owned.view()))
            return JSValueMakeUndefined(context);
        return make_string(context, owned.view());
    }
    EngineBytes engine = make_engine_bytes(context, owned.size());
    if (!engine.array)
        return JSValueMakeUndefined(context);
    // Kept from the collector while the decoder runs.
    JSValueProtect(context, engine.array);
    std::memcpy(engine.data, owned.data(), owned.size());
    owned = ByteBuffer();
    JSValueRef text = decode_text(context, engine, engine.size, ill_formed);
    JSValueUnprotect(context, engine.array);
    return text;
}

}
