#include "bridge/convert.h"

#include "bridge/context_data.h"
#include "bridge/js_string.h"
#include "bridge/wrapper_holder.h"
#include "foundation/log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pontis::bridge {

namespace {

// One budget per conversion. Every value counts each time it is reached, so
// an object shared many times over costs what its expansion would.
constexpr std::size_t max_nodes = 2u << 20;
constexpr std::size_t max_bytes = std::size_t(256) << 20;
// Arrays longer than this are cut: no page value may exhaust memory here.
constexpr unsigned max_array_length = 1u << 20;
constexpr std::size_t max_depth = 256;

constexpr std::uint32_t no_node = std::numeric_limits<std::uint32_t>::max();

// One member of a converted array or object: a finished native value, or a
// converted page object.
struct Part {
    Value leaf;
    std::uint32_t node { no_node };
};

// A page array or object read once. A sub-object reached again is not read
// from the engine again: the native value is built from its node as many
// times as it was reached, which costs native copies instead of engine calls.
struct Node {
    bool is_array { false };
    std::vector<std::string> keys;
    std::vector<Part> parts;
};

// What one conversion knows of a page object it reached.
struct Visit {
    std::uint32_t node { no_node };
    // What its expansion cost, and how deep it reaches below itself.
    std::size_t nodes { 0 };
    std::size_t bytes { 0 };
    std::size_t height { 0 };
    bool in_progress { false };
    bool reusable { false };
};

struct Converter {
    JSContextRef context;
    std::shared_ptr<ContextData> data;
    // Always set: an engine call that raised must never leave its exception
    // pending for the next, unrelated call.
    JSValueRef exception { nullptr };
    std::vector<Node> graph {};
    // Every object reached is protected while it is a key here: a getter's
    // fresh object could otherwise be collected and its address reused.
    std::unordered_map<JSObjectRef, Visit> visits {};
    std::size_t depth { 0 };
    // Whether a cycle or the depth limit cut something below the object
    // being read.
    bool cut { false };
    std::size_t height { 0 };
    std::size_t nodes { 0 };
    std::size_t bytes { 0 };
    bool over_budget { false };
    bool refused { false };

    Converter(JSContextRef c, std::shared_ptr<ContextData> d) : context(c), data(std::move(d)) { }
    Converter(Converter const&) = delete;
    Converter& operator=(Converter const&) = delete;
    ~Converter()
    {
        for (auto const& [object, visit] : visits)
            JSValueUnprotect(context, object);
    }

    bool failed() const { return exception || over_budget; }

    bool spend(std::size_t node_count, std::size_t byte_count)
    {
        nodes += node_count;
        bytes += byte_count;
        if (nodes > max_nodes || bytes > max_bytes)
            over_budget = true;
        return !over_budget;
    }

    Part convert(JSValueRef value)
    {
        if (!spend(1, 0))
            return {};
        switch (JSValueGetType(context, value)) {
        case kJSTypeUndefined:
            return {};
        case kJSTypeNull:
            return { Null {} };
        case kJSTypeBoolean:
            return { JSValueToBoolean(context, value) };
        case kJSTypeNumber:
            return { JSValueToNumber(context, value, nullptr) };
        case kJSTypeString: {
            JSString string(JSValueToStringCopy(context, value, nullptr));
            std::string text = string.utf8();
            if (!spend(0, text.size()))
                return {};
            return { std::move(text) };
        }
        case kJSTypeObject:
            return convert_object(const_cast<JSObjectRef>(value));
        default:
            // Symbols and anything newer have no native counterpart.
            return {};
        }
    }

