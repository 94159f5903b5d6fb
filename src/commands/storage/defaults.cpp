/*
 * Gives page script typed access to the platform's preferences store and tells the page when the
 * store changes. Keys from the page go through add_prefix first, so only entries under the prefix
 * can be read, written or removed. The type word picks the conversion: a missing one means
 * "string", an unknown one reads as empty and writes nothing. An observer registered by the
 * constructor brings change notices to the main thread, where defaults_changed sends the page a
 * fresh listing. Without a store, reads are empty and writes do nothing.
 */
#include "commands/storage/defaults.h"

#include "bridge/convert.h"
#include "bridge/export_table.h"
#include "bridge/js_string.h"
#include "commands/page/event.h"
#include "platform/main_queue.h"
#include "platform/services.h"

#include <cctype>

namespace pontis::commands {

bridge::ScriptClass const& Defaults::exports()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static auto const table = bridge::ExportTable<Defaults>("Defaults")
                                  .method<&Defaults::get>("get:ofType:", "get")
                                  .method<&Defaults::set>("setKey:withValue:ofType:", "set")
                                  .method<&Defaults::remove>("remove:")
                                  .readonly<&Defaults::defaults>("defaults")
                                  .build();
    return table;
}

namespace {

constexpr std::string_view prefix = "Pontis_";

std::string type_or_string(Text const& type)
{
    return type.has_value() ? *type : "string";
}

// A letter first, then letters, digits, '+', '-' or '.': "svn+ssh" passes, "1a" and the empty text
// do not.
bool is_scheme(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front())))
        return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool is_url_character(unsigned char c)
{
    // '%' is missing on purpose: absolute_url checks escapes itself before it asks about a
    // character.
    static std::string_view const allowed = "-._~:/?#[]@!$&'()*+,;=";
    return std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

}

// m_alive is a shared cell holding this object's address. The observer captures the cell and not
// the object, so a late notice can find out that the object is gone.
Defaults::Defaults(std::shared_ptr<PageController> const& controller)
    : Command(controller)
    , m_store(platform::get_shared<platform::PreferencesStore>())
    , m_alive(std::make_shared<Defaults*>(this))
{
    if (!m_store)
        return;
    // The store may report from any thread; the page hears of it only on the
    // main thread.
    m_observer = m_store->add_observer([alive = m_alive] {
        // The cell is read when the notice runs, not when it is queued, because the object may be
        // destroyed in between.
        auto deliver = [alive] {
            if (*alive)
                (*alive)->defaults_changed();
        };
        auto main_queue = platform::get_shared<platform::MainQueue>();
        // A report made on the main thread is delivered at once; with no main queue it is
        // delivered on whichever thread reported.
        if (!main_queue || main_queue->is_main_thread())
            deliver();
        else
            main_queue->async(deliver);
    });
}

// Empties the cell first, so a notice still waiting in the main queue does nothing. The cell has
// no lock, so destruction belongs on the main thread, where queued notices read it.
Defaults::~Defaults()
{
    *m_alive = nullptr;
    if (m_store && m_observer)
        m_store->remove_observer(*m_observer);
}

platform::PreferencesStore* Defaults::store() const
{
    return m_store.get();
}

std::string Defaults::add_prefix(std::string const& key)
{
    // "theme" becomes "Pontis_theme", and "Pontis_theme" stays as it is, so both name the same
    // entry and keys taken from the listing can be passed back.
    if (key.starts_with(prefix))
        return key;
    return std::string(prefix) + key;
}

Value Defaults::get(Text key, Text type)
{
    // Nothing to read without a key or a store.
    if (!key.has_value() || !store())
        return {};
    // Prefix the key and run the reader the type names.
    std::string const name = add_prefix(*key);
    std::string const kind = type_or_string(type);
    if (kind == "string") {
        auto text = store()->string_for_key(name);
        return text ? Value(*text) : Value {};
    }
    // Script numbers are doubles, so an integer beyond 2^53 may be rounded. Unlike the text, URL
    // and object readers, the number and bool readers have no empty result for a missing key and
    // pass on what the store answers.
    if (kind == "int")
        return static_cast<double>(store()->integer_for_key(name));
    if (kind == "bool")
        return store()->bool_for_key(name);
    if (kind == "float")
        return static_cast<double>(store()->float_for_key(name));
    if (kind == "url") {
        auto url = store()->url_for_key(name);
        return url ? Value(*url) : Value {};
    }
    if (kind == "object") {
        auto dictionary = store()->dictionary_for_key(name);
        return dictionary ? Value(std::move(*dictionary)) : Value {};
    }
    return {};
}

