/*
 * Converts values between the page and native code. A page object is flattened by the context's
 * script into one tape, which TapeReader decodes in a single forward pass; scalars skip that path.
 * If the tape refers back to earlier objects, the reader fills a graph of nodes and Builder
 * expands it afterwards, otherwise the native value is finished while reading. The other
 * direction, to_js, walks the native value recursively and lets the context data supply script
 * objects for native ones. The small conversions at the end serve single arguments, with absent
 * and null kept apart where the native type allows it.
 */
#include "bridge/convert.h"

#include "bridge/context_data.h"
#include "bridge/js_string.h"
#include "bridge/wrapper_holder.h"
#include "foundation/log.h"
#include "foundation/utf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pontis::bridge {

namespace {

// One budget per conversion. Every value counts each time it is reached, so
// an object shared many times over costs what its expansion would.
constexpr std::size_t max_nodes = 2u << 20;
// 256 * 2^20 = 268,435,456. The same figure goes to flatten as its limit of units, while the
// reader and scalar() hold UTF-8 bytes against it.
constexpr std::size_t max_bytes = std::size_t(256) << 20;
// Arrays longer than this are cut: no page value may exhaust memory here.
constexpr unsigned max_array_length = 1u << 20;
// next() and build_node() recurse once per nesting level and count no levels themselves, so their
// stack use rests on flatten applying this limit.
constexpr std::size_t max_depth = 256;

// Marks a Part whose value is in its leaf. Node numbers are 32-bit indexes into the graph.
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
    // Runs parallel to parts for an object, key i naming part i, and stays empty for an array.
    std::vector<std::string> keys;
    std::vector<Part> parts;
};

// The kinds on a flattened page value's tape, each followed by its numbers
// (tape_kinds.def, which the conversions' script takes its codes from too).
enum class Kind {
#define PONTIS_TAPE_KIND(name, code) name = code,
#include "bridge/tape_kinds.def"
#undef PONTIS_TAPE_KIND
};

// The engine's name of a member of a flattened value, made once.
JSString const& member_name(std::string_view name)
{
    // The map's keys are views of string literals, which live as long as the program. at() throws
    // for a name not in this list, so a new member of the flattened object has to be added here
    // before it is looked up.
    static std::unordered_map<std::string_view, JSString> const names = [] {
        std::unordered_map<std::string_view, JSString> made;
        for (std::string_view known : { "tape", "length", "texts", "hosts", "packed", "lengths", "textCount", "again", "free" })
            made.emplace(std::piecewise_construct, std::forward_as_tuple(known), std::forward_as_tuple(known));
        return made;
    }();
    return names.at(name);
}

// Reads the tape of one flattened page value into a graph of nodes, numbered
// in the order their readings ended, as the page side numbers them. Strings
// are counted by their bytes here; the page side counts parts.
class TapeReader {
public:
    TapeReader(JSContextRef context, std::vector<Node>& graph)
        : m_context(context)
        , m_graph(graph)
    { }

    bool open(JSObjectRef flattened)
    {
        m_texts = object_member(flattened, "texts");
        m_hosts = object_member(flattened, "hosts");
        JSObjectRef tape = object_member(flattened, "tape");
        // The entries are read below as raw doubles, so another typed array kind must not get past
        // this test.
        if (!m_texts || !m_hosts || !tape || JSValueGetTypedArrayType(m_context, tape, nullptr) != kJSTypedArrayTypeFloat64Array)
            return false;
        double length
            = JSValueToNumber(m_context, JSObjectGetProperty(m_context, flattened, member_name("length").get(), nullptr), nullptr);
        std::size_t capacity = JSObjectGetTypedArrayLength(m_context, tape, nullptr);
        // Written as a negation so that NaN is refused along with negative lengths. A length
        // beyond the array's capacity would let number() read past its end.
        if (!(length >= 0) || length > static_cast<double>(capacity))
            return false;
        m_shared = JSValueToBoolean(m_context, JSObjectGetProperty(m_context, flattened, member_name("again").get(), nullptr));
        // Read in place, not copied: the flattened object has to stay alive and its tape unchanged
        // until reading ends. to_value sets "free" only after that.
        m_tape = static_cast<double const*>(JSObjectGetTypedArrayBytesPtr(m_context, tape, nullptr));
        m_length = static_cast<std::size_t>(length);
        return m_tape != nullptr && open_texts(flattened);
    }