    Part convert_object(JSObjectRef object)
    {
        if (auto* holder = holder_of(context, object))
            return { Value(holder->object) };
        if (JSValueIsDate(context, object))
            return { Date { JSValueToNumber(context, object, &exception) } };
        if (JSObjectIsFunction(context, object)) {
            refused = true;
            return {};
        }
        auto [at, first] = visits.try_emplace(object);
        Visit& visit = at->second;
        if (first) {
            JSValueProtect(context, object);
        } else if (visit.in_progress) {
            // A value that contains itself is cut where it comes round again.
            cut = true;
            return {};
        } else if (visit.reusable && depth + visit.height <= max_depth) {
            // Counted as if read again; this reach already paid for itself.
            if (!spend(visit.nodes - 1, visit.bytes))
                return {};
            height = std::max(height, visit.height);
            return { {}, visit.node };
        }
        if (depth >= max_depth) {
            cut = true;
            return {};
        }

        std::size_t const nodes_before = nodes - 1, bytes_before = bytes;
        bool const outer_cut = std::exchange(cut, false);
        std::size_t const outer_height = std::exchange(height, 0);
        visit.in_progress = true;
        ++depth;
        Node node;
        bool const made = JSValueIsArray(context, object) ? convert_array(object, node) : convert_dictionary(object, node);
        --depth;
        // Nodes of an unordered map stay where they are while it grows.
        visit.in_progress = false;
        // Only a part without cycles is the same wherever it is reached: one
        // with a cut keeps members that, reached from inside the cycle
        // elsewhere, are cut there.
        visit.reusable = !cut && !failed();
        visit.nodes = nodes - nodes_before;
        visit.bytes = bytes - bytes_before;
        visit.height = height + 1;
        cut = cut || outer_cut;
        height = std::max(outer_height, visit.height);
        visit.node = no_node;
        if (failed() || !made)
            return {};
        visit.node = static_cast<std::uint32_t>(graph.size());
        graph.push_back(std::move(node));
        return { {}, visit.node };
    }

    bool convert_array(JSObjectRef object, Node& node)
    {
        static JSString const length_name("length");
        JSValueRef length_value = JSObjectGetProperty(context, object, length_name.get(), &exception);
        if (failed())
            return false;
        std::uint32_t length = std::min(double_to_uint32(JSValueToNumber(context, length_value, &exception)), max_array_length);
        node.is_array = true;
        node.parts.reserve(std::min<std::size_t>(length, max_nodes - std::min(nodes, max_nodes)));
        for (std::uint32_t i = 0; i < length; ++i) {
            JSValueRef item = JSObjectGetPropertyAtIndex(context, object, i, &exception);
            if (failed())
                return false;
            node.parts.push_back(convert(item));
            if (failed())
                return false;
        }
        return true;
    }

    bool convert_dictionary(JSObjectRef object, Node& node)
    {
        JSValueRef entries = data ? data->data_entries(object, &exception) : nullptr;
        if (failed() || !entries)
            return false;
        if (!JSValueIsObject(context, entries)) {
            refused = true;
            return false;
        }
        auto* list = const_cast<JSObjectRef>(entries);
        static JSString const length_name("length");
        std::uint32_t count = double_to_uint32(JSValueToNumber(context, JSObjectGetProperty(context, list, length_name.get(), &exception), &exception));
        node.keys.reserve(count / 2);
        node.parts.reserve(count / 2);
        for (std::uint32_t i = 0; i + 1 < count && !failed(); i += 2) {
            JSString key(JSValueToStringCopy(context, JSObjectGetPropertyAtIndex(context, list, i, &exception), &exception));
            std::string name = key.utf8();
            if (failed() || !spend(1, name.size()))
                break;
            Part converted = convert(JSObjectGetPropertyAtIndex(context, list, i + 1, &exception));
            node.keys.push_back(std::move(name));
            node.parts.push_back(std::move(converted));
        }
        return !failed();
    }
};

// Builds the native value of a conversion's graph: each node as many times
// as it was reached, its contents moved out the last time.
class Builder {
public:
    explicit Builder(std::vector<Node>& graph) : m_graph(graph), m_builds(graph.size(), 0) { }

    Value build(Part& root)
    {
        if (root.node == no_node)
            return std::move(root.leaf);
        m_builds[root.node] = 1;
        // Nodes are added after their parts, so a node's index is above all of its parts'.
        for (std::size_t i = m_graph.size(); i-- > 0;) {
            for (auto const& part : m_graph[i].parts) {
                if (part.node != no_node)
                    m_builds[part.node] += m_builds[i];
            }
        }
        return build_node(root.node);
    }

private:
    Value take(Part& part, bool last)
    {
        if (part.node != no_node)
            return build_node(part.node);
        return last ? std::move(part.leaf) : part.leaf;
    }

    Value build_node(std::uint32_t index)
    {
        Node& node = m_graph[index];
        bool const last = --m_builds[index] == 0;
        if (node.is_array) {
            Array items;
            items.reserve(node.parts.size());
            for (auto& part : node.parts)
                items.push_back(take(part, last));
            return items;
        }
        Dictionary dictionary;
        dictionary.reserve(node.parts.size());
        for (std::size_t i = 0; i < node.parts.size(); ++i)
            dictionary.set(last ? std::move(node.keys[i]) : node.keys[i], take(node.parts[i], last));
        return dictionary;
    }

