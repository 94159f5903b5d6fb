// Texts and bytes into the page: buffers of their own pages that grow
// without losing a byte, bytes written straight into the engine's memory,
// and text that is what UTF-8 says, through the page's decoder (captured
// before page scripts) where the context has one and through UTF-16 where
// it has none.

#include "bridge/js_string.h"
#include "bridge/page_text.h"
#include "foundation/byte_buffer.h"
#include "foundation/output_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <thread>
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
    while (!text.step()) { }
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
        { "\xEF\xBB\xBF"
          "bom",
            bridge::IllFormed::Refuse, u"\uFEFFbom" },
        { "", bridge::IllFormed::Refuse, u"" },
        { "ok\xFF", bridge::IllFormed::Refuse, std::nullopt },
        { "\xED\xA0\x80", bridge::IllFormed::Refuse, std::nullopt },
        { "ok\xFF!", bridge::IllFormed::Replace, u"ok\uFFFD!" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        JSValueRef text = make_text(context, buffer_of(c.bytes), c.ill_formed);
        EXPECT_EQ(units(text), c.expected);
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
        SCOPED_TRACE(testing::Message() << "pieces of " << step);
        bridge::TextAssembler assembler(context, bridge::IllFormed::Refuse, 4, 1);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t const count = std::min({ step, assembler.room_size(), text.size() - at });
            ASSERT_GT(count, 0u);
            std::memcpy(assembler.room(), text.data() + at, count);
            ASSERT_TRUE(assembler.take(count));
            at += count;
        }
        EXPECT_EQ(units(assembler.finish()), std::u16string(text.begin(), text.end()));
    }
    bridge::TextAssembler refused(context, bridge::IllFormed::Refuse, 4, 1);
    std::memcpy(refused.room(), "ab\xC3\xA9", 4);
    EXPECT_FALSE(refused.take(4));
    EXPECT_TRUE(JSValueIsUndefined(context, refused.finish()));
}

namespace {

// Writes `bytes` through the writer's side in commits of at most `step`.
void write_through(OutputChunks& chunks, std::string_view bytes, std::size_t step)
{
    while (!bytes.empty()) {
        std::span<char> room = chunks.room();
        ASSERT_FALSE(room.empty());
        std::size_t const count = std::min({ room.size(), step, bytes.size() });
        std::memcpy(room.data(), bytes.data(), count);
        chunks.commit(count);
        bytes.remove_prefix(count);
    }
}

std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
    return bytes;
}

}

TEST(OutputChunksOrder, ChunksAreWholeInOrderAndTheListenerHearsEachAndTheClose)
{
    struct Case {
        std::size_t size;
        std::size_t step;
    };
    std::size_t const chunk = OutputChunks::chunk_size;
    for (auto c : std::vector<Case> {
             { 0, 1 }, { 10, 3 }, { chunk, 65536 }, { chunk + 1, 65536 }, { 2 * chunk + 12345, 1 << 20 }, { 3 * chunk, 4093 } }) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes in writes of " << c.step);
        OutputChunks chunks;
        int heard = 0;
        chunks.set_listener([&] { ++heard; });
        std::string const bytes = pattern(c.size);
        write_through(chunks, bytes, c.step);
        EXPECT_FALSE(chunks.is_closed());
        chunks.close();
        // Once for each full chunk, once for the close.
        EXPECT_EQ(heard, static_cast<int>(c.size / chunk) + 1);
        std::string got;
        while (auto taken = chunks.take()) {
            EXPECT_TRUE(taken->size() == chunk || !chunks.has_ready());
            got += taken->view();
        }
        EXPECT_TRUE(chunks.is_drained());
        EXPECT_EQ(got.size(), bytes.size());
        EXPECT_TRUE(got == bytes);
    }
}

TEST(OutputChunksOrder, AChunkGivenBackIsWhereTheNextBytesGo)
{
    OutputChunks chunks;
    std::string const bytes = pattern(OutputChunks::chunk_size);
    write_through(chunks, bytes, 1 << 20);
    auto first = chunks.take();
    ASSERT_TRUE(first);
    char const* const address = first->data();
    EXPECT_TRUE(first->view() == bytes);
    chunks.give_back(std::move(*first));
    // The writer's next room is the same memory, already in use.
    std::span<char> room = chunks.room();
    EXPECT_EQ(room.data(), address);
    EXPECT_EQ(room.size(), OutputChunks::chunk_size);
    write_through(chunks, "tail", 4);
    chunks.close();
    EXPECT_EQ(chunks.take_all().view(), "tail");
    EXPECT_TRUE(chunks.is_drained());

    // What nobody took comes out in one buffer of its size.
    OutputChunks untaken;
    std::string const more = pattern(2 * OutputChunks::chunk_size + 5);
    write_through(untaken, more, 1 << 16);
    untaken.close();
    ByteBuffer all = untaken.take_all();
    EXPECT_TRUE(all.view() == more);
    EXPECT_LT(all.capacity(), more.size() + 4096);
}

TEST_F(PageText, OutputBecomesTextWhileItIsStillWritten)
{
    make_context(latin1_decoder);
    auto chunks = std::make_shared<OutputChunks>();
    std::string const bytes = pattern(3 * OutputChunks::chunk_size + 1000);
    std::size_t const chunk = OutputChunks::chunk_size;
    // The writer hands over one chunk at a time and goes on only once the
    // text has taken it; the last part comes with the close.
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t ready = 0, taken = 0;
    chunks->set_listener([&] {
        std::lock_guard lock(mutex);
        ++ready;
        changed.notify_all();
    });
    std::vector<char const*> addresses;
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            addresses.push_back(chunks->room().data());
            write_through(*chunks, std::string_view(bytes).substr(at, chunk), 1 << 16);
            if (at + chunk >= bytes.size())
                break;
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return taken * chunk > at; });
        }
        chunks->close();
    });
    bridge::BufferText text(context, chunks, bridge::IllFormed::Replace);
    for (;;) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ready > taken || chunks->is_closed(); });
        }
        bool const closed = chunks->is_closed();
        ASSERT_TRUE(text.has_ready_piece());
        bool const done = text.step();
        {
            std::lock_guard lock(mutex);
            taken = std::max(taken, ready);
            changed.notify_all();
        }
        // Every piece before the last was taken while the output was open.
        if (!closed) {
            EXPECT_FALSE(done);
        }
        if (done)
            break;
    }
    writer.join();
    EXPECT_EQ(units(text.finish()), std::u16string(bytes.begin(), bytes.end()));
    // Each chunk after the first went into the memory of one given back.
    ASSERT_EQ(addresses.size(), 4u);
    EXPECT_EQ(addresses[1], addresses[0]);
    EXPECT_EQ(addresses[2], addresses[0]);
}

TEST_F(PageText, AFailedTextStillTakesEveryChunk)
{
    make_context(latin1_decoder);
    auto chunks = std::make_shared<OutputChunks>();
    bridge::BufferText text(context, chunks, bridge::IllFormed::Refuse);
    write_through(*chunks, std::string(OutputChunks::chunk_size, '\xFF'), 1 << 20);
    write_through(*chunks, std::string(OutputChunks::chunk_size, 'x'), 1 << 20);
    chunks->close();
    while (!text.step()) { }
    EXPECT_TRUE(chunks->is_drained());
    EXPECT_TRUE(JSValueIsUndefined(context, text.finish()));
}
