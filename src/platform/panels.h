#pragma once

// Alerts and the standard open and save panels. Every panel completes later,
// on the main thread, through its completion; several may be open at once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

class Window;

// Response codes of panels and alerts.
enum Response : int {
    ResponseCancel = 0,
    ResponseOK = 1,
    // Alert buttons, first to third.
    AlertFirstButton = 1000,
    AlertSecondButton = 1001,
    AlertThirdButton = 1002,
};

struct OpenPanelOptions {
    bool can_choose_files { false };
    bool can_choose_directories { false };
    bool allows_multiple_selection { false };
};

// Each setting applies only when given; otherwise the panel keeps its default.
struct SavePanelOptions {
    std::optional<std::string> title;
    std::optional<std::string> prompt;
    std::optional<std::string> message;
    std::optional<std::string> name_field;
    std::optional<std::string> directory; // a full path
    std::optional<bool> can_create_directories;
    std::optional<std::vector<std::string>> allowed_file_types;
};

struct SavePanelResult {
    std::string directory; // the folder the panel ended in
    std::string file_path; // the chosen file
    std::string name_field;
};

struct AlertOptions {
    std::string message;
    std::string informative_text;
    std::vector<std::string> buttons; // empty: one "OK" button
    enum class Style { Warning, Informational, Critical } style { Style::Informational };
};

class Panels {
public:
    virtual ~Panels() = default;
    // A free-standing open panel.
    virtual void begin_open_panel(OpenPanelOptions const&, std::function<void(int response, std::vector<std::string> paths)>) = 0;
    // A save panel as a sheet on `window` (free-standing when there is none).
    virtual void begin_save_panel(
        SavePanelOptions const&, std::shared_ptr<Window> const& window, std::function<void(int response, SavePanelResult)>)
        = 0;
    // An alert as a sheet on `window` (free-standing when there is none).
    virtual void begin_alert(AlertOptions const&, std::shared_ptr<Window> const& window, std::function<void(int response)>) = 0;
    // A modal alert that answers when the user does (the page's alert and confirm).
    virtual int run_modal_alert(AlertOptions const&) = 0;
};

}
