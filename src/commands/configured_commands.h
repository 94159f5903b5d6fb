#pragma once

// The command classes a bundle's configuration may name, by class name.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pontis::commands {
class PageController;
}

namespace pontis::commands {

class Command;

using CommandFactory = std::function<std::shared_ptr<Command>(std::shared_ptr<PageController> const&)>;

// The factory of a configurable class, or null for a name no class has.
CommandFactory configured_command_factory(std::string_view class_name);
std::vector<std::string_view> configured_command_names();
// Adds a class at run time (tests, later plug-ins); a name already in the
// table keeps its first factory.
void add_configured_command(std::string name, CommandFactory);

}
