#include "platform/linux/compositing_switch.h"

#include "foundation/log.h"
#include "platform/launch_environment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace pontis::linux_platform {

namespace {

constexpr char const* SettingVariable = "PONTIS_COMPOSITING";
constexpr char const* EngineVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

}

CompositingSwitch::Choice CompositingSwitch::choose(Machine const& machine)
{
    if (machine.setting == "on")
        return { .composite = true };
    if (machine.setting == "off")
        return { .composite = false };
    bool const understood = !machine.setting.has_value() || machine.setting->empty();
    // Someone who set the engine's own variable has chosen already.
    if (machine.engine_told)
        return { .composite = false, .setting_understood = understood };
    return { .composite = machine.render_node, .setting_understood = understood };
}

bool CompositingSwitch::has_render_node(std::string const& directory)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().filename().string().starts_with("renderD"))
            return true;
    }
    return false;
}

bool CompositingSwitch::apply()
{
    Machine machine;
    if (char const* setting = std::getenv(SettingVariable))
        machine.setting = setting;
    char const* told = std::getenv(EngineVariable);
    machine.engine_told = told && *told && std::string_view(told) != "0";
    machine.render_node = has_render_node();
    Choice const choice = choose(machine);
    if (!choice.setting_understood)
        log_warning(
            std::string(SettingVariable) + ": expected \"on\" or \"off\", not \"" + *machine.setting + "\"; choosing by the machine");
    if (choice.composite && machine.engine_told && machine.setting == "on")
        platform::LaunchEnvironment::change(EngineVariable, std::nullopt);
    else if (!choice.composite && !machine.engine_told)
        platform::LaunchEnvironment::change(EngineVariable, "1");
    if (!choice.composite) {
        // Painted pages reach the window as images: the host has no use for
        // OpenGL. Without these, GTK's display start loads and starts the
        // software rasteriser to look for GL visuals, and the engine sets up
        // EGL for a buffer-sharing renderer it will not use. A web process
        // still starts GL for a page's WebGL. Variables set by hand win.
        for (auto [name, value] : { std::pair { "GDK_GL", "disable" }, std::pair { "WEBKIT_DISABLE_DMABUF_RENDERER", "1" } }) {
            if (!std::getenv(name))
                platform::LaunchEnvironment::change(name, value);
        }
    }
    return choice.composite;
}

}
