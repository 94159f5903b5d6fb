#include "platform/fake/fake_page.h"

#include "bridge/call_scope.h"
#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "bridge/js_string.h"

#include <cstring>
#include <string_view>

// A full, synchronous collection; the engine exports it for tests.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef);

namespace pontis::fake {

// dom_shim.js, embedded at build time.
extern std::string_view const dom_shim;

namespace {

// The collector scans the stack conservatively: wipe what earlier, deeper
// calls left below this frame so stale pointers keep nothing alive.
[[gnu::noinline]] void clear_stack_below()
{
    volatile char area[256 * 1024];
    for (std::size_t i = 0; i < sizeof area; i += 64)
        area[i] = 0;
    std::memset(const_cast<char*>(area), 0, sizeof area);
}

}

FakePage::FakePage(std::string url)
    : m_url(std::move(url))
    , m_context(JSGlobalContextCreate(nullptr))
{
    set_global("__pageURL", bridge::make_string(m_context, m_url));
    eval(std::string(dom_shim));
}

FakePage::~FakePage()
{
    JSGlobalContextRelease(m_context);
    bridge::release_collected_objects();
}

JSValueRef FakePage::eval_raw(std::string const& script)
{
    bridge::JSString text(script);
    bridge::JSString source(m_url);
    JSValueRef exception = nullptr;
    JSValueRef result = JSEvaluateScript(m_context, text.get(), nullptr, source.get(), 1, &exception);
    if (exception) {
        m_last_exception = bridge::to_text(m_context, exception, nullptr).value_or("exception");
        return nullptr;
    }
    m_last_exception.reset();
    return result;
}

Value FakePage::eval(std::string const& script)
{
    JSValueRef result = eval_raw(script);
    Value value = result ? bridge::to_value(m_context, result, nullptr) : Value {};
    bridge::release_collected_objects();
    return value;
}

void FakePage::set_global(std::string const& name, JSValueRef value)
{
    bridge::JSString key(name);
    JSObjectSetProperty(m_context, global(), key.get(), value, kJSPropertyAttributeNone, nullptr);
}

void FakePage::collect_garbage()
{
    // Twice: the first pass may only finalize wrappers whose native objects
    // let go of more script values when released.
    for (int pass = 0; pass < 2; ++pass) {
        clear_stack_below();
        JSSynchronousGarbageCollectForDebugging(m_context);
        bridge::release_collected_objects();
    }
}

std::vector<std::string> FakePage::console_lines() const
{
    auto* self = const_cast<FakePage*>(this);
    auto lines = self->eval("__consoleLines");
    std::vector<std::string> out;
    if (lines.is_array()) {
        for (auto const& line : lines.as_array())
            out.push_back(line.string_or());
    }
    return out;
}

}
