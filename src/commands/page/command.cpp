/*
 * Ties a native command to the page it serves, and builds script constructors that run native
 * code. A command holds its controller and web view weakly, or retains one global context from
 * construction to destruction. For a constructor, constructor_for wraps a factory in a block, and
 * make_constructor hangs that block as `__construct` on the prototype of a freshly evaluated
 * script function. When the page says `new`, that function applies the block, which call_block
 * runs.
 */
#include "commands/page/command.h"

#include "bridge/call_scope.h"
#include "bridge/convert.h"
#include "bridge/js_string.h"
#include "bridge/script_class.h"
#include "bridge/wrapper_holder.h"
#include "commands/page/page_controller.h"
#include "platform/script_contexts.h"
#include "platform/services.h"

namespace pontis::commands {

namespace {

platform::ScriptContexts& script_contexts()
{
    // The fallback is static so that a retain and its later release reach the same object while no
    // service is installed.
    static platform::ScriptContexts plain;
    auto* installed = platform::get<platform::ScriptContexts>();
    return installed ? *installed : plain;
}

struct BlockHolder {
    bridge::PrivateTag tag { bridge::PrivateTag::Block };
    Command::Block block;
};

void finalize_block(JSObjectRef object)
{
    // The holder was made with new in make_constructor and belongs to the script object, so
    // whatever the block captured lives until the engine collects it.
    delete static_cast<BlockHolder*>(JSObjectGetPrivate(object));
}

JSValueRef call_block(JSContextRef context, JSObjectRef function, JSObjectRef self, std::size_t argc, JSValueRef const argv[], JSValueRef*)
{
    auto* holder = static_cast<BlockHolder*>(JSObjectGetPrivate(function));
    if (!holder)
        return JSValueMakeUndefined(context);
    bridge::CallScope scope(context);
    JSValueRef result = holder->block(context, self, argc, argv);
    // Under `new`, an undefined result leaves the page with the plain object the engine made,
    // since only an object result replaces it.
    return result ? result : JSValueMakeUndefined(context);
}

// A native block as a script function.
JSClassRef block_class()
{
    static JSClassRef const cls = [] {
        JSClassDefinition definition = kJSClassDefinitionEmpty;
        definition.className = "NativeBlock";
        definition.callAsFunction = call_block;
        definition.finalize = finalize_block;
        return JSClassCreate(&definition);
    }();
    return cls;
}

}

Command::Command(std::shared_ptr<PageController> const& controller)
{
    attach_to_controller(controller);
}

void Command::attach_to_controller(std::shared_ptr<PageController> const& controller)
{
    m_window_controller = controller;
    m_web_view = controller ? controller->web_view() : nullptr;
}

Command::Command(JSContextRef context)
{
    if (!context)
        return;
    // The global context is what gets retained and later released; with a null context
    // m_js_context stays null and the destructor releases nothing.
    m_js_context = JSContextGetGlobalContext(context);
    script_contexts().retain(m_js_context);
}

Command::~Command()
{
    if (m_js_context)
        script_contexts().release(m_js_context);
}

std::string Command::export_name() const
{
    return script_class().name();
}

JSObjectRef Command::make_constructor(Block block, JSContextRef context)
{
    // The parentheses make this an expression whose value is the function. Each evaluation gives a
    // new function with its own prototype, so constructors never share a `__construct`.
    bridge::JSString script("(function () { return this.__construct.apply(this, arguments); });");
    JSValueRef value = JSEvaluateScript(context, script.get(), nullptr, nullptr, 0, nullptr);
    if (!value || !JSValueIsObject(context, value))
        return nullptr;
    auto function = const_cast<JSObjectRef>(value);
    bridge::JSString prototype_name("prototype");
    JSValueRef prototype = JSObjectGetProperty(context, function, prototype_name.get(), nullptr);
    if (!prototype || !JSValueIsObject(context, prototype))
        return nullptr;
    JSObjectRef native = JSObjectMake(context, block_class(), new BlockHolder { bridge::PrivateTag::Block, std::move(block) });
    // Give the block the members of a script function (apply, call, bind).
    JSObjectSetPrototype(context, native, JSObjectGetPrototype(context, function));
    bridge::JSString construct_name("__construct");
    JSObjectSetProperty(context, const_cast<JSObjectRef>(prototype), construct_name.get(), native, kJSPropertyAttributeNone, nullptr);
    return function;
}

JSObjectRef Command::constructor_for(std::function<std::shared_ptr<Exported>()> make)
{
    JSContextRef context = bridge::current_context();
    if (!context)
        return nullptr;
    // Each `new` runs the factory again and wraps the result in the calling context, not the one
    // this constructor was made in.
    return make_constructor(
        [make = std::move(make)](JSContextRef c, JSObjectRef, std::size_t, JSValueRef const*) { return bridge::wrap_object(c, make()); },
        context);
}

}
