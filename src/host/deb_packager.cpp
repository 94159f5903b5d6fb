/*
 * Builds a Debian package by laying out its file tree in a temporary folder and handing that to
 * dpkg-deb. build_deb() drives the steps in a fixed order: the shell's binaries, the app's own
 * files, the dependencies read from the staged binaries, then the control file, which needs both
 * the dependencies and the size of the finished tree. External tools do the inspecting and packing
 * through run(), and their text output is parsed here. The staging folder removes itself on every
 * return path, and a result with an empty `file` means failure.
 */
#include "host/deb_packager.h"

#include "commands/storage/file_hash.h"

#include "host/app_icon.h"
#include "host/desktop_entry.h"
#include "platform/linux/directory_bundle.h"
#include "platform/linux/libnotify_center.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace pontis::host {

namespace fs = std::filesystem;

namespace {

// Runs a program (no shell) and answers its standard output, or nothing when it fails.
std::optional<std::string> run(std::vector<std::string> const& args, std::string* error = nullptr, bool any_status = false)
{
    // The array borrows the characters of `args`, which outlives the call; GLib wants non-const
    // pointers and a null at the end.
    std::vector<gchar*> argv;
    for (auto const& a : args)
        argv.push_back(const_cast<gchar*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* spawn_error = nullptr;
    // Failing to start the program is always a failure. A non-zero exit counts as one too unless
    // any_status is set, for tools whose output is useful even then.
    bool ok = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status, &spawn_error)
        && (any_status || g_spawn_check_wait_status(status, nullptr));
    std::string text = out ? out : "";
    // The spawn error explains a program that never started; otherwise the program's own standard
    // error is the best explanation.
    if (!ok && error)
        *error = args[0] + " failed: " + (spawn_error ? spawn_error->message : err ? err : "");
    g_free(out);
    g_free(err);
    g_clear_error(&spawn_error);
    if (!ok)
        return std::nullopt;
    return text;
}

// The libraries a binary names itself (its NEEDED entries), as ldd resolves
// them; what those load in turn is their packages' own dependency.
std::set<std::string> linked_libraries(std::string const& binary)
{
    std::map<std::string, std::string> resolved;
    std::istringstream lines(run({ "ldd", binary }).value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        // In "libz.so.1 => /lib/libz.so.1 (0x...)" the name is before the arrow and the path runs
        // from the slash to the next space. Lines with no path, such as an unresolved library, do
        // not match.
        auto arrow = line.find(" => /");
        if (arrow == std::string::npos)
            continue;
        auto name = line.substr(0, arrow);
        name.erase(0, name.find_first_not_of(" \t"));
        // Skips the four characters " => " and keeps the slash.
        auto path = line.substr(arrow + 4);
        resolved[name] = path.substr(0, path.find(' '));
    }
    std::set<std::string> paths;
    // Kept as an optional, because a failed readelf and a binary that needs no libraries call for
    // different answers below.
    auto needed = run({ "readelf", "-d", binary });
    std::istringstream entries(needed.value_or(""));
    while (std::getline(entries, line)) {
        auto open = line.find("(NEEDED)");
        auto start = line.find('[', open == std::string::npos ? 0 : open);
        if (open == std::string::npos || start == std::string::npos)
            continue;
        // Takes what is between the brackets: "[libz.so.1]" gives "libz.so.1", the same spelling
        // ldd uses as its key.
        auto soname = line.substr(start + 1, line.find(']', start) - start - 1);
        if (auto found = resolved.find(soname); found != resolved.end())
            paths.insert(found->second);
    }
    // Without readelf, every library ldd lists.
    if (!needed)
        for (auto const& [name, path] : resolved)
            paths.insert(path);
    return paths;
}

// The Debian packages that own these files, asked in one query; with a
// merged /usr a file may be registered under /lib or /usr/lib.
std::set<std::string> owning_packages(std::set<std::string> const& paths)
{
    std::vector<std::string> args = { "dpkg-query", "-S" };
    for (auto const& path : paths) {
        std::set<std::string> candidates = { path };
        std::error_code ec;
        if (auto canonical = fs::canonical(path, ec); !ec)
            candidates.insert(canonical.string());
        // Loops over a copy, since the loop adds to the set and the added spellings must not be
        // visited in turn.
        for (auto const& c : std::set<std::string>(candidates)) {
            if (c.starts_with("/usr/lib/"))
                candidates.insert(c.substr(4));
            else if (c.starts_with("/lib/"))
                candidates.insert("/usr" + c);
        }
        args.insert(args.end(), candidates.begin(), candidates.end());
    }
    std::set<std::string> packages;
    // With no paths the query would have no pattern to search for, so it is not run.
    if (paths.empty())
        return packages;
    // Some candidates are unknown by design, so the status is not read.
    std::istringstream lines(run(args, nullptr, true).value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        // "libgtk-3-0:amd64: /usr/lib/..." → "libgtk-3-0"
        auto name = line.substr(0, line.find(':'));
        // A name with a space or comma is not a single package: it comes from a diversion notice
        // or a file that several packages share.
        if (!name.empty() && name.find(',') == std::string::npos && name.find(' ') == std::string::npos)
            packages.insert(name);
    }
    return packages;
}

bool write_text(fs::path const& path, std::string const& text, fs::perms mode = fs::perms(0644))
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    {
        // The inner block closes the file, and so writes out its buffer, before the mode is set.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    // Set explicitly because the mode a new file gets depends on the umask of whoever builds the
    // package.
    fs::permissions(path, mode, ec);
    return !ec;
}

bool copy_into(fs::path const& from, fs::path const& to, std::string* error)
{
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // When `from` is a folder its contents land directly in `to`, not in a subfolder named after
    // it, so callers pass the final name.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec && error)
        *error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

// Adds up file lengths, not disk blocks; a folder that cannot be opened counts as 0.
std::uintmax_t folder_size(fs::path const& folder)
{
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto const& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec))
            total += entry.file_size(ec);
    }
    return total;
}

