#include "bridge/context_data.h"

#include "bridge/js_string.h"
#include "bridge/page_text.h"
#include "bridge/script_class.h"
#include "bridge/wrapper_holder.h"

#include <algorithm>
#include <iterator>

namespace pontis::bridge {

// The conversions' script for each context (scripts/store.js, embedded at
// build time): the functions native objects own, and the flattening of page
// values into a tape (bridge/tape_kinds.def).
extern std::string_view const store_script;

namespace {

// Keyed by the global object: a frame's new document gets a new one.
std::unordered_map<JSObjectRef, std::weak_ptr<ContextData>>& registry()
{
    static std::unordered_map<JSObjectRef, std::weak_ptr<ContextData>> contexts;
    return contexts;
}

std::vector<std::shared_ptr<Exported>>& graveyard()
{
    static std::vector<std::shared_ptr<Exported>> objects;
    return objects;
}

struct AnchorHolder {
    PrivateTag tag { PrivateTag::Anchor };
    std::shared_ptr<ContextData> data;
};

void finalize_anchor(JSObjectRef anchor)
{
    delete static_cast<AnchorHolder*>(JSObjectGetPrivate(anchor));
}

JSClassRef anchor_class()
{
    static JSClassRef const cls = [] {
        JSClassDefinition definition = kJSClassDefinitionEmpty;
        definition.className = "PontisBridge";
        definition.finalize = finalize_anchor;
        return JSClassCreate(&definition);
    }();
    return cls;
}

constexpr char const* anchor_name = "__pontisBridge";

// Whether a page object is one the conversions decide on natively although
// it looks like data: a script object of a native object, or a date.
JSValueRef is_native_value(JSContextRef context, JSObjectRef, JSObjectRef, std::size_t count, JSValueRef const* arguments, JSValueRef*)
{
    bool native = count > 0 && (holder_of(context, arguments[0]) || JSValueIsDate(context, arguments[0]));
    return JSValueMakeBoolean(context, native);
}

JSObjectRef property_object(JSContextRef context, JSObjectRef object, char const* name, JSValueRef* exception = nullptr)
{
    JSString key(name);
    JSValueRef ignored = nullptr;
    JSValueRef value = JSObjectGetProperty(context, object, key.get(), exception ? exception : &ignored);
    return value && JSValueIsObject(context, value) ? const_cast<JSObjectRef>(value) : nullptr;
}

}

std::shared_ptr<ContextData> ContextData::find(JSContextRef context)
{
    JSObjectRef global = JSContextGetGlobalObject(context);
    auto it = registry().find(global);
    if (it == registry().end())
        return nullptr;
    auto data = it->second.lock();
    // The collector may finalize a dead context's anchor after a new global
    // object took the same address: the anchor on the global decides. A
    // lookup that raised decides nothing.
    JSValueRef exception = nullptr;
    if (data && property_object(context, global, anchor_name, &exception) != data->m_anchor && !exception) {
        registry().erase(it);
        return nullptr;
    }
    return data;
}

std::shared_ptr<ContextData> ContextData::of(JSContextRef context)
{
    if (auto existing = find(context))
        return existing;
    std::shared_ptr<ContextData> data(new ContextData(JSContextGetGlobalContext(context)));
    registry()[data->m_global_object] = data;
    data->install_anchor();
    return data;
}

void ContextData::discard(JSContextRef context)
{
    // A frame's old context may already answer with the window of its next
    // document, whose anchor is not this data's: the context itself decides.
    std::shared_ptr<ContextData> data;
    JSGlobalContextRef global_context = JSContextGetGlobalContext(context);
    for (auto const& [global, weak] : registry()) {
        if (auto candidate = weak.lock(); candidate && candidate->m_context == global_context) {
            data = std::move(candidate);
            break;
        }
    }
    if (!data || data->m_discarded)
        return;
    data->m_discarded = true;
    for (auto const& [object, wrapper] : data->m_protected)
        JSValueUnprotect(data->m_context, wrapper);
    data->m_protected.clear();
    data->call_store("reset", {});
    auto done = std::move(data->m_when_discarded);
    for (auto const& listener : done)
        listener();
}

std::vector<std::shared_ptr<ContextData>> ContextData::all()
{
    std::vector<std::shared_ptr<ContextData>> out;
    for (auto const& [global, weak] : registry()) {
        if (auto data = weak.lock())
            out.push_back(std::move(data));
    }
    return out;
}

ContextData::ContextData(JSGlobalContextRef context)
    : m_context(context)
    , m_global_object(JSContextGetGlobalObject(context))
{ }

ContextData::~ContextData()
{
    // Runs when the collector finalizes the anchor: no engine calls here.
    auto it = registry().find(m_global_object);
    if (it != registry().end() && it->second.expired())
        registry().erase(it);
}

void ContextData::install_anchor()
{
    m_wrappers = JSWeakObjectMapCreate(m_context, nullptr, nullptr);
    m_anchor = JSObjectMake(m_context, anchor_class(), new AnchorHolder { PrivateTag::Anchor, shared_from_this() });
    JSString name(anchor_name);
    JSObjectSetProperty(m_context, m_global_object, name.get(), m_anchor,
        kJSPropertyAttributeDontEnum | kJSPropertyAttributeDontDelete | kJSPropertyAttributeReadOnly, nullptr);

    JSString script(store_script);
    JSValueRef store = JSEvaluateScript(m_context, script.get(), nullptr, nullptr, 0, nullptr);
    JSString store_name("store");
    JSObjectSetProperty(m_context, m_anchor, store_name.get(), store, kJSPropertyAttributeDontDelete, nullptr);

    // Read-only on the anchor, so it lives as long as the anchor and no
    // page script can put another function in its place.
    JSString decoder_script(text_decoder_script);
    JSValueRef decoder = JSEvaluateScript(m_context, decoder_script.get(), nullptr, nullptr, 0, nullptr);
    if (decoder && JSValueIsObject(m_context, decoder) && JSObjectIsFunction(m_context, const_cast<JSObjectRef>(decoder))) {
        m_text_decoder = const_cast<JSObjectRef>(decoder);
        JSString decoder_name("decodeText");
        JSObjectSetProperty(m_context, m_anchor, decoder_name.get(), decoder,
            kJSPropertyAttributeDontDelete | kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum, nullptr);
    }
    // Every script object of a native object carries this symbol, so the
    // conversions tell one from data without a call per object.
    JSString brand_description("pontis.native");
    m_brand = JSValueMakeSymbol(m_context, brand_description.get());
    JSString brand_name("brand");
    JSObjectSetProperty(m_context, m_anchor, brand_name.get(), m_brand, kJSPropertyAttributeDontDelete, nullptr);
}

JSValueRef ContextData::call_store(char const* operation, std::initializer_list<JSValueRef> arguments, JSValueRef* exception)
{
    JSObjectRef store = property_object(m_context, m_anchor, "store");
    if (!store)
        return nullptr;
    JSObjectRef function = property_object(m_context, store, operation);
    if (!function)
        return nullptr;
    JSValueRef ignored = nullptr;
    return JSObjectCallAsFunction(m_context, function, store, arguments.size(), arguments.begin(), exception ? exception : &ignored);
}

JSValueRef ContextData::flatten(JSValueRef root, FlattenLimits limits, JSValueRef* exception)
{
    if (!m_flatten_function) {
        JSObjectRef store = property_object(m_context, m_anchor, "store");
        m_flatten_function = store ? property_object(m_context, store, "flatten") : nullptr;
        if (!m_flatten_function)
            return nullptr;
        // Kept alive by the anchor, like the store.
        m_ours_function = JSObjectMakeFunctionWithCallback(m_context, nullptr, is_native_value);
        JSString name("ours");
        JSObjectSetProperty(m_context, m_anchor, name.get(), m_ours_function, kJSPropertyAttributeDontDelete, nullptr);
    }
    JSValueRef const arguments[] = { root, m_ours_function, m_brand, JSValueMakeNumber(m_context, static_cast<double>(limits.parts)),
        JSValueMakeNumber(m_context, static_cast<double>(limits.units)), JSValueMakeNumber(m_context, static_cast<double>(limits.depth)),
        JSValueMakeNumber(m_context, static_cast<double>(limits.array_length)) };
    return JSObjectCallAsFunction(m_context, m_flatten_function, nullptr, std::size(arguments), arguments, exception);
}

JSObjectRef ContextData::existing_wrapper(Exported const* object) const
{
    return JSWeakObjectMapGet(m_context, m_wrappers, const_cast<Exported*>(object));
}

JSObjectRef ContextData::wrap(std::shared_ptr<Exported> const& object)
{
    if (!object)
        return nullptr;
    if (auto existing = existing_wrapper(object.get()))
        return existing;
    auto* holder = new WrapperHolder { PrivateTag::Wrapper, &object->script_class(), object };
    JSObjectRef wrapper = JSObjectMake(m_context, object->script_class().instance_class(), holder);
    JSObjectSetPropertyForKey(m_context, wrapper, m_brand, JSValueMakeBoolean(m_context, true),
        kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum | kJSPropertyAttributeDontDelete, nullptr);
    JSWeakObjectMapSet(m_context, m_wrappers, object.get(), wrapper);
    if (object->wrappers_pinned() && !m_discarded) {
        JSValueProtect(m_context, wrapper);
        m_protected[object.get()] = wrapper;
    }
    return wrapper;
}

void ContextData::set_pinned(Exported const* object, bool pinned)
{
    if (pinned) {
        // Only a live script object is kept: protecting one the collector
        // already found dead would not stop its cell being swept. Without
        // one, the next wrap makes a new, protected script object.
        JSObjectRef live = m_discarded || m_protected.contains(object) ? nullptr : existing_wrapper(object);
        if (live) {
            JSValueProtect(m_context, live);
            m_protected[object] = live;
        }
        return;
    }
    auto it = m_protected.find(object);
    if (it == m_protected.end())
        return;
    JSValueUnprotect(m_context, it->second);
    m_protected.erase(it);
}

JSObjectRef ContextData::constructor_for(ScriptClass const& script_class)
{
    auto it = m_constructors.find(&script_class);
    if (it != m_constructors.end())
        return it->second;
    JSObjectRef constructor = JSObjectMake(m_context, script_class.constructor_class(), nullptr);
    // Kept alive by the anchor, which lives as long as the global object.
    JSString key("constructor:" + script_class.name());
    JSObjectSetProperty(m_context, m_anchor, key.get(), constructor, kJSPropertyAttributeDontDelete, nullptr);
    m_constructors[&script_class] = constructor;
    return constructor;
}

void ContextData::hold(JSObjectRef owner_wrapper, std::uint64_t id, JSValueRef function)
{
    if (m_discarded)
        return;
    call_store("hold", { owner_wrapper, JSValueMakeNumber(m_context, static_cast<double>(id)), function });
}

JSValueRef ContextData::held(JSObjectRef owner_wrapper, std::uint64_t id)
{
    if (m_discarded)
        return nullptr;
    return call_store("held", { owner_wrapper, JSValueMakeNumber(m_context, static_cast<double>(id)) });
}

void ContextData::drop(JSObjectRef owner_wrapper, std::uint64_t id)
{
    call_store("drop", { owner_wrapper, JSValueMakeNumber(m_context, static_cast<double>(id)) });
}

void defer_release(std::shared_ptr<Exported> object)
{
    if (object)
        graveyard().push_back(std::move(object));
}

void release_collected_objects()
{
    // Destructors may let go of more objects; loop until none is left.
    while (!graveyard().empty()) {
        auto objects = std::move(graveyard());
        graveyard().clear();
        objects.clear();
    }
}

}