    // False when the tape ended early or named what it did not hold.
    bool read(Part& root)
    {
        root = next();
        return !m_broken;
    }

    bool over_budget() const { return m_over_budget; }
    bool refused() const { return m_refused; }
    JSValueRef exception() const { return m_exception; }

private:
    JSObjectRef object_member(JSObjectRef object, char const* name)
    {
        JSString const& key = member_name(name);
        JSValueRef value = JSObjectGetProperty(m_context, object, key.get(), nullptr);
        return value && JSValueIsObject(m_context, value) ? const_cast<JSObjectRef>(value) : nullptr;
    }

    // Tested before each value, so once one of these is set the nested readings unwind with empty
    // parts. A refused host object is not among them, since the rest of the value is still read.
    bool failed() const { return m_broken || m_over_budget || m_exception; }

    // Where each short text starts in the packed string.
    bool open_texts(JSObjectRef flattened)
    {
        JSObjectRef lengths = object_member(flattened, "lengths");
        double count
            = JSValueToNumber(m_context, JSObjectGetProperty(m_context, flattened, member_name("textCount").get(), nullptr), nullptr);
        JSValueRef packed = JSObjectGetProperty(m_context, flattened, member_name("packed").get(), nullptr);
        if (!lengths || !packed || !JSValueIsString(m_context, packed)
            || JSValueGetTypedArrayType(m_context, lengths, nullptr) != kJSTypedArrayTypeFloat64Array || !(count >= 0)
            || count > static_cast<double>(JSObjectGetTypedArrayLength(m_context, lengths, nullptr)))
            return false;
        // Kept as a member because m_packed_chars points into this string for as long as texts are
        // decoded.
        m_packed.emplace(JSValueToStringCopy(m_context, packed, nullptr));
        std::size_t const packed_length = JSStringGetLength(m_packed->get());
        m_packed_chars = reinterpret_cast<char16_t const*>(JSStringGetCharactersPtr(m_packed->get()));
        auto const* sizes = static_cast<double const*>(JSObjectGetTypedArrayBytesPtr(m_context, lengths, nullptr));
        auto const total = static_cast<std::size_t>(count);
        m_text_starts.resize(total);
        m_text_lengths.resize(total);
        std::size_t at = 0;
        for (std::size_t i = 0; i < total; ++i) {
            double size = sizes[i];
            // A negative size marks a text that is not in the packed string and takes no room
            // there. Sizes 3, -1, 2 give starts 0 and 3 for the first and third text, while the
            // second is fetched by its index from m_texts when it is needed.
            if (size < 0) {
                m_text_lengths[i] = alone;
                continue;
            }
            // at never exceeds packed_length, so the subtraction cannot wrap. The negated
            // comparison also refuses NaN.
            if (!(size <= static_cast<double>(packed_length - at)))
                return false;
            m_text_starts[i] = at;
            m_text_lengths[i] = static_cast<std::size_t>(size);
            at += m_text_lengths[i];
        }
        m_text_cache.resize(total);
        m_text_loaded.resize(total, false);
        return true;
    }

    double number()
    {
        // The 0 answered here is only a filler: m_broken makes read() report failure whatever was
        // built from it.
        if (m_at >= m_length) {
            m_broken = true;
            return 0;
        }
        return m_tape[m_at++];
    }

    // A count or an index: never more than the entries left on the tape.
    std::size_t index()
    {
        double value = number();
        // Bounding by m_length also bounds the reserve calls made with a count. On a tape of 10
        // entries 9 passes, while 10, a negative number or NaN breaks the reading.
        if (!(value >= 0) || value >= static_cast<double>(m_length)) {
            m_broken = true;
            return 0;
        }
        return static_cast<std::size_t>(value);
    }

    bool spend(std::size_t byte_count)
    {
        // Exactly max_bytes still fits. The sum never goes down, so the first byte beyond it
        // settles the outcome for the whole conversion.
        m_bytes += byte_count;
        if (m_bytes > max_bytes)
            m_over_budget = true;
        return !m_over_budget;
    }