// Debian versions start with a digit; anything else in info.json is kept after "0~".
std::string deb_version(std::string version)
{
    // Unusable characters are dropped before the first one is tested: "1.2 beta" becomes
    // "1.2beta", "v2.0" becomes "0~v2.0" and an empty version becomes "0~".
    std::string out;
    for (char c : version) {
        if (g_ascii_isalnum(c) || c == '.' || c == '+' || c == '~' || c == '-')
            out += c;
    }
    if (out.empty() || !g_ascii_isdigit(out[0]))
        out = "0~" + out;
    return out;
}

// A folder of its own under the temporary folder, removed with all it holds;
// an empty path when it could not be made.
class StagingFolder {
public:
    StagingFolder()
    {
        if (gchar* made = g_dir_make_tmp("pontis-deb-XXXXXX", nullptr)) {
            m_path = made;
            g_free(made);
        }
    }
    ~StagingFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    // A copy would delete the folder while the first owner still used it.
    StagingFolder(StagingFolder const&) = delete;
    StagingFolder& operator=(StagingFolder const&) = delete;

    fs::path const& path() const { return m_path; }

private:
    fs::path m_path;
};

// The shell's own layout under a private prefix: it finds its extension
// beside itself. Answers the two binaries as staged.
std::optional<std::vector<fs::path>> stage_shell(
    fs::path const& prefix, std::string const& executable, std::string const& extension_dir, std::string* error)
{
    fs::path shell = prefix / "bin/pontis";
    fs::path extension = fs::path(extension_dir) / "libpontis-web-extension.so";
    // The macro is a path relative to the folder of the binary; normalizing folds its `..` parts,
    // so the target is named without passing through bin.
    fs::path extension_target = (shell.parent_path() / PONTIS_EXTENSION_DIR_FROM_BINDIR).lexically_normal() / "libpontis-web-extension.so";
    if (!copy_into(executable, shell, error) || !copy_into(extension, extension_target, error))
        return std::nullopt;
    // Debug information stays out of what users install.
    run({ "strip", "--strip-unneeded", shell.string(), extension_target.string() });
    return std::vector<fs::path> { shell, extension_target };
}

// The bundle, its launcher, desktop entry and icon.
bool stage_app(linux_platform::DirectoryBundle const& bundle, std::string const& package, fs::path const& root, std::string* error)
{
    fs::path bundle_target = root / "usr/share" / package / "bundle";
    if (!copy_into(bundle.bundle_path(), bundle_target, error))
        return false;
    // A launcher that finds the shell and bundle beside it, so the package also runs unpacked elsewhere.
    std::string launcher = "#!/bin/sh\n# Runs " + bundle.name()
        + " in the Pontis shell.\nhere=\"$(dirname \"$(readlink -f \"$0\")\")\"\n"
          "exec \"$here/../lib/"
        + package + "/bin/pontis\" \"$here/../share/" + package + "/bundle\" \"$@\"\n";
    if (!write_text(root / "usr/bin" / package, launcher, fs::perms(0755)))
        return false;
    if (!write_text(
            root / "usr/share/applications" / (bundle.identifier() + ".desktop"), desktop_entry_for_command(bundle, "/usr/bin/" + package)))
        return false;
    // An icon is optional: neither a bad one nor a failed copy stops the package, and the text in
    // icon_problem goes no further.
    std::string icon_problem;
    if (auto icon = bundle_icon(bundle, &icon_problem))
        install_icon(*icon, (root / "usr/share/icons").string());
    return true;
}

