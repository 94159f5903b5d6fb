/*
 * Plays a click on a status item and decides whether a file counts as an image. Setting either
 * image goes through load, which checks the file's first bytes and keeps only its path.
 */
#include "platform/fake/fake_status_bar.h"

#include "platform/fake/fake_menus.h"

#include <array>
#include <fstream>

namespace pontis::fake {

namespace {

bool starts_with(std::string const& data, std::string_view prefix)
{
    return data.compare(0, prefix.size(), prefix) == 0;
}

}

bool FakeStatusItem::click()
{
    if (auto menu = std::dynamic_pointer_cast<FakeMenu>(m_menu)) {
        menu->open();
        return false;
    }
    // A menu of another type still takes precedence over the action, so the action doesn't run.
    if (m_menu || !m_action)
        return false;
    // The copy keeps the callable alive if the action replaces itself through set_action while
    // running.
    auto action = m_action;
    action();
    return true;
}

bool FakeStatusItem::is_image_file(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<char, 64> head {};
    file.read(head.data(), head.size());
    // A short file gives fewer than 64 bytes and a file that can't be opened gives none, so it
    // matches no signature.
    std::string data(head.data(), static_cast<std::size_t>(file.gcount()));
    static constexpr std::string_view signatures[] = {
        "\x89PNG\r\n\x1a\n",
        "\xff\xd8\xff",
        "GIF87a",
        "GIF89a",
        "BM",
        std::string_view("\0\0\1\0", 4),
        "<svg",
        "<?xml",
    };
    for (auto signature : signatures) {
        if (starts_with(data, signature))
            return true;
    }
    return false;
}

bool FakeStatusItem::load(std::optional<std::string> const& path, std::optional<std::string>& slot)
{
    // Clearing first means a failed load leaves no image rather than the old one. An empty path is
    // a successful removal.
    slot.reset();
    if (!path)
        return true;
    if (!is_image_file(*path))
        return false;
    slot = path;
    return true;
}

}