    // Keys are named many times and copied; a string value is named once.
    std::string text(std::size_t index, bool keep)
    {
        if (index >= m_text_cache.size()) {
            m_broken = true;
            return {};
        }
        if (!m_text_loaded[index]) {
            if (m_text_lengths[index] != alone) {
                m_text_cache[index] = utf16_to_utf8({ m_packed_chars + m_text_starts[index], m_text_lengths[index] });
            } else {
                // Shares its index with the packed texts. An exception lands in m_exception, which
                // failed() picks up before the next value.
                JSValueRef value = JSObjectGetPropertyAtIndex(m_context, m_texts, static_cast<unsigned>(index), &m_exception);
                JSString string(JSValueToStringCopy(m_context, value, &m_exception));
                m_text_cache[index] = string.utf8();
            }
            m_text_loaded[index] = true;
        }
        // Without keep the cached text is moved out while m_text_loaded stays true, so a second
        // request for that index would not decode it again. Any text that may be named more than
        // once has to be asked for with keep.
        return keep ? m_text_cache[index] : std::move(m_text_cache[index]);
    }

    Part host(std::size_t index)
    {
        JSValueRef value = JSObjectGetPropertyAtIndex(m_context, m_hosts, static_cast<unsigned>(index), &m_exception);
        if (auto* holder = holder_of(m_context, value))
            return { Value(holder->object) };
        if (JSValueIsDate(m_context, value))
            return { Date { JSValueToNumber(m_context, value, &m_exception) } };
        // Functions, the window, DOM nodes and other host objects.
        m_refused = true;
        return {};
    }

    Part next()
    {
        if (failed())
            return {};
        double const code = number();
        // Kind::Again serves as the upper bound, so it has to keep the highest code of all kinds.
        // NaN fails the negated test, and a code within the range that matches no kind falls out
        // of the switch and breaks the reading.
        if (!(code >= 0 && code <= static_cast<double>(Kind::Again))) {
            m_broken = true;
            return {};
        }
        auto const kind = static_cast<Kind>(static_cast<int>(code));
        switch (kind) {
        case Kind::Undefined:
            return {};
        case Kind::Null:
            return { Null {} };
        case Kind::False:
            return { false };
        case Kind::True:
            return { true };
        case Kind::Number:
            return { number() };
        case Kind::String: {
            std::string value = text(index(), false);
            if (!spend(value.size()))
                return {};
            return { std::move(value) };
        }
        case Kind::Array:
        case Kind::Object:
            return node(kind == Kind::Array);
        case Kind::Host:
            return host(index());
        case Kind::Again: {
            std::size_t earlier = index();
            // A node gets its number only when its reading has ended. Again can therefore name
            // neither an enclosing object nor a later one, which keeps the graph free of cycles
            // and lets Builder recurse through it.
            if (!m_shared || earlier >= m_graph.size()) {
                m_broken = true;
                return {};
            }
            // Charges the whole expansion again, because Builder will copy it: a node of 1,000
            // bytes reached three times costs 3,000. Memory is thus bounded before anything is
            // copied.
            if (!spend(m_node_bytes[earlier]))
                return {};
            return { {}, static_cast<std::uint32_t>(earlier) };
        }
        }
        m_broken = true;
        return {};
    }

    // With nothing reached twice the native value is built as it is read.
    Part value_now(bool is_array, std::size_t count)
    {
        if (is_array) {
            Array items;
            items.reserve(count);
            // Taking just the leaf loses nothing: while m_shared is false, Again is refused and
            // node() makes no graph entries, so no part carries a node number.
            for (std::size_t i = 0; i < count && !failed(); ++i)
                items.push_back(std::move(next().leaf));
            return failed() ? Part {} : Part { std::move(items) };
        }
        Dictionary dictionary;
        dictionary.reserve(count);
        for (std::size_t i = 0; i < count && !failed(); ++i) {
            std::string key = text(index(), true);
            if (!spend(key.size()))
                break;
            dictionary.set(std::move(key), std::move(next().leaf));
        }
        return failed() ? Part {} : Part { std::move(dictionary) };
    }

