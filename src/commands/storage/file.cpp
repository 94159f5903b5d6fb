#include "commands/storage/file.h"

#include "bridge/call_scope.h"
#include "bridge/callback.h"
#include "bridge/convert.h"
#include "bridge/js_string.h"
#include "bridge/page_text.h"
#include "commands/storage/file_hash.h"
#include "commands/storage/file_operations.h"
#include "commands/storage/png_encoder.h"
#include "foundation/base64.h"
#include "foundation/json.h"
#include "foundation/log.h"
#include "foundation/utf.h"
#include "platform/bundle.h"
#include "platform/main_queue.h"
#include "platform/pasteboard.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pontis::commands {

bridge::ScriptClass const& File::exports()
{
    static auto const table = bridge::ExportTable<File>("File")
                                  .method<&File::write_file>("writeFile:withData:andType:withCallback:", "write")
                                  .method<&File::read_file>("readFile:ofType:", "read")
                                  .method<&File::exists>("exists:")
                                  .method<&File::create_directory>("createDirectory:")
                                  .method<&File::get_file_hash>("getFileHash:")
                                  .method<&File::get_file_hash_async>("getFileHashAsync:withCallback:", "getFileHashAsyncWithCallback")
                                  .method<&File::read_file_async>("readFileAsync:withCallback:", "readFileAsyncWithCallback")
                                  .method<&File::clean_folder>("cleanFolder:leaveCount:")
                                  .method<&File::image_from_clipboard_size>("imageFromClipboardSize")
                                  .method<&File::copy_to_path>("copy:toPath:", "copy")
                                  .method<&File::move_to_path>("move:toPath:", "move")
                                  .build();
    return table;
}

