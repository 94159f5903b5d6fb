#include "platform/fake/fake_page.h"

#include "bridge/call_scope.h"
#include "bridge/context_data.h"
#include "bridge/convert.h"
#include "bridge/js_string.h"

#include <cstring>

// A full, synchronous collection; the engine exports it for tests.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef);

namespace pontis::fake {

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

constexpr char const* dom_shim = R"JS((function (g) {
    'use strict';
    function EventTarget() { Object.defineProperty(this, '__listeners', { value: {} }); }
    EventTarget.prototype.addEventListener = function (type, fn) {
        (this.__listeners[type] = this.__listeners[type] || []).push(fn);
    };
    EventTarget.prototype.removeEventListener = function (type, fn) {
        const list = this.__listeners[type] || [];
        const i = list.indexOf(fn);
        if (i >= 0) list.splice(i, 1);
    };
    function invoke(target, e) {
        e.currentTarget = target;
        for (const fn of (target.__listeners[e.type] || []).slice()) {
            try { typeof fn === 'function' ? fn.call(target, e) : fn.handleEvent(e); }
            catch (err) { g.__listenerErrors.push(String(err)); }
            if (e.__stopped) break;
        }
    }
    EventTarget.prototype.dispatchEvent = function (e) {
        e.target = this;
        invoke(this, e);
        // Events on the document bubble up to the window.
        if (e.bubbles && !e.__stopped && this === g.document) invoke(g, e);
        return !e.defaultPrevented;
    };

    function Event(type, init) {
        this.type = type === undefined ? '' : String(type);
        this.bubbles = !!(init && init.bubbles);
        this.cancelable = !!(init && init.cancelable);
        this.defaultPrevented = false;
        this.__stopped = false;
    }
    Event.prototype.initEvent = function (type, bubbles, cancelable) {
        this.type = String(type); this.bubbles = !!bubbles; this.cancelable = !!cancelable;
    };
    Event.prototype.preventDefault = function () { if (this.cancelable) this.defaultPrevented = true; };
    Event.prototype.stopPropagation = function () { this.__stopped = true; };
    function CustomEvent(type, init) {
        Event.call(this, type, init);
        this.detail = init && init.detail !== undefined ? init.detail : null;
    }
    CustomEvent.prototype = Object.create(Event.prototype);

    function Element(tag) {
        EventTarget.call(this);
        this.tagName = String(tag).toUpperCase();
        this.children = [];
        this.textContent = '';
        this.innerHTML = '';
        this.attributes = {};
        this.style = {};
    }
    Element.prototype = Object.create(EventTarget.prototype);
    Element.prototype.appendChild = function (child) { this.children.push(child); return child; };
    Element.prototype.setAttribute = function (k, v) { this.attributes[k] = String(v); };
    Element.prototype.getAttribute = function (k) { return k in this.attributes ? this.attributes[k] : null; };

    const document = new EventTarget();
    const head = new Element('head');
    const body = new Element('body');
    document.head = head;
    document.body = body;
    document.createEvent = function () { return new Event(''); };
    document.createElement = function (tag) { return new Element(tag); };
    document.createTextNode = function (text) { return { nodeType: 3, textContent: String(text) }; };
    document.getElementsByTagName = function (tag) {
        tag = String(tag).toLowerCase();
        return tag === 'head' ? [head] : tag === 'body' ? [body] : [];
    };

    EventTarget.call(g);
    for (const k of ['addEventListener', 'removeEventListener', 'dispatchEvent'])
        g[k] = EventTarget.prototype[k];
    g.window = g;
    g.self = g;
    g.document = document;
    g.Event = Event;
    g.CustomEvent = CustomEvent;
    g.location = { href: g.__pageURL };
    g.__listenerErrors = [];
    g.__consoleLines = [];
    g.console = { log: function () { g.__consoleLines.push(Array.prototype.map.call(arguments, String).join(' ')); } };
    g.console.info = g.console.warn = g.console.error = g.console.log;
})(this);)JS";

}

FakePage::FakePage(std::string url) : m_url(std::move(url)), m_context(JSGlobalContextCreate(nullptr))
{
    set_global("__pageURL", bridge::make_string(m_context, m_url));
    eval(dom_shim);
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
