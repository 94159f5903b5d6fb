#pragma once

// What the bridge keeps per script context: one script object per native
// object (the engine's weak map: a script object the collector found dead is
// never answered again, even before its finalizer runs),
// the per-class constructor objects, and the store of callbacks owned by
// native objects. Its lifetime follows the context's global object.

#include "bridge/exported.h"
#include "bridge/weak_object_map.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pontis::bridge {

class ScriptClass;

class ContextData : public std::enable_shared_from_this<ContextData> {
public:
    // The data of the context `context` belongs to, made on first use.
    static std::shared_ptr<ContextData> of(JSContextRef context);
    // The data if it exists already.
    static std::shared_ptr<ContextData> find(JSContextRef context);
    // Drops everything the bridge keeps for the context: its callbacks no
    // longer fire, pinned script objects are let go. Used when a frame's
    // window object is cleared and its old context must not be called again.
    static void discard(JSContextRef context);
    // Every live context (for pinning).
    static std::vector<std::shared_ptr<ContextData>> all();

    ~ContextData();

    JSGlobalContextRef global_context() const { return m_context; }
    bool is_discarded() const { return m_discarded; }
    // Runs `done` when the context is discarded: what a page made on the
    // desktop (a status item) goes with the page.
    void when_discarded(std::function<void()> done) { m_when_discarded.push_back(std::move(done)); }

    // The script object of `object` in this context: the same one every time
    // while the engine keeps it.
    JSObjectRef wrap(std::shared_ptr<Exported> const& object);
    // The live script object of `object`, or null.
    JSObjectRef existing_wrapper(Exported const* object) const;

    // The constructor object of a script class in this context; class-level
    // members live on it.
    JSObjectRef constructor_for(ScriptClass const&);

    // Callback store: `function` lives exactly as long as `owner_wrapper`.
    void hold(JSObjectRef owner_wrapper, std::uint64_t id, JSValueRef function);
    JSValueRef held(JSObjectRef owner_wrapper, std::uint64_t id);
    void drop(JSObjectRef owner_wrapper, std::uint64_t id);

    void set_pinned(Exported const* object, bool pinned);

    // A page value read in one pass through built-ins captured before page
    // scripts ran: an object holding a tape of kinds and numbers, the texts
    // and the non-data objects it names; null when over the limits. The
    // tape's format is the conversions' own (convert.cpp).
    struct FlattenLimits {
        std::size_t parts;
        std::size_t units;
        std::size_t depth;
        std::size_t array_length;
    };
    JSValueRef flatten(JSValueRef root, FlattenLimits, JSValueRef* exception);

    // The function that turns an ArrayBuffer of UTF-8 into a page string
    // with the engine's own decoder, captured before page scripts ran (see
    // page_text.h); null where the context has no decoder.
    JSObjectRef text_decoder() const { return m_text_decoder; }

private:
    explicit ContextData(JSGlobalContextRef);
    void install_anchor();
    JSValueRef call_store(char const* operation, std::initializer_list<JSValueRef> arguments, JSValueRef* exception = nullptr);

    JSGlobalContextRef m_context;
    JSObjectRef m_global_object;
    JSObjectRef m_anchor { nullptr };
    // Reachable from the anchor, so alive as long as it is.
    JSObjectRef m_text_decoder { nullptr };
    JSObjectRef m_flatten_function { nullptr };
    JSObjectRef m_ours_function { nullptr };
    JSValueRef m_brand { nullptr };
    bool m_discarded { false };
    JSWeakObjectMapRef m_wrappers { nullptr };
    // Script objects kept alive for pinned native objects.
    std::unordered_map<Exported const*, JSObjectRef> m_protected;
    std::vector<std::function<void()>> m_when_discarded;
    std::unordered_map<ScriptClass const*, JSObjectRef> m_constructors;
};

// Native objects whose script objects the engine collected are released
// here, outside the collector, since their destructors may call the engine.
void release_collected_objects();
void defer_release(std::shared_ptr<Exported>);

}
