/*
 * Writes a small runnable bundle into an empty folder: two JSON files, a page, its script, type
 * declarations and an editor configuration. write_new_bundle checks the folder, settles the name
 * and builds the texts from it, then passes each to write_file. The name reaches the information
 * file, the window title and the page, while the script and editor configuration are fixed texts.
 * Their relative paths and element ids must stay in step with the layout and the page.
 */
#include "host/new_bundle.h"

#include "foundation/json.h"
#include "foundation/value.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace pontis::host {

namespace fs = std::filesystem;

namespace {

bool write_file(fs::path const& path, std::string_view text, std::string* error)
{
    // This code is not examined: if the folder cannot be made, opening the file fails and the
    // stream check below reports it.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        if (error)
            *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Escapes a name for the page's title and heading. Each input character is handled once, so "R&D"
// becomes "R&amp;D" and the new ampersand is not escaped again.
std::string html_escaped(std::string const& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}

std::string identifier_for_name(std::string const& name)
{
    std::string word;
    // Unsigned because std::isalnum is undefined for negative values, which bytes outside ASCII
    // may have as plain char.
    for (unsigned char c : name) {
        if (std::isalnum(c))
            word += static_cast<char>(std::tolower(c));
    }
    // Makes the last part start with a letter: "2048 Game" is reduced to "2048game" and becomes
    // "org.example.app2048game". A name with no usable characters gives "org.example.app".
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0])))
        word = "app" + word;
    return "org.example." + word;
}

namespace {

// The information file: the name as given, an identifier made from it.
Value bundle_info(std::string const& name)
{
    return Dictionary {
        { "name", name },
        { "identifier", identifier_for_name(name) },
        { "version", "0.1.0" },
        { "description", "A Pontis app" },
        { "categories", Array { Value("Utility") } },
    };
}

// The page's configuration: two commands and a centred window.
Value page_config(std::string const& name)
{
    // The two plugins listed are the ones app_script calls.
    return Dictionary {
        { "plugins", Dictionary { { "Defaults", "Defaults" }, { "Dock", "Dock" } } },
        { "window",
            Dictionary { { "width", 900.0 }, { "height", 600.0 }, { "min_width", 480.0 }, { "min_height", 320.0 }, { "title", name },
                { "position", "center" } } },
    };
}

// The ids "status" and "count" are looked up by app_script, so they must change together.
std::string page_html(std::string const& name)
{
    return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html_escaped(name)
        + "</title>\n<style>\n  body { font: 15px system-ui, sans-serif; margin: 2rem; }\n</style>\n</head>\n<body>\n<h1>"
        + html_escaped(name)
        + "</h1>\n<p id=\"status\">Starting…</p>\n<button id=\"count\">Count</button>\n"
          "<script src=\"app.js\"></script>\n</body>\n</html>\n";
}

// The reference path climbs two folders from resources/public/app.js to reach types/pontis.d.ts;
// moving either file in write_new_bundle means changing it here.
constexpr std::string_view app_script = R"(// @ts-check
/// <reference path="../../types/pontis.d.ts" />
// The app's script. The reference above gives editors (and tsc --checkJs)
// the shell's API; see the Pontis API reference for every member.
(function () {
    'use strict';
    const status = /** @type {HTMLElement} */ (document.getElementById('status'));
    const button = /** @type {HTMLButtonElement} */ (document.getElementById('count'));
    if (!window.Pontis) {
        status.textContent = 'Open this page with pontis to reach the shell.';
        return;
    }
    let count = Number(Pontis.Defaults.get('count', 'int')) || 0;
    const show = () => {
        status.textContent = 'Counted ' + count + ' time(s).';
        Pontis.Dock.addBadge(count > 0 ? String(count) : '');
    };
    button.addEventListener('click', () => {
        count += 1;
        Pontis.Defaults.set('count', count, 'int');
        show();
    });
    window.addEventListener('resize', (event) => {
        if (event.data)
            console.log('window ' + event.data.width + 'x' + event.data.height);
    });
    show();
    console.log('app ready');
})();
)";

// Editors and tsc check the script against the declarations.
constexpr std::string_view jsconfig = R"({
  "compilerOptions": { "checkJs": true, "allowJs": true, "noEmit": true, "target": "ES2020", "lib": ["ES2020", "DOM"] },
  "include": ["types/*.d.ts", "resources/public/*.js"]
}
)";

}

bool write_new_bundle(std::string const& dir, std::string name, std::string_view declarations, std::string* error)
{
    std::error_code ec;
    fs::path root = fs::absolute(dir, ec);
    // A missing path or an empty folder passes. A regular file or a folder with content is
    // refused, so existing files are not overwritten.
    if (fs::exists(root, ec) && (!fs::is_directory(root, ec) || !fs::is_empty(root, ec))) {
        if (error)
            *error = root.string() + " exists and is not an empty folder";
        return false;
    }
    // With no name given, the folder supplies it: "work/notes" gives the name "notes" and the
    // identifier "org.example.notes".
    if (name.empty())
        name = root.filename().string();
    auto info_text = write_json(bundle_info(name), true).value_or("{}");
    auto config_text = write_json(page_config(name), true).value_or("{}");
    // The chain stops at the first file that fails, and error names that file. Files written
    // before it stay in the folder.
    return write_file(root / "info.json", info_text + "\n", error)
        && write_file(root / "resources/public/config.json", config_text + "\n", error)
        && write_file(root / "resources/public/index.html", page_html(name), error)
        && write_file(root / "resources/public/app.js", app_script, error) && write_file(root / "types/pontis.d.ts", declarations, error)
        && write_file(root / "jsconfig.json", jsconfig, error);
}

}