// The Depends line: the packages of the libraries the binaries load.
std::string depends_of(std::vector<fs::path> const& binaries)
{
    // A set, because both binaries are likely to name the same libraries and each should be looked
    // up once.
    std::set<std::string> libraries;
    for (auto const& binary : binaries)
        libraries.merge(linked_libraries(binary.string()));
    // Opened at first use, so no binary names them.
    for (auto* library : { &commands::FileHash::digest_library(), &linux_platform::LibnotifyCenter::library() }) {
        // A library that is not found on the building machine adds no dependency.
        if (auto file = library->file())
            libraries.insert(*file);
    }
    std::string depends;
    for (auto const& p : owning_packages(libraries))
        depends += (depends.empty() ? "" : ", ") + p;
    return depends;
}

// The values build_deb() works out itself; the rest of the control file comes straight from the
// bundle.
struct ControlFields {
    std::string package;
    std::string version;
    std::string architecture;
    std::string depends;
};

std::string control_text(linux_platform::DirectoryBundle const& bundle, ControlFields const& fields, std::uintmax_t installed_bytes)
{
    std::string description = bundle.info_value("description").value_or("");
    std::string summary = bundle.name() + (description.empty() ? std::string(" (a Pontis app)") : " - " + description);
    // A line break would end the Description field early and let the rest be read as another
    // field.
    std::replace(summary.begin(), summary.end(), '\n', ' ');
    // Installed-Size is in KiB, rounded up: 2048 bytes give 2 and 2049 give 3. Depends is left out
    // when empty instead of being written without a value.
    return "Package: " + fields.package + "\nVersion: " + fields.version + "\nArchitecture: " + fields.architecture
        + "\nMaintainer: " + bundle.info_value("maintainer").value_or("Unknown <unknown@localhost>")
        + "\nInstalled-Size: " + std::to_string((installed_bytes + 1023) / 1024) + "\nSection: misc\nPriority: optional\n"
        + (fields.depends.empty() ? "" : "Depends: " + fields.depends + "\n") + "Description: " + summary + "\n";
}

}

// Keeps only lower-case letters, digits and "+-.", and starts with a letter or digit:
// "org.Example.My_App" becomes "org.example.myapp". A name shorter than two characters is replaced
// by the fixed one, so different identifiers can end up sharing it.
std::string deb_package_name(std::string const& identifier)
{
    std::string name;
    for (char c : identifier) {
        char lower = g_ascii_tolower(c);
        if (g_ascii_isalnum(lower) || lower == '+' || lower == '-' || lower == '.')
            name += lower;
    }
    while (!name.empty() && !g_ascii_isalnum(name[0]))
        name.erase(0, 1);
    return name.size() >= 2 ? name : "pontis-app";
}

DebPackage build_deb(linux_platform::DirectoryBundle const& bundle, std::string const& executable, std::string const& extension_dir,
    std::string const& out_dir, std::string* error)
{
    DebPackage result;
    auto package = deb_package_name(bundle.identifier());
    // Asked first, so a machine without dpkg fails before anything is staged.
    auto architecture = run({ "dpkg", "--print-architecture" }, error);
    if (!architecture)
        return result;
    // The tool ends its answer with a newline, which would otherwise get into the control file and
    // the file name.
    architecture->erase(architecture->find_last_not_of(" \n") + 1);
    auto version = deb_version(bundle.version());

    StagingFolder stage;
    if (stage.path().empty()) {
        if (error)
            *error = "cannot make a staging folder";
        return result;
    }
    // The tree starts one level down because the temporary folder is private to its owner, and
    // that mode would otherwise be packed as the mode of the package's root.
    fs::path root = stage.path() / "root";
    auto binaries = stage_shell(root / "usr/lib" / package, executable, extension_dir, error);
    if (!binaries || !stage_app(bundle, package, root, error))
        return result;
    // `depends` is filled in before the package exists, so it can be set in a failed result;
    // `file` and `package` are set only at the end.
    result.depends = depends_of(*binaries);
    // The size is taken before DEBIAN/control is written, so it covers only what gets installed.
    std::string control = control_text(bundle, { package, version, *architecture, result.depends }, folder_size(root));
    if (!write_text(root / "DEBIAN/control", control))
        return result;

    std::error_code ec;
    fs::create_directories(out_dir, ec);
    fs::path file = fs::absolute(fs::path(out_dir) / (package + "_" + version + "_" + *architecture + ".deb"));
    // --root-owner-group records the files as root's although an ordinary user staged them.
    if (!run({ "dpkg-deb", "--root-owner-group", "--build", root.string(), file.string() }, error))
        return result;
    result.file = file.string();
    result.package = package;
    return result;
}

}
