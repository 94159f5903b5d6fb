/*
 * Turns the `icon` entry of a bundle into a source file and a theme path, then copies one to the
 * other. bundle_icon() checks that the file lies inside the bundle and exists before it looks at
 * the type, and reads a PNG's size because the theme path depends on it. install_icon() takes that
 * result and needs nothing more from the bundle.
 */
#include "host/app_icon.h"

#include "platform/linux/directory_bundle.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace pontis::host {

namespace fs = std::filesystem;

namespace {

// The width and height of a PNG from its header chunk.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(fs::path const& path)
{
    // The 8-byte signature is followed by the first chunk's 4-byte length and 4-byte type, so the
    // type sits at byte 12, the width at 16 and the height at 20.
    unsigned char header[24] {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    static constexpr unsigned char signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (!std::equal(std::begin(signature), std::end(signature), header) || std::string(reinterpret_cast<char*>(header + 12), 4) != "IHDR")
        return std::nullopt;
    // PNG stores numbers with the high byte first: 00 00 01 00 is 256.
    auto word = [&](int at) {
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) | (std::uint32_t(header[at + 2]) << 8)
            | header[at + 3];
    };
    return std::pair { word(16), word(20) };
}

}

std::optional<AppIcon> bundle_icon(linux_platform::DirectoryBundle const& bundle, std::string* problem)
{
    auto named = bundle.info_value("icon");
    if (!named || named->empty())
        return std::nullopt;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(bundle.bundle_path(), ec);
    // Links and `..` are resolved before the comparison, so a link leading out of the bundle
    // counts as outside. An absolute `icon` replaces the root in this join and meets the same
    // test.
    fs::path file = fs::weakly_canonical(root / *named, ec);
    auto relative = file.lexically_relative(root);
    auto say = [&](std::string text) {
        if (problem)
            *problem = bundle.bundle_path() + "/info.json: `icon` " + text;
        return std::nullopt;
    };
    if (ec || relative.empty() || *relative.begin() == "..")
        return say("names a file outside the bundle");
    if (!fs::is_regular_file(file, ec))
        return say("names " + file.string() + ", which is not there");
    auto extension = file.extension().string();
    if (extension == ".svg")
        return AppIcon { file.string(), "hicolor/scalable/apps/" + bundle.identifier() + ".svg" };
    auto size = extension == ".png" ? png_size(file) : std::nullopt;
    if (!size)
        return say("should be a PNG or SVG file");
    // The theme looks for square icons in folders named by their size.
    auto side = std::to_string(std::max(size->first, size->second));
    // A 128 by 64 image goes under hicolor/128x128/apps.
    return AppIcon { file.string(), "hicolor/" + side + "x" + side + "/apps/" + bundle.identifier() + ".png" };
}

std::string install_icon(AppIcon const& icon, std::string const& icons_folder)
{
    std::error_code ec;
    fs::path target = fs::path(icons_folder) / icon.theme_file;
    fs::create_directories(target.parent_path(), ec);
    // This call sets `ec` anew, so a folder that could not be made shows up as a failed copy.
    fs::copy_file(icon.source, target, fs::copy_options::overwrite_existing, ec);
    return ec ? std::string {} : target.string();
}

}