    std::vector<Node>& m_graph;
    std::vector<std::size_t> m_builds;
};

}

Value to_value(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value)
        return {};
    Converter converter { context, ContextData::of(context) };
    Part result = converter.convert(value);
    if (converter.refused)
        log_line("Conversion: a function or host object where data is expected was left out");
    if (converter.over_budget) {
        log_format("Conversion: a value of more than %@ parts or %@ bytes was refused", std::to_string(max_nodes), std::to_string(max_bytes));
        return {};
    }
    if (converter.exception) {
        if (exception)
            *exception = converter.exception;
        return {};
    }
    return Builder(converter.graph).build(result);
}

JSValueRef make_string(JSContextRef context, std::string_view text)
{
    JSString string(text);
    return JSValueMakeString(context, string.get());
}

JSValueRef to_js(JSContextRef context, Value const& value)
{
    if (value.is_empty())
        return JSValueMakeUndefined(context);
    if (value.is_null())
        return JSValueMakeNull(context);
    if (value.is_bool())
        return JSValueMakeBoolean(context, value.as_bool());
    if (value.is_number())
        return JSValueMakeNumber(context, value.as_number());
    if (value.is_string())
        return make_string(context, value.as_string());
    if (value.is_date()) {
        JSValueRef time = JSValueMakeNumber(context, value.as_date().milliseconds);
        return JSObjectMakeDate(context, 1, &time, nullptr);
    }
    if (value.is_object())
        return wrap_object(context, value.as_object());
    if (value.is_array()) {
        auto const& items = value.as_array();
        std::vector<JSValueRef> converted;
        converted.reserve(items.size());
        for (auto const& item : items)
            converted.push_back(to_js(context, item));
        return JSObjectMakeArray(context, converted.size(), converted.data(), nullptr);
    }
    JSObjectRef object = JSObjectMake(context, nullptr, nullptr);
    for (auto const& [key, item] : value.as_dictionary()) {
        JSString name(key);
        JSObjectSetProperty(context, object, name.get(), to_js(context, item), kJSPropertyAttributeNone, nullptr);
    }
    return object;
}

Text to_text(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value || JSValueIsUndefined(context, value))
        return {};
    if (JSValueIsNull(context, value))
        return Text::null();
    JSValueRef ignored = nullptr;
    JSStringRef string = JSValueToStringCopy(context, value, exception ? exception : &ignored);
    if (!string)
        return {};
    JSString owned(string);
    return owned.utf8();
}

Number to_number_object(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value || JSValueIsUndefined(context, value))
        return {};
    if (JSValueIsNull(context, value))
        return Number::null();
    JSValueRef ignored = nullptr;
    return JSValueToNumber(context, value, exception ? exception : &ignored);
}

double to_double(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    JSValueRef ignored = nullptr;
    return value ? JSValueToNumber(context, value, exception ? exception : &ignored) : std::numeric_limits<double>::quiet_NaN();
}

std::int32_t to_int32(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    return double_to_int32(to_double(context, value, exception));
}

std::uint32_t to_uint32(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    return double_to_uint32(to_double(context, value, exception));
}

bool to_bool(JSContextRef context, JSValueRef value)
{
    return value && JSValueToBoolean(context, value);
}

std::uint32_t double_to_uint32(double number)
{
    if (!std::isfinite(number))
        return 0;
    double integer = std::trunc(number);
    double modulo = std::fmod(integer, 4294967296.0);
    if (modulo < 0)
        modulo += 4294967296.0;
    return static_cast<std::uint32_t>(modulo);
}

std::int32_t double_to_int32(double number)
{
    return static_cast<std::int32_t>(double_to_uint32(number));
}

JSValueRef wrap_object(JSContextRef context, std::shared_ptr<Exported> const& object)
{
    if (!object)
        return JSValueMakeUndefined(context);
    return ContextData::of(context)->wrap(object);
}

std::shared_ptr<Exported> unwrap_object(JSContextRef context, JSValueRef value)
{
    auto* holder = holder_of(context, value);
    return holder ? holder->object : nullptr;
}

}