void Defaults::set(Text key, bridge::ScriptValue value, Text type)
{
    // Nothing to write without a key or a store.
    if (!key.has_value() || !store())
        return;
    std::string const name = add_prefix(*key);
    std::string const kind = type_or_string(type);
    JSContextRef context = value.context();
    JSValueRef raw = value.is_set() ? value.value() : JSValueMakeUndefined(context);
    // Convert as the script engine does for the type, and store.
    JSValueRef exception = nullptr;
    if (kind == "string") {
        // Null means the conversion threw, for instance in an object's own toString; the stored
        // entry then stays untouched. The copy is owned here and must be released.
        JSStringRef text = JSValueToStringCopy(context, raw, &exception);
        if (!text)
            return;
        std::string converted = bridge::to_utf8(text);
        JSStringRelease(text);
        store()->set_string(name, converted);
    } else if (kind == "int") {
        std::int32_t number = bridge::to_int32(context, raw, &exception);
        if (!exception)
            store()->set_integer(name, number);
    } else if (kind == "bool") {
        // ToBoolean cannot throw, so there is no exception to check. The text "false" is stored as
        // true.
        store()->set_bool(name, bridge::to_bool(context, raw));
    } else if (kind == "float") {
        double number = bridge::to_double(context, raw, &exception);
        // Narrowing loses digits: 0.1 is kept as the nearest float, which widens to about
        // 0.10000000149 when read back.
        if (!exception)
            store()->set_float(name, static_cast<float>(number));
    } else if (kind == "url") {
        // A conversion that throws leaves the old entry alone, whereas text refused by
        // absolute_url, such as "my page" with its space, removes it.
        Text text = bridge::to_text(context, raw, &exception);
        if (exception)
            return;
        // ToString of undefined and null, as the engine gives them.
        std::string string = text.has_value() ? *text : (text.is_null() ? "null" : "undefined");
        // Handing the store no URL clears the key.
        if (auto url = absolute_url(string))
            store()->set_url(name, *url);
        else
            store()->remove(name);
    }
}

void Defaults::remove(Text key)
{
    if (!key.has_value() || !store())
        return;
    store()->remove(add_prefix(*key));
    store()->synchronize();
}

Value Defaults::defaults()
{
    return defaults_dictionary();
}

Dictionary Defaults::defaults_dictionary()
{
    Dictionary listing;
    if (!store())
        return listing;
    for (auto const& [key, value] : store()->dictionary_representation()) {
        // The store's listing can hold entries that are not the page's; those are dropped, and the
        // rest keep their prefix.
        if (std::string_view(key).starts_with(prefix))
            listing.set(key, value);
    }
    return listing;
}

void Defaults::defaults_changed()
{
    // The event carries the full listing and not the key that changed, so the page has to compare
    // if it needs the difference.
    Event::trigger_event("userDefaultsChanged", defaults_dictionary(), web_view());
}

// Checks the text without rewriting it, so a relative form such as "img/a.png" is accepted and
// returned unchanged.
std::optional<std::string> Defaults::absolute_url(std::string const& text)
{
    // Only the characters a URL may hold, escapes complete, one fragment.
    if (text.empty())
        return std::nullopt;
    int fragments = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both hex digits must lie inside the text: "%4" has size 2, so 0 + 2 reaches the end
            // and it is refused, while "%41" passes.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return std::nullopt;
            // Skips the two digits; the loop's own step then moves past the last of them.
            i += 2;
            continue;
        }
        if (!is_url_character(c))
            return std::nullopt;
        if (c == '#' && ++fragments > 1)
            return std::nullopt;
    }
    // A colon before any slash, query or fragment ends a scheme, which
    // must be well formed.
    auto end_of_first = text.find_first_of(":/?#");
    // "1a:b" and ":b" are refused for a bad scheme, but "/a:b" passes because the slash is found
    // first and its colon belongs to the path.
    if (end_of_first != std::string::npos && text[end_of_first] == ':' && !is_scheme(std::string_view(text).substr(0, end_of_first)))
        return std::nullopt;
    // With no base to resolve against, the absolute form is the text.
    return text;
}

}
