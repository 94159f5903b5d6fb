/*
 * Builds the text of a freedesktop desktop entry from a bundle's information and installs it for
 * the current user. Paths are quoted and percent-escaped first, then joined into the command that
 * goes on the Exec line. Registration writes the text through a temporary file, installs the icon
 * if the bundle has one, and last asks xdg-mime to make the entry the handler of the bundle's
 * schemes. The same scheme check guards both the MimeType line and the xdg-mime calls, so the two
 * lists agree.
 */
#include "host/desktop_entry.h"

#include "host/app_icon.h"

#include "platform/linux/directory_bundle.h"
#include "platform/linux/xdg_paths.h"

#include <filesystem>
#include <fstream>
#include <glib.h>

namespace pontis::host {

namespace {

// Desktop entries quote arguments of Exec with double quotes and escape
// these characters inside them.
std::string quote_exec_argument(std::string const& argument)
{
    std::string out = "\"";
    for (char c : argument) {
        // A path /a$b comes out as "/a\$b", with the quotes as part of the result.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// A scheme of the information file, if it is one: letters, digits, "+", "-", ".".
bool is_scheme(std::string const& text)
{
    // An empty text or a first character that is no letter fails, so "web+demo" passes and "2go"
    // does not. The check also keeps ";" and line breaks out of the MimeType list.
    if (text.empty() || !g_ascii_isalpha(text[0]))
        return false;
    for (char c : text) {
        if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// One line of a value: newlines would start a new key.
std::string single_line(std::string text)
{
    for (auto& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// Exec's field codes use "%": escape it in the paths.
std::string exec_path(std::string const& path)
{
    // Quoting adds no percent sign, so doubling afterwards touches only those of the path:
    // /opt/50% becomes "/opt/50%%".
    std::string quoted = quote_exec_argument(path), out;
    for (char c : quoted)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

}

std::string desktop_entry_text(linux_platform::DirectoryBundle const& bundle, std::string const& executable)
{
    return desktop_entry_for_command(bundle, exec_path(executable) + " " + exec_path(bundle.bundle_path()));
}

// The command goes in as it is, so the caller must have quoted it and doubled its percent signs.
// The %u added here stays single because it is meant as a field code.
std::string desktop_entry_for_command(linux_platform::DirectoryBundle const& bundle, std::string const& command)
{
    std::string mime;
    Value schemes = bundle.info().member("urlSchemes");
    if (schemes.is_array()) {
        for (auto const& scheme : schemes.as_array()) {
            // Entries that are not valid schemes are left out without an error: ["demo", "a b"]
            // gives "x-scheme-handler/demo;".
            if (scheme.is_string() && is_scheme(scheme.as_string()))
                mime += "x-scheme-handler/" + scheme.as_string() + ";";
        }
    }
    std::string categories;
    Value listed = bundle.info().member("categories");
    if (listed.is_array()) {
        for (auto const& category : listed.as_array()) {
            // A semicolon separates list items, so a category that contains one would turn into
            // several and is left out.
            if (category.is_string() && !category.as_string().empty() && category.as_string().find(';') == std::string::npos)
                categories += single_line(category.as_string()) + ";";
        }
    }
    std::string text = "[Desktop Entry]\nType=Application\nName=" + single_line(bundle.name()) + "\n";
    if (auto description = bundle.info_value("description"); description && !description->empty())
        text += "Comment=" + single_line(*description) + "\n";
    text += "Exec=" + command + " %u\n";
    // The icon is installed in the hicolor theme under the identifier.
    if (bundle_icon(bundle))
        text += "Icon=" + bundle.identifier() + "\n";
    if (!categories.empty())
        text += "Categories=" + categories + "\n";
    text += "Terminal=false\nNoDisplay=false\nMimeType=" + mime + "\nStartupWMClass=" + bundle.identifier() + "\n";
    return text;
}

std::string register_desktop_entry(linux_platform::DirectoryBundle const& bundle, std::string const& executable, std::string* error)
{
    namespace fs = std::filesystem;
    auto data = linux_platform::XdgPaths().user_directory(platform::Paths::Directory::ApplicationSupport).value_or("");
    fs::path folder = fs::path(data) / "applications";
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path file = folder / (bundle.identifier() + ".desktop");
    // The temporary file lies in the same folder, so the rename stays on one file system and
    // replaces an older entry in one step. A failed write leaves the older entry as it was.
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << desktop_entry_text(bundle, executable);
        // A folder that could not be created shows up here too, since the stream then fails to
        // open.
        if (!out) {
            if (error)
                *error = "cannot write " + file.string();
            return {};
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        if (error)
            *error = ec.message();
        return {};
    }
    if (auto icon = bundle_icon(bundle))
        install_icon(*icon, (fs::path(data) / "icons").string());
    // Make it the handler of each scheme; without xdg-mime the entry still works
    // wherever the desktop reads the applications folder.
    Value schemes = bundle.info().member("urlSchemes");
    if (schemes.is_array()) {
        for (auto const& scheme : schemes.as_array()) {
            if (!scheme.is_string() || !is_scheme(scheme.as_string()))
                continue;
            std::string type = "x-scheme-handler/" + scheme.as_string();
            std::string id = bundle.identifier() + ".desktop";
            // The arguments go to the program directly, without a shell. The call waits for
            // xdg-mime to end, and its result is ignored, so a failure here does not change the
            // answer.
            gchar* argv[] = { const_cast<gchar*>("xdg-mime"), const_cast<gchar*>("default"), id.data(), type.data(), nullptr };
            g_spawn_sync(nullptr, argv, nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr);
        }
    }
    return file.string();
}

}
