#pragma once

// A status bar in memory. Items leave the bar when their last reference
// goes; a test clicks an item like a user.

#include "platform/status_bar.h"

#include <memory>
#include <vector>

namespace pontis::fake {

class FakeMenu;

class FakeStatusItem final : public platform::StatusItem {
public:
    // ^platform::StatusItem
    void set_title(std::string const& title, double font_size) override
    {
        m_title = title;
        m_font_size = font_size;
    }
    std::optional<std::string> title() const override { return m_title; }
    bool set_image(std::optional<std::string> const& path) override { return load(path, m_image); }
    bool set_alternate_image(std::optional<std::string> const& path) override { return load(path, m_alternate_image); }
    void set_menu(std::shared_ptr<platform::Menu> const& menu) override { m_menu = menu; }
    void set_action(Action action) override { m_action = std::move(action); }
    void set_highlight_mode(bool on) override { m_highlight_mode = on; }

    // The user clicks the item: its menu opens, or else its action runs.
    // Answers whether the action ran.
    bool click();

    double font_size() const { return m_font_size; }
    // The files of the images shown, if any.
    std::optional<std::string> const& image() const { return m_image; }
    std::optional<std::string> const& alternate_image() const { return m_alternate_image; }
    std::shared_ptr<platform::Menu> const& menu() const { return m_menu; }
    bool highlight_mode() const { return m_highlight_mode; }
    bool has_action() const { return static_cast<bool>(m_action); }

    // Whether the file holds an image of a kind the platform reads (PNG,
    // JPEG, GIF, BMP, ICO or SVG), judged by its first bytes.
    static bool is_image_file(std::string const& path);

private:
    static bool load(std::optional<std::string> const& path, std::optional<std::string>& slot);

    std::optional<std::string> m_title;
    double m_font_size { 0 };
    std::optional<std::string> m_image;
    std::optional<std::string> m_alternate_image;
    std::shared_ptr<platform::Menu> m_menu;
    Action m_action;
    bool m_highlight_mode { false };
};

class FakeStatusBar final : public platform::StatusBar {
public:
    std::shared_ptr<platform::StatusItem> status_item_with_variable_length() override
    {
        m_items_at_last_create = items().size();
        auto item = std::make_shared<FakeStatusItem>();
        m_items.push_back(item);
        return item;
    }
    // The items in the bar now, oldest first.
    std::vector<std::shared_ptr<FakeStatusItem>> items() const
    {
        std::vector<std::shared_ptr<FakeStatusItem>> out;
        for (auto const& weak : m_items) {
            if (auto item = weak.lock())
                out.push_back(std::move(item));
        }
        return out;
    }

    // How many items were in the bar when the last new one was asked for.
    std::size_t items_at_last_create() const { return m_items_at_last_create; }

private:
    std::vector<std::weak_ptr<FakeStatusItem>> m_items;
    std::size_t m_items_at_last_create { 0 };
};

}
