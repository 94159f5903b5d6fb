// The page's own text decoder, captured before any page script runs: the
// function that makes one decoding of UTF-8 bytes into a page string, for
// TextAssembler (bridge/page_text.cpp); undefined without a TextDecoder.
(function () {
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
})()