    Part node(bool is_array)
    {
        if (!m_shared)
            return value_now(is_array, index());
        // Taken before the members are read, so the difference at the end covers keys, strings and
        // everything nested, including earlier nodes charged again.
        std::size_t const bytes_before = m_bytes;
        std::size_t const count = index();
        Node made;
        made.is_array = is_array;
        made.parts.reserve(count);
        if (!is_array)
            made.keys.reserve(count);
        for (std::size_t i = 0; i < count && !failed(); ++i) {
            if (!is_array) {
                std::string key = text(index(), true);
                if (!spend(key.size()))
                    break;
                made.keys.push_back(std::move(key));
            }
            made.parts.push_back(next());
        }
        if (failed())
            return {};
        // Numbered after its parts have been read and added, so a node's number is above those of
        // its parts. Builder's counting depends on this order.
        auto const number = static_cast<std::uint32_t>(m_graph.size());
        m_graph.push_back(std::move(made));
        // Must grow in step with m_graph, since Again looks up both with the same number.
        m_node_bytes.push_back(m_bytes - bytes_before);
        return { {}, number };
    }

    JSContextRef m_context;
    std::vector<Node>& m_graph;
    std::vector<std::size_t> m_node_bytes;
    JSObjectRef m_texts { nullptr };
    JSObjectRef m_hosts { nullptr };
    double const* m_tape { nullptr };
    std::size_t m_length { 0 };
    std::size_t m_at { 0 };
    static constexpr std::size_t alone = std::numeric_limits<std::size_t>::max();
    std::optional<JSString> m_packed;
    char16_t const* m_packed_chars { nullptr };
    std::vector<std::size_t> m_text_starts;
    std::vector<std::size_t> m_text_lengths;
    std::vector<std::string> m_text_cache;
    std::vector<bool> m_text_loaded;
    std::size_t m_bytes { 0 };
    // Whether the tape names an object read earlier.
    bool m_shared { true };
    bool m_broken { false };
    bool m_over_budget { false };
    bool m_refused { false };
    // Always set: an engine call that raised must never leave its exception
    // pending for the next, unrelated call.
    JSValueRef m_exception { nullptr };
};

void log_budget_refusal()
{
    log_format("Conversion: a value of more than %@ parts or %@ bytes was refused", std::to_string(max_nodes), std::to_string(max_bytes));
}

// A page value that is not an object.
Value scalar(JSContextRef context, JSValueRef value)
{
    switch (JSValueGetType(context, value)) {
    case kJSTypeNull:
        return Null {};
    case kJSTypeBoolean:
        return JSValueToBoolean(context, value);
    case kJSTypeNumber:
        return JSValueToNumber(context, value, nullptr);
    case kJSTypeString: {
        JSString string(JSValueToStringCopy(context, value, nullptr));
        std::string text = string.utf8();
        // A lone string never passes through flatten or spend(), so the byte limit is applied
        // here. A longer text is refused whole, not cut.
        if (text.size() > max_bytes) {
            log_budget_refusal();
            return {};
        }
        return text;
    }
    default:
        // Undefined, symbols and anything newer have no native counterpart.
        return {};
    }
}

// Builds the native value of a conversion's graph: each node as many times
// as it was reached, its contents moved out the last time.
class Builder {
public:
    // Good for one build: the counts run down to zero and the nodes' contents are moved out on the
    // way.
    explicit Builder(std::vector<Node>& graph)
        : m_graph(graph)
        , m_builds(graph.size(), 0)
    { }

