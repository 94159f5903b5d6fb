/*
 * Maps class names from configuration to functions that build the command for a page controller. A
 * fixed table holds the built-in classes and a second list holds those added at run time; lookups
 * and the name listing go through the table first, then the additions.
 */
#include "commands/configured_commands.h"

#include "commands/app/dock.h"
#include "commands/app/notify.h"
#include "commands/menus/status_item.h"
#include "commands/page/command.h"
#include "commands/storage/defaults.h"
#include "commands/storage/file.h"
#include "commands/system/clipboard.h"
#include "commands/system/dialog.h"
#include "commands/system/fonts.h"
#include "commands/system/sound.h"
#include "commands/system/task.h"

// One include and one table line per configurable command class.

#include <string>
#include <utility>

namespace pontis::commands {

namespace {

// Gives each class the same signature so that it fits the table; T must derive from Command and be
// constructible from a controller.
template<typename T>
std::shared_ptr<Command> make(std::shared_ptr<PageController> const& controller)
{
    return std::make_shared<T>(controller);
}

using Entry = std::pair<std::string_view, CommandFactory>;

// A local static is built on first use, so adding a class works even during static initialisation.
// The names are owned strings here, while the table's views point at literals.
std::vector<std::pair<std::string, CommandFactory>>& added()
{
    static std::vector<std::pair<std::string, CommandFactory>> entries;
    return entries;
}

std::vector<Entry> const& table()
{
    static std::vector<Entry> const entries = {
        { "StatusItem", make<StatusItem> },
        { "Dock", make<Dock> },
        { "Defaults", make<Defaults> },
        { "File", make<File> },
        { "Task", make<Task> },
        { "Dialog", make<Dialog> },
        { "Notify", make<Notify> },
        { "Clipboard", make<Clipboard> },
        { "Sound", make<Sound> },
        { "Fonts", make<Fonts> },
    };
    return entries;
}

}

CommandFactory configured_command_factory(std::string_view class_name)
{
    // Names must match exactly, including case.
    for (auto const& [name, factory] : table()) {
        if (name == class_name)
            return factory;
    }
    for (auto const& [name, factory] : added()) {
        if (name == class_name)
            return factory;
    }
    return nullptr;
}

void add_configured_command(std::string name, CommandFactory factory)
{
    // The lookup covers both lists, so an addition can replace neither a built-in class nor an
    // earlier addition.
    if (configured_command_factory(name))
        return;
    added().emplace_back(std::move(name), std::move(factory));
}

std::vector<std::string_view> configured_command_names()
{
    // The views of added names point into that list's strings, so use them before another class is
    // added: growing the list can move the strings.
    std::vector<std::string_view> names;
    for (auto const& entry : table())
        names.push_back(entry.first);
    for (auto const& entry : added())
        names.push_back(entry.first);
    return names;
}

}
