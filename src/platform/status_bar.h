#pragma once

// The system status bar (the notification area of a Linux panel): items with
// a title and/or an image that open a menu or report a click. A GTK backend
// implements an item as a StatusNotifierItem of its own over D-Bus (its
// Activate call is the click), with an XEmbed tray icon as the fallback.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pontis::platform {

class Menu;

class StatusItem {
public:
    using Action = std::function<void()>;

    virtual ~StatusItem() = default;

    // The title in the menu-bar font at `font_size` points; 0 is the
    // standard menu-bar size.
    virtual void set_title(std::string const& title, double font_size) = 0;
    // The title shown, or nothing.
    virtual std::optional<std::string> title() const = 0;
    // Loads the image file at `path`; nothing removes the image. Answers
    // false when the file is not an image the platform can show; the item
    // then has no image.
    virtual bool set_image(std::optional<std::string> const& path) = 0;
    // The image shown while the item is highlighted.
    virtual bool set_alternate_image(std::optional<std::string> const& path) = 0;
    // With a menu, a click opens the menu and does not run the action.
    virtual void set_menu(std::shared_ptr<Menu> const& menu) = 0;
    virtual void set_action(Action) = 0;
    // Drawn highlighted while pressed.
    virtual void set_highlight_mode(bool) = 0;
};

class StatusBar {
public:
    virtual ~StatusBar() = default;
    // A new item as wide as its content. It stays in the bar until its last
    // reference goes.
    virtual std::shared_ptr<StatusItem> status_item_with_variable_length() = 0;
};

}