namespace {

std::string path_text(Text const& path)
{
    return path.has_value() ? *path : std::string();
}

// ToString of any page value; nothing when the conversion throws.
std::optional<std::string> script_string(bridge::ScriptValue const& value)
{
    JSContextRef context = value.context();
    if (!context)
        return "undefined";
    JSValueRef exception = nullptr;
    JSStringRef text = JSValueToStringCopy(context, value.value() ? value.value() : JSValueMakeUndefined(context), &exception);
    if (!text)
        return std::nullopt;
    std::string converted = bridge::to_utf8(text);
    JSStringRelease(text);
    return converted;
}

// A page object as a dictionary of its properties; nothing for a value that
// is not an object.
std::optional<Dictionary> script_dictionary(bridge::ScriptValue const& value)
{
    if (!value.is_set() || !JSValueIsObject(value.context(), value.value()))
        return std::nullopt;
    JSValueRef exception = nullptr;
    Value converted = bridge::to_value(value.context(), value.value(), &exception);
    if (exception)
        return std::nullopt;
    if (converted.is_dictionary())
        return converted.as_dictionary();
    Dictionary properties;
    if (converted.is_array()) {
        auto const& items = converted.as_array();
        for (std::size_t i = 0; i < items.size(); ++i)
            properties.set(std::to_string(i), items[i]);
    }
    return properties;
}

std::string hex_of(std::string const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

// The count to keep: the fraction dropped, too large a count keeps
// everything rather than wrapping round to a small one, and a value that is
// no number at all keeps everything too.
std::int64_t count_to_keep(double count)
{
    if (std::isnan(count))
        return std::numeric_limits<std::int64_t>::max();
    if (count >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (count <= -2147483648.0)
        return -1;
    return static_cast<std::int64_t>(std::trunc(count));
}

}

File::File(std::shared_ptr<PageController> const& controller)
    : Command(controller)
    , m_accepted_types { "string", "json", "image" }
{ }

bool File::accepts(Text const& type) const
{
    return type.has_value() && std::find(m_accepted_types.begin(), m_accepted_types.end(), *type) != m_accepted_types.end();
}

void File::write_file(Text path, bridge::ScriptValue data, Text type, bridge::ScriptValue callback)
{
    // The log names the type, one of the command's own words, and never
    // anything else the page passed; an unknown type ends the call here.
    if (!accepts(type)) {
        log_format("%@", "(unknown type)");
        return;
    }
    log_format("%@", *type);
    std::string const target = path_text(path);
    if (*type == "string") {
        if (auto text = script_string(data))
            files::write_atomically(target, *text);
    } else if (*type == "json") {
        if (auto dictionary = script_dictionary(data)) {
            if (auto json = JSONString(*dictionary))
                files::write_atomically(target, *json);
        }
    } else if (auto text = script_string(data)) {
        auto bytes = dataFromBase64String(*text);
        files::write_atomically(target, { reinterpret_cast<char const*>(bytes.data()), bytes.size() });
    }
    // The callback hears that the write was attempted, whatever came of it.
    bridge::Callback(callback, *this).call();
}

bridge::ScriptValue File::read_file(Text path, Text type)
{
    JSContextRef context = bridge::current_context();
    if (!context)
        return {};
    bridge::ScriptValue const nothing(context, JSValueMakeUndefined(context));
    // Unknown types and missing paths give nothing, without a word.
    if (!accepts(type) || !path.has_value() || !files::exists(*path))
        return nothing;
    if (*type == "string") {
        // Straight from the file into the engine's memory and from there
        // into the page's string; the log says how much was read, never what.
        // One byte more than a regular file's size, to see its end.
        auto const expected = files::regular_file_size(*path);
        std::size_t const expected_size = expected ? *expected + 1 : bridge::TextAssembler::largest_piece;
        bridge::TextAssembler assembler(context, bridge::IllFormed::Refuse, expected_size);
        std::size_t size = 0;
        bool const whole = files::read_through(
            *path,
            [&] {
                char* room = assembler.room();
                return std::span<char>(room, room ? assembler.room_size() : 0);
            },
            [&](std::size_t count) {
                size += count;
                return assembler.take(count);
            });
        JSValueRef text = whole ? assembler.finish() : nothing.value();
        bool const read = !JSValueIsUndefined(context, text);
        log_format("String: %@", read ? std::to_string(size) + " bytes" : std::string("(null)"));
        return { context, text };
    }
    auto bytes = files::read_all(*path);
    if (*type == "json")
        return { context, bridge::to_js(context, bytes && is_valid_utf8(*bytes) ? JSONObject(*bytes) : Value {}) };
    return bytes ? bridge::ScriptValue(context, bridge::make_string(context, hex_of(*bytes))) : nothing;
}

bool File::exists(Text path)
{
    return path.has_value() && files::exists(*path);
}

void File::create_directory(Text path)
{
    std::string const target = path_text(path);
    if (files::exists(target))
        return;
    if (!files::create_directories(target))
        log_format("Error: Create folder failed %@", path.has_value() ? target : "(null)");
}

Text File::get_file_hash(Text path)
{
    if (!path.has_value() || !files::is_usable_path(*path))
        return {};
    auto digest = FileHash::md5_hash_of_file_at_path(*path);
    return digest ? Text(*digest) : Text {};
}

void File::get_file_hash_async(Text path, bridge::ScriptValue callback)
{
    deliver_from_background(
        callback,
        [path = path_text(path)]() -> Value {
            auto digest = files::is_usable_path(path) ? FileHash::md5_hash_of_file_at_path(path) : std::nullopt;
            return digest ? Value(*digest) : Value {};
        },
        true);
}

void File::read_file_async(Text path, bridge::ScriptValue callback)
{
    // The bytes travel as bytes and become the page's numbers only on the
    // main thread, with no native value per byte on the way.
    deliver_from_background(
        callback,
        [path = path_text(path)]() -> Arguments {
            auto bytes = std::make_shared<std::string>(files::read_all(path).value_or(std::string()));
            return [bytes](JSContextRef context) { return std::vector<JSValueRef> { bridge::make_byte_array(context, *bytes) }; };
        },
        false);
}

void File::deliver_from_background(bridge::ScriptValue callback, std::function<Value()> work, bool wait)
{
    deliver_from_background(
        callback,
        [work = std::move(work)]() -> Arguments {
            return [result = work()](JSContextRef context) { return std::vector<JSValueRef> { bridge::to_js(context, result) }; };
        },
        wait);
}

void File::deliver_from_background(bridge::ScriptValue callback, std::function<Arguments()> work, bool wait)
{
    // The callback's hold on the page function is touched only on the main
    // thread: the worker carries it there and it is let go there.
    auto held = std::make_shared<bridge::Callback>(callback, *this);
    auto main_queue = platform::get_shared<platform::MainQueue>();
    auto job = [main_queue, held, work = std::move(work), wait] {
        auto call = [held, arguments = work()] {
            held->call_with(arguments);
            *held = bridge::Callback();
        };
        if (!main_queue)
            call();
        else if (wait)
            main_queue->sync(call);
        else
            main_queue->async(call);
    };
    if (auto background = platform::get_shared<platform::BackgroundQueue>())
        background->async(std::move(job));
    else
        job();
}

void File::clean_folder(Text path, double count)
{
    std::int64_t const keep = count_to_keep(count);
    if (keep < 0 || !path.has_value())
        return;
    auto entries = files::visible_entries_newest_first(*path);
    for (std::size_t i = static_cast<std::size_t>(std::min<std::int64_t>(keep, static_cast<std::int64_t>(entries.size())));
         i < entries.size(); ++i)
        files::remove_item(entries[i]);
}

std::string File::clipboard_image_path()
{
    auto* paths = platform::get<platform::Paths>();
    auto* bundle = platform::get<platform::Bundle>();
    auto folder = paths ? paths->user_directory(platform::Paths::Directory::ApplicationSupport) : std::nullopt;
    if (!folder || !bundle)
        return {};
    return *folder + "/" + bundle->name() + "/Resources/temp.png";
}

double File::image_from_clipboard_size()
{
    // The clipboard's image, as PNG bytes.
    auto* pasteboard = platform::get<platform::Pasteboard>();
    if (!pasteboard)
        return 0;
    auto image = pasteboard->read_image();
    if (!image)
        return 0;
    auto png = encode_png(*image);
    if (!png)
        return 0;
    // Written in place; folders on the way are not made.
    std::string const path = clipboard_image_path();
    if (!path.empty())
        files::write_in_place(path, *png);
    return static_cast<double>(png->size());
}

void File::copy_to_path(Text from, Text to)
{
    files::copy_item(path_text(from), path_text(to));
}

void File::move_to_path(Text from, Text to)
{
    files::move_item(path_text(from), path_text(to));
}

}