    Value build(Part& root)
    {
        // A root without a node was finished by the reader, and the graph is not needed.
        if (root.node == no_node)
            return std::move(root.leaf);
        m_builds[root.node] = 1;
        // Nodes are added after their parts, so a node's index is above all of its parts'.
        for (std::size_t i = m_graph.size(); i-- > 0;) {
            // Going from the highest index down, m_builds[i] is final before it is passed on to
            // the parts. For x = [1] inside [x, x], x is node 0 and the outer array node 1; the
            // outer count of 1 is added twice, so x is built 2 times, first by copying and then by
            // moving.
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
        // Counted down before the parts are taken. Moving any earlier than the last build would
        // leave later copies of this node with emptied keys and leaves.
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

// Answers an empty value for a missing input, a refused or unreadable value and a raised
// exception; only the last also fills `exception`, when the caller gave one. Reading an object
// creates the context's data if there is none yet.
Value to_value(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value)
        return {};
    if (!JSValueIsObject(context, value))
        return scalar(context, value);
    auto data = ContextData::of(context);
    JSValueRef raised = nullptr;
    JSValueRef flattened = data->flatten(value, { max_nodes, max_bytes, max_depth, max_array_length }, &raised);
    if (raised) {
        if (exception)
            *exception = raised;
        return {};
    }
    // flatten answers null when the value is over its limits, which is kept apart from an answer
    // that is missing or malformed: only the former is logged as a budget refusal.
    bool over_budget = flattened && JSValueIsNull(context, flattened);
    std::vector<Node> graph;
    TapeReader reader(context, graph);
    Part root;
    bool read = !over_budget && flattened && JSValueIsObject(context, flattened) && reader.open(const_cast<JSObjectRef>(flattened))
        && reader.read(root);
    // Its arrays serve the next reading.
    if (flattened && JSValueIsObject(context, flattened))
        JSObjectSetProperty(context, const_cast<JSObjectRef>(flattened), member_name("free").get(), JSValueMakeBoolean(context, true),
            kJSPropertyAttributeNone, nullptr);
    if (reader.refused())
        log_line("Conversion: a function or host object where data is expected was left out");
    // read() reports nothing but a broken tape, so the budget and the exception need their own
    // tests here, before a partly read root could reach Builder.
    if (over_budget || reader.over_budget()) {
        log_budget_refusal();
        return {};
    }
    if (reader.exception()) {
        if (exception)
            *exception = reader.exception();
        return {};
    }
    if (!read)
        return {};
    // With no shared objects the graph is empty and this just moves the root's leaf out.
    return Builder(graph).build(root);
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
        // Given one number, the Date constructor takes it as milliseconds since the epoch.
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
    // Reached by elimination: whatever passed none of the tests above is taken for a dictionary,
    // so a new kind of Value needs its own branch before this point.
    JSObjectRef object = JSObjectMake(context, nullptr, nullptr);
    for (auto const& [key, item] : value.as_dictionary()) {
        JSString name(key);
        JSObjectSetProperty(context, object, name.get(), to_js(context, item), kJSPropertyAttributeNone, nullptr);
    }
    return object;
}

// Undefined or missing gives an absent text, null gives Text::null(), and anything else is
// converted as String() would, which can run the page's own toString.
Text to_text(JSContextRef context, JSValueRef value, JSValueRef* exception)
{
    if (!value || JSValueIsUndefined(context, value))
        return {};
    if (JSValueIsNull(context, value))
        return Text::null();
    JSValueRef ignored = nullptr;
    JSStringRef string = JSValueToStringCopy(context, value, exception ? exception : &ignored);
    // The engine answers no string when the conversion raised, so the caller sees an absent text
    // and, if it asked, the exception.
    if (!string)
        return {};
    JSString owned(string);
    return owned.utf8();
}

// Makes the same three-way split as to_text. A value that does not read as a number, such as
// "abc", gives a present NaN and not an absent number.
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
    // A missing argument becomes NaN, as undefined would, which the integer conversions then turn
    // into 0.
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

// Wraps the way script's ToUint32 does instead of clamping, as casting an out-of-range double
// directly is undefined in C++. 4294967297 gives 1, and NaN and the infinities give 0.
std::uint32_t double_to_uint32(double number)
{
    if (!std::isfinite(number))
        return 0;
    double integer = std::trunc(number);
    double modulo = std::fmod(integer, 4294967296.0);
    // fmod keeps the sign of its first operand: -1.5 is truncated to -1, stays -1 here, and
    // becomes 4294967295.
    if (modulo < 0)
        modulo += 4294967296.0;
    return static_cast<std::uint32_t>(modulo);
}

std::int32_t double_to_int32(double number)
{
    // Reads the wrapped value as signed: 4294967295 becomes -1 and 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(double_to_uint32(number));
}

JSValueRef wrap_object(JSContextRef context, std::shared_ptr<Exported> const& object)
{
    // A null pointer reaches the page as undefined, not as null.
    if (!object)
        return JSValueMakeUndefined(context);
    return ContextData::of(context)->wrap(object);
}

// Answers null for anything that is not the script object of a native object. Otherwise the caller
// gets a share in the ownership, so the object outlives a collection of its script object.
std::shared_ptr<Exported> unwrap_object(JSContextRef context, JSValueRef value)
{
    auto* holder = holder_of(context, value);
    return holder ? holder->object : nullptr;
}

}
