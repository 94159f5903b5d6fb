// pontis_reference: writes the page's reference (types/pontis.d.ts,
// docs/API.md) and its member list from the export tables linked in and the
// words of docs/api. It fails, naming file and member, when a member has no
// words or a type the tables cannot know is not given.
//
//     pontis_reference DOCS_API_DIR OUT_DIR

#include "bridge/script_class.h"
#include "commands/app/app.h"
#include "commands/app/dock.h"
#include "commands/app/notify.h"
#include "commands/configured_commands.h"
#include "commands/menus/menu.h"
#include "commands/menus/menu_item.h"
#include "commands/menus/status_item.h"
#include "commands/page/page_events.h"
#include "commands/storage/defaults.h"
#include "commands/storage/file.h"
#include "commands/system/clipboard.h"
#include "commands/system/dialog.h"
#include "commands/system/fonts.h"
#include "commands/system/sound.h"
#include "commands/system/task.h"
#include "commands/window/window.h"
#include "reference/reference_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace pontis;

namespace {

// Builds the list by hand, pairing each export table with the path a page reaches it by; an empty
// path stands for a class without one. main() walks this list to find the files of words, so a
// class added here also needs its own .md file.
std::vector<reference::ExportedClass> exported_classes()
{
    using namespace commands;
    std::vector<reference::ExportedClass> classes = {
        { &App::exports(), "Pontis" },
        { &Window::exports(), "Pontis.Window" },
        { &Menu::exports(), "Pontis.Menu" },
    };
    // The configured commands, each under its own name, in the table's order.
    std::vector<bridge::ScriptClass const*> configured = {
        &StatusItem::exports(),
        &Dock::exports(),
        &Defaults::exports(),
        &File::exports(),
        &Task::exports(),
        &Dialog::exports(),
        &Notify::exports(),
        &Clipboard::exports(),
        &Sound::exports(),
        &Fonts::exports(),
    };
    // The flag marks these entries as configured. main() counts only flagged entries when it looks
    // for each configured command name.
    for (auto* script_class : configured)
        classes.push_back({ script_class, "Pontis." + script_class->name(), true });
    // Classes that members hand out.
    classes.push_back({ &MenuItem::exports(), "" });
    classes.push_back({ &TaskChannel::exports(), "" });
    return classes;
}

// A file that cannot be opened reads as empty text, with no error reported from here.
std::string read_text(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool write_if_changed(std::filesystem::path const& path, std::string const& text)
{
    // Equal content is left alone, so the file keeps its modification time. The existence test is
    // needed because read_text gives "" for a missing file too, and an empty text would then never
    // create it.
    if (std::filesystem::exists(path) && read_text(path) == text)
        return true;
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Event words: `## name: PayloadType` sections of events.md.
std::vector<reference::EventProse> event_prose(std::filesystem::path const& path, std::vector<std::string>& errors)
{
    std::vector<reference::EventProse> events;
    auto prose = reference::read_class_prose(path.string(), errors);
    for (auto const& event : commands::page_events()) {
        reference::EventProse e { std::string(event.name), std::string(event.target), {}, {} };
        // Without prose this is a default iterator that must not be compared or dereferenced; the
        // test below checks prose first and so never touches it.
        auto words = prose ? std::find_if(prose->members.begin(), prose->members.end(), [&](auto const& m) { return m.name == e.name; })
                           : std::vector<reference::MemberProse>::const_iterator {};
        if (!prose || words == prose->members.end()) {
            // An event without words is reported and left out of the result, and the loop goes on,
            // so one run names every such event.
            errors.push_back(path.string() + ": event `" + e.name + "` has no section; add `## " + e.name + ": PayloadType`");
            continue;
        }
        e.payload = words->result;
        e.text = words->text;
        events.push_back(std::move(e));
    }
    // The check in the other direction: a section whose name matches no event, for instance after
    // an event was renamed, is reported with its line number. Without prose the loop runs over an
    // empty list.
    for (auto const& words : prose ? prose->members : std::vector<reference::MemberProse> {}) {
        // Held in a local so that begin() and end() below belong to the same object.
        auto known = commands::page_events();
        if (std::none_of(known.begin(), known.end(), [&](auto const& e) { return e.name == words.name; }))
            errors.push_back(
                path.string() + ":" + std::to_string(words.line) + ": `" + words.name + "` is not an event the shell dispatches");
    }
    return events;
}

}

// Gathers the problems of all inputs in one list before deciding anything, so a single run shows
// them together. Returns 2 for wrong usage, 1 when there are errors or a file could not be
// written, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pontis_reference DOCS_API_DIR OUT_DIR\n");
        return 2;
    }
    std::filesystem::path docs = argv[1];
    std::filesystem::path out = argv[2];
    std::vector<std::string> errors;

    auto classes = exported_classes();
    // A configurable command the reference does not know is an error too.
    for (auto name : commands::configured_command_names()) {
        // Catches a command that was added to the configured names but not to exported_classes().
        // An entry with the right name but without the configured flag does not count.
        if (std::none_of(classes.begin(), classes.end(), [&](auto const& c) { return c.configured && c.script_class->name() == name; }))
            errors.push_back("pontis_reference: the configured command `" + std::string(name) + "` is not in its list of classes");
    }
    std::vector<reference::ClassProse> prose;
    for (auto const& c : classes) {
        // The file name comes from the script class's own name, not from its path, so classes with
        // an empty path have a file as well.
        auto path = docs / (c.script_class->name() + ".md");
        if (!std::filesystem::exists(path)) {
            errors.push_back(path.string() + ": missing; every exported class has a file of words");
            continue;
        }
        // The reader gets the error list to report into; a file that yields nothing adds no prose,
        // and the loop carries on with the next class.
        if (auto p = reference::read_class_prose(path.string(), errors))
            prose.push_back(std::move(*p));
    }
    auto events = event_prose(docs / "events.md", errors);
    // classes, prose and events are moved into the writer, so the checks that read classes have to
    // stay above this line.
    reference::ReferenceWriter writer(std::move(classes), std::move(prose), std::move(events), read_text(docs / "guide.md"));
    for (auto& e : writer.check())
        errors.push_back(std::move(e));
    for (auto const& e : errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    // Nothing has been written up to this point, so any error leaves the previous output as it
    // was.
    if (!errors.empty())
        return 1;
    auto reference = writer.write();
    std::filesystem::create_directories(out);
    // The && chain stops at the first failure: if API.md cannot be written, members.txt is not
    // tried, while a pontis.d.ts already written stays.
    bool ok = write_if_changed(out / "pontis.d.ts", reference.declarations) && write_if_changed(out / "API.md", reference.markdown)
        && write_if_changed(out / "members.txt", reference.members);
    return ok ? 0 : 1;
}
