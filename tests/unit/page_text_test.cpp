// Texts and bytes into the page: buffers of their own pages that grow
// without losing a byte, bytes written straight into the engine's memory,
// and text that is what UTF-8 says, through the page's decoder (captured
// before page scripts) where the context has one and through UTF-16 where
// it has none.

#include "bridge/js_string.h"
#include "bridge/page_text.h"
#include "foundation/byte_buffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

using namespace pontis;

namespace {

ByteBuffer buffer_of(std::string_view bytes)
{
    ByteBuffer buffer;
    EXPECT_TRUE(buffer.append(bytes));
    return buffer;
}

// Bytes of ours as a page string, every piece taken in one go.
JSValueRef make_text(JSContextRef context, ByteBuffer&& bytes, bridge::IllFormed ill_formed)
{
    bridge::BufferText text(context, std::move(bytes), ill_formed);
    while (!text.step()) {
    }
    return text.finish();
}

bool is_mapped(void const* address)
{
    return ::msync(const_cast<void*>(address), 1, MS_ASYNC) == 0 || errno != ENOMEM;
}

// A context, optionally with a decoder defined before the bridge first
// sees it (as a page's window has one).
class PageText : public testing::Test {
protected:
    void TearDown() override
    {
        if (context)
            JSGlobalContextRelease(context);
    }
    void make_context(char const* before = nullptr)
    {
        context = JSGlobalContextCreate(nullptr);
        if (before) {
            bridge::JSString script(before);
            JSValueRef exception = nullptr;
            JSEvaluateScript(context, script.get(), nullptr, nullptr, 0, &exception);
            ASSERT_FALSE(exception);
        }
    }
    // The code units of a page string, or nothing for another value.
    std::optional<std::u16string> units(JSValueRef value)
    {
        if (!JSValueIsString(context, value))
            return std::nullopt;
        bridge::JSString text(JSValueToStringCopy(context, value, nullptr));
        auto const* chars = reinterpret_cast<char16_t const*>(JSStringGetCharactersPtr(text.get()));
        return std::u16string(chars, JSStringGetLength(text.get()));
    }

    JSGlobalContextRef context { nullptr };
};

// Decodes bytes as Latin-1, and under `fatal` refuses any byte above
// ASCII: enough to see what the bridge hands the decoder and what it does
// with the answer.
constexpr char const* latin1_decoder = R"JS(
    globalThis.TextDecoder = class {
        constructor(label, options) { this.fatal = !!(options && options.fatal); this.label = label; }
        decode(buffer) {
            const bytes = new Uint8Array(buffer);
            let text = '';
            for (let i = 0; i < bytes.length; ++i) {
                if (this.fatal && bytes[i] > 0x7f) throw new TypeError('ill-formed');
                text += String.fromCharCode(bytes[i]);
            }
            return text;
        }
    };
)JS";

}

TEST(ByteBufferPages, GrowingKeepsTheBytesAndReleasedPagesAreHandedOver)
{
    ByteBuffer buffer;
    EXPECT_EQ(buffer.size(), 0u);
    std::string expected;
    for (int round = 0; round < 40; ++round) {
        std::string piece(1000 + round * 4093, static_cast<char>('a' + round % 26));
        ASSERT_TRUE(buffer.append(piece));
        expected += piece;
        ASSERT_GE(buffer.capacity(), buffer.size());
    }
    EXPECT_EQ(buffer.view(), expected);
    ASSERT_TRUE(buffer.reserve(buffer.capacity() * 8));
    EXPECT_EQ(buffer.view(), expected);

    ByteBuffer moved = std::move(buffer);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(moved.view(), expected);
    ByteBuffer::Pages pages = moved.release();
    EXPECT_EQ(moved.data(), nullptr);
    ASSERT_TRUE(is_mapped(pages.address));
    ByteBuffer::unmap(pages);
    EXPECT_FALSE(is_mapped(pages.address));
}

TEST_F(PageText, WithoutADecoderTheTextGoesThroughUtf16)
{
    make_context();
    struct Case {
        std::string bytes;
        bridge::IllFormed ill_formed;
        std::optional<std::u16string> expected;
    };
    std::vector<Case> const cases {
        { "plain ASCII", bridge::IllFormed::Refuse, u"plain ASCII" },
        { "caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80", bridge::IllFormed::Refuse, u"caf\u00E9 \u4E2D\U0001F600" },
        { std::string("a\0b\0", 4), bridge::IllFormed::Refuse, std::u16string(u"a\0b\0", 4) },
        { "\xEF\xBB\xBF" "bom", bridge::IllFormed::Refuse, u"\uFEFFbom" },
        { "", bridge::IllFormed::Refuse, u"" },
        { "ok\xFF", bridge::IllFormed::Refuse, std::nullopt },
        { "\xED\xA0\x80", bridge::IllFormed::Refuse, std::nullopt },
        { "ok\xFF!", bridge::IllFormed::Replace, u"ok\uFFFD!" },
    };
    for (auto const& c : cases) {
        JSValueRef text = make_text(context, buffer_of(c.bytes), c.ill_formed);
        EXPECT_EQ(units(text), c.expected) << testing::PrintToString(c.bytes);
        if (!c.expected) {
            EXPECT_TRUE(JSValueIsUndefined(context, text));
        }
    }
}

TEST_F(PageText, WithADecoderTheBytesGoToTheDecoderCapturedBeforePageScripts)
{
    make_context(latin1_decoder);
    std::string const big(3 << 20, 'x');
    ByteBuffer bytes = buffer_of(big);
    JSValueRef text = make_text(context, std::move(bytes), bridge::IllFormed::Refuse);
    EXPECT_EQ(units(text), std::u16string(big.size(), u'x'));
    EXPECT_EQ(bytes.data(), nullptr);

    // Replaced after the bridge captured it: the page cannot change what
    // the bridge calls.
    bridge::JSString replace("TextDecoder.prototype.decode = function () { return 'not the bytes'; }");
    JSEvaluateScript(context, replace.get(), nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(units(make_text(context, buffer_of("caf\xC3\xA9"), bridge::IllFormed::Replace)), u"caf\u00C3\u00A9");
    EXPECT_TRUE(JSValueIsUndefined(context, make_text(context, buffer_of("caf\xC3\xA9"), bridge::IllFormed::Refuse)));
    EXPECT_EQ(units(make_text(context, ByteBuffer(), bridge::IllFormed::Refuse)), u"");
}

TEST_F(PageText, PiecesOfAnyLengthMakeOneString)
{
    make_context(latin1_decoder);
    std::string const text = "the quick brown fox jumps over the lazy dog";
    for (std::size_t step : { 1u, 3u, 4u, 5u, 64u }) {
        bridge::TextAssembler assembler(context, bridge::IllFormed::Refuse, 4, 1);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t const count = std::min({ step, assembler.room_size(), text.size() - at });
            ASSERT_GT(count, 0u);
            std::memcpy(assembler.room(), text.data() + at, count);
            ASSERT_TRUE(assembler.take(count));
            at += count;
        }
        EXPECT_EQ(units(assembler.finish()), std::u16string(text.begin(), text.end())) << step;
    }
    bridge::TextAssembler refused(context, bridge::IllFormed::Refuse, 4, 1);
    std::memcpy(refused.room(), "ab\xC3\xA9", 4);
    EXPECT_FALSE(refused.take(4));
    EXPECT_TRUE(JSValueIsUndefined(context, refused.finish()));
}
