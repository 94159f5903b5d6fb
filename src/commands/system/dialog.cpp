/*
 * Shows open and save panels for page script and passes the user's choice back through a callback.
 * Both entry points wrap the options, look up the panel service, copy the options into a platform
 * struct and start the panel with a completion handler. The handler holds the callback and a
 * shared reference to this object, and it calls the page only on an OK response. Panel settings
 * are local to a call, so one call's settings do not carry over to the next.
 */
#include "commands/system/dialog.h"

#include "bridge/callback.h"
#include "commands/page/page_args.h"
#include "commands/page/page_controller.h"
#include "foundation/log.h"
#include "platform/panels.h"
#include "platform/services.h"

#include <cctype>
#include <string>

namespace pontis::commands {

bridge::ScriptClass const& Dialog::exports()
{
    static auto const table = bridge::ExportTable<Dialog>("Dialog")
                                  .method<&Dialog::open_dialog>("openDialog:")
                                  .method<&Dialog::save_dialog>("saveDialog:")
                                  .build();
    return table;
}

namespace {

// The path of a "directory" option: a full path, or a file URL.
std::optional<std::string> directory_path(std::string const& text)
{
    if (text.starts_with('/'))
        return text;
    constexpr std::string_view scheme = "file://";
    if (!text.starts_with(scheme))
        return std::nullopt;
    std::string_view rest = std::string_view(text).substr(scheme.size());
    // "file://localhost/x" and "file:///x" both name /x.
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Decodes a percent escape when two hex digits follow. In "/a%20b" the '%' is at index 2,
        // "20" becomes a space, and i moves to 4 so the loop goes on at 'b'. An incomplete escape
        // such as a final "%2" is copied as it stands. The casts matter because isxdigit is
        // undefined for negative char values.
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else if (rest[i] == '?' || rest[i] == '#') {
            // A bare '?' or '#' starts the query or fragment and ends the path. An escaped "%23"
            // was decoded in the branch above, so its '#' stays in the path.
            break;
        } else {
            path += rest[i];
        }
    }
    return path;
}

std::optional<std::string> optional_text(PageOptions const& options, char const* name)
{
    auto text = options.text(name);
    return text.has_value() ? std::optional<std::string>(*text) : std::nullopt;
}

platform::SavePanelOptions save_panel_options(PageOptions const& options)
{
    platform::SavePanelOptions panel;
    panel.title = optional_text(options, "title");
    panel.prompt = optional_text(options, "prompt");
    panel.message = optional_text(options, "message");
    panel.name_field = optional_text(options, "filename");
    if (auto directory = options.text("directory")) {
        // A directory that cannot be read as a path is logged and left unset; the panel still
        // opens.
        panel.directory = directory_path(*directory);
        if (!panel.directory)
            log_format("Dialog: directory is not a folder path or file URL: %@", *directory);
    }
    // Set only when the page names the option, so that leaving it out keeps the struct's own
    // default.
    if (options.has("createDirs"))
        panel.can_create_directories = options.boolean("createDirs");
    if (options.has("allowedTypes")) {
        // A value that is not a list leaves the optional empty, which ends the same way as an
        // empty list: no limit on types.
        panel.allowed_file_types = options.text_list("allowedTypes");
        if (!panel.allowed_file_types)
            log_line("Dialog: allowedTypes is not a list of file types");
        // An empty list allows nothing to be saved; it is taken as no limit.
        else if (panel.allowed_file_types->empty())
            panel.allowed_file_types.reset();
    }
    return panel;
}

}

bridge::Callback Dialog::keep_callback(bridge::ScriptValue const& callback)
{
    // A missing callback is allowed: the panel still opens and the empty callback stands in for
    // the page's function.
    if (callback.is_undefined() || callback.is_null())
        return {};
    return bridge::Callback(callback, *this);
}

void Dialog::open_dialog(bridge::ScriptValue options_value)
{
    PageOptions options(options_value);
    auto* panels = platform::get<platform::Panels>();
    // On either failure the page's callback is not called; the log line is the only sign. Missing
    // panels are reported ahead of bad options.
    if (!options.is_object() || !panels) {
        log_line(panels ? "Dialog: openDialog needs an options object" : "Dialog: no panels on this system");
        return;
    }
    // Read the options.
    platform::OpenPanelOptions panel;
    panel.allows_multiple_selection = options.boolean("multiple");
    panel.can_choose_files = options.boolean("files");
    panel.can_choose_directories = options.boolean("directories");
    // A panel in which nothing can be chosen is no use: files it is.
    if (!panel.can_choose_files && !panel.can_choose_directories)
        panel.can_choose_files = true;
    bridge::Callback callback = keep_callback(options.member("callback"));
    // Show it on its own; on OK, hand the chosen paths over in order.
    auto self = std::static_pointer_cast<Dialog>(shared_from_this());
    // Capturing self keeps the object the callback is tied to alive while the panel is up, even if
    // the page drops its own reference.
    panels->begin_open_panel(panel, [self, callback](int response, std::vector<std::string> paths) {
        if (response != platform::ResponseOK)
            return;
        // The page gets one argument, an array, even when a single path was chosen.
        Array chosen(paths.begin(), paths.end());
        callback.call({ Value(std::move(chosen)) });
    });
}

void Dialog::save_dialog(bridge::ScriptValue options_value)
{
    PageOptions options(options_value);
    auto* panels = platform::get<platform::Panels>();
    if (!options.is_object() || !panels) {
        log_line(panels ? "Dialog: saveDialog needs an options object" : "Dialog: no panels on this system");
        return;
    }
    // Apply the options the page gave; show the panel as a sheet.
    bridge::Callback callback = keep_callback(options.member("callback"));
    auto self = std::static_pointer_cast<Dialog>(shared_from_this());
    // The options are turned into panel settings before the panel starts, so the handler needs
    // only the callback and self.
    panels->begin_save_panel(
        save_panel_options(options), main_window_of(window_controller()), [self, callback](int response, platform::SavePanelResult result) {
            // On OK, exactly the three keys.
            if (response != platform::ResponseOK)
                return;
            callback.call({ Dictionary {
                { "directory", result.directory },
                { "filePath", result.file_path },
                { "filename", result.name_field },
            } });
        });
}

}
