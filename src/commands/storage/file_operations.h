#pragma once

// The file-system operations behind Pontis.File. Paths are plain absolute
// (or working-folder relative) paths; every operation answers whether it
// succeeded and never leaves a half-written file behind.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pontis::commands::files {

// Anything (file or folder) exists at the path, following symbolic links.
bool exists(std::string const& path);
bool is_directory(std::string const& path);
// The size of a regular file; nothing for anything else.
std::optional<std::size_t> regular_file_size(std::string const& path);

// The whole file, or nothing for a folder, a missing or unreadable file.
std::optional<std::string> read_all(std::string const& path);
// Reads the whole file piece by piece into the memory that `room` gives
// (never empty), handing each read's size to `take`; false for a folder, a
// missing or unreadable file, or when `take` refuses more.
bool read_through(std::string const& path, std::function<std::span<char>()> const& room, std::function<bool(std::size_t)> const& take);

// Writes a file aside in its folder and puts it in place, so readers see
// the old file or the new one, never a part. The file is written unnamed
// (O_TMPFILE) where the file system allows, so an interrupted write leaves
// no file behind. An existing file keeps its permissions.
bool write_atomically(std::string const& path, std::string_view bytes);
// Writes the file in place.
bool write_in_place(std::string const& path, std::string_view bytes);

bool create_directories(std::string const& path);

// The entries directly inside a folder that a user sees (no names starting
// with a dot, none listed in the folder's ".hidden" file), newest content
// modification first; entries of equal time in name order. Empty when the
// folder cannot be listed.
std::vector<std::string> visible_entries_newest_first(std::string const& folder);
// Removes a file, or a folder with everything in it.
bool remove_item(std::string const& path);

// Copy and move of a file or a folder with its contents. An existing
// destination is never replaced: the operation fails and leaves it as it
// was. A copy appears at the destination whole or not at all.
bool copy_item(std::string const& from, std::string const& to);
bool move_item(std::string const& from, std::string const& to);

// A page path that the system can take: not empty, no zero byte.
bool is_usable_path(std::string_view path);

}
