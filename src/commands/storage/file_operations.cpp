#include "commands/storage/file_operations.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pontis::commands::files {

namespace fs = std::filesystem;

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~Descriptor() { close(); }
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    bool close()
    {
        if (m_fd < 0)
            return true;
        int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

private:
    int m_fd;
};

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string random_suffix()
{
    static std::atomic<std::uint64_t> counter { std::random_device {}() };
    std::uint64_t n = counter.fetch_add(0x9e3779b97f4a7c15ull);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
    return text;
}

// A new, empty file beside `path` that no one else names.
std::string aside_path_for(std::string const& path)
{
    fs::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + ".pontis-" + random_suffix())).string();
}

int create_aside(std::string const& path, std::string& aside, mode_t mode)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        aside = aside_path_for(path);
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool lexists(std::string const& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Puts `aside` at `to` unless something is there already.
bool place_without_replacing(std::string const& aside, std::string const& to)
{
    if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link refuses an
    // existing name for files; folders are checked first.
    struct stat info;
    if (::lstat(aside.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::link(aside.c_str(), to.c_str()) == 0 && ::unlink(aside.c_str()) == 0;
    return !lexists(to) && ::rename(aside.c_str(), to.c_str()) == 0;
}

void set_times(std::string const& path, struct stat const& info)
{
    timespec times[] = { info.st_atim, info.st_mtim };
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool copy_file_contents(std::string const& from, std::string const& to, struct stat const& info)
{
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return false;
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.valid())
        return false;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!write_all(out.get(), { buffer, static_cast<std::size_t>(got) }))
            return false;
    }
    ::fchmod(out.get(), info.st_mode & 07777);
    if (!out.close())
        return false;
    set_times(to, info);
    return true;
}

// Copies `from` to the new name `to`: files with their permissions and
// times, folders with their contents, links as links. Sockets, pipes and
// devices inside a folder are left out.
bool copy_tree(std::string const& from, std::string const& to, bool top)
{
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0)
        return false;
    if (S_ISREG(info.st_mode))
        return copy_file_contents(from, to, info);
    if (S_ISLNK(info.st_mode)) {
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return false;
        target.resize(static_cast<std::size_t>(length));
        return ::symlink(target.c_str(), to.c_str()) == 0;
    }
    if (!S_ISDIR(info.st_mode))
        return !top;
    if (::mkdir(to.c_str(), 0700) != 0)
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        if (!copy_tree(from + "/" + name, to + "/" + name, false))
            return false;
    }
    if (ec)
        return false;
    ::chmod(to.c_str(), info.st_mode & 07777);
    set_times(to, info);
    return true;
}

bool is_inside(std::string const& inner, std::string const& outer)
{
    std::error_code ec;
    auto a = fs::weakly_canonical(fs::absolute(inner, ec), ec);
    auto b = fs::weakly_canonical(fs::absolute(outer, ec), ec);
    if (ec)
        return false;
    auto relative = a.lexically_relative(b);
    return !relative.empty() && *relative.begin() != "..";
}

std::set<std::string> hidden_names(std::string const& folder)
{
    std::set<std::string> names;
    std::ifstream list(folder + "/.hidden");
    for (std::string line; std::getline(list, line);) {
        if (!line.empty())
            names.insert(line);
    }
    return names;
}

}

bool is_usable_path(std::string_view path)
{
    return !path.empty() && path.find('\0') == std::string_view::npos;
}

bool exists(std::string const& path)
{
    struct stat info;
    return is_usable_path(path) && ::stat(path.c_str(), &info) == 0;
}

bool is_directory(std::string const& path)
{
    struct stat info;
    return is_usable_path(path) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::size_t> regular_file_size(std::string const& path)
{
    struct stat info;
    if (!is_usable_path(path) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
}

std::optional<std::string> read_all(std::string const& path)
{
    if (!is_usable_path(path))
        return std::nullopt;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return std::nullopt;
    // The kernel writes into the string itself; a regular file's size is
    // the first guess, and files that grow or report no size still read
    // whole.
    std::string bytes;
    std::size_t used = 0;
    std::size_t room = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16;
    for (;;) {
        if (bytes.size() - used < 1)
            bytes.resize(std::max(used + room, bytes.size() * 2));
        ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0) {
            bytes.resize(used);
            return bytes;
        }
        used += static_cast<std::size_t>(got);
    }
}

bool read_through(std::string const& path, std::function<std::span<char>()> const& room, std::function<bool(std::size_t)> const& take)
{
    if (!is_usable_path(path))
        return false;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    for (;;) {
        std::span<char> space = room();
        if (space.empty())
            return false;
        ssize_t got = ::read(fd.get(), space.data(), space.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!take(static_cast<std::size_t>(got)))
            return false;
    }
}

namespace {

// An unnamed file in `folder` (O_TMPFILE), or -1 where the file system has
// none; it gets a name only when it is whole.
int create_unnamed(std::string const& folder, mode_t mode)
{
#ifdef O_TMPFILE
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives the unnamed file `fd` the name `aside`.
bool name_unnamed(int fd, std::string const& aside)
{
    std::string const self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Without /proc; this form needs a privilege most users lack.
    return ::linkat(fd, "", AT_FDCWD, aside.c_str(), AT_EMPTY_PATH) == 0;
}

// A name that an unnamed file of the target had for an instant, left by a
// process killed before its rename: its inode changed (the link) a while
// ago. A name younger than that may belong to a write under way.
bool is_left_behind(std::string const& aside)
{
    constexpr time_t settled_seconds = 2;
    struct stat info;
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return ::lstat(aside.c_str(), &info) == 0 && S_ISREG(info.st_mode) && now.tv_sec - info.st_ctim.tv_sec > settled_seconds;
}

// Links the unnamed file beside the target under the target's one link
// name, which a write killed before its rename may have left behind: that
// one is removed here, so at most one such name per target ever exists and
// the next write of the target clears it. A name in use by a write under
// way makes way for a name of its own.
std::string link_beside(int fd, std::string const& path)
{
    fs::path const target(path);
    std::string const fixed = (target.parent_path() / ("." + target.filename().string() + ".pontis-new")).string();
    if (name_unnamed(fd, fixed))
        return fixed;
    if (errno == EEXIST && is_left_behind(fixed) && ::unlink(fixed.c_str()) == 0 && name_unnamed(fd, fixed))
        return fixed;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string aside = aside_path_for(path);
        if (name_unnamed(fd, aside))
            return aside;
        if (errno != EEXIST)
            break;
    }
    return {};
}

std::string folder_of(std::string const& path)
{
    auto folder = fs::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

}

bool write_atomically(std::string const& path, std::string_view bytes)
{
    if (!is_usable_path(path))
        return false;
    // The data goes into a file without a name, so a process killed while
    // writing leaves nothing behind; only once it is whole and on disk does
    // it get a name beside the target, for the instant until the rename (a
    // kill in that instant leaves the name, which the target's next write
    // removes).
    bool unnamed = true;
    std::string aside;
    Descriptor fd(create_unnamed(folder_of(path), 0666));
    if (!fd.valid()) {
        unnamed = false;
        fd.reset(create_aside(path, aside, 0666));
    }
    if (!fd.valid())
        return false;
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd.get(), existing.st_mode & 07777);
    // On disk before the rename, so a crash leaves the old file or the new.
    bool written = write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (written && unnamed) {
        aside = link_beside(fd.get(), path);
        written = !aside.empty();
    }
    written = fd.close() && written;
    if (written && ::rename(aside.c_str(), path.c_str()) == 0)
        return true;
    if (!aside.empty())
        ::unlink(aside.c_str());
    return false;
}

bool write_in_place(std::string const& path, std::string_view bytes)
{
    if (!is_usable_path(path))
        return false;
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.valid() && write_all(fd.get(), bytes) && fd.close();
}

bool create_directories(std::string const& path)
{
    if (!is_usable_path(path))
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec && is_directory(path);
}

std::vector<std::string> visible_entries_newest_first(std::string const& folder)
{
    struct Entry {
        std::string name;
        timespec modified;
    };
    std::vector<Entry> entries;
    if (!is_usable_path(folder))
        return {};
    auto hidden = hidden_names(folder);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        if (name.starts_with('.') || hidden.contains(name))
            continue;
        struct stat info;
        if (::lstat(it->path().c_str(), &info) != 0)
            continue;
        entries.push_back({ name, info.st_mtim });
    }
    std::sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec > b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec > b.modified.tv_nsec;
        return a.name < b.name;
    });
    std::vector<std::string> paths;
    for (auto const& entry : entries)
        paths.push_back((fs::path(folder) / entry.name).string());
    return paths;
}

bool remove_item(std::string const& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool copy_item(std::string const& from, std::string const& to)
{
    if (!is_usable_path(from) || !is_usable_path(to) || !lexists(from) || lexists(to))
        return false;
    // A folder copied into itself would never end.
    if (is_inside(to, from))
        return false;
    std::string aside = aside_path_for(to);
    if (copy_tree(from, aside, true) && place_without_replacing(aside, to))
        return true;
    remove_item(aside);
    return false;
}

bool move_item(std::string const& from, std::string const& to)
{
    if (!is_usable_path(from) || !is_usable_path(to) || !lexists(from))
        return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        if (lexists(to))
            return false;
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
    }
    // Another file system: copy whole, then remove the original.
    if (errno != EXDEV)
        return false;
    return copy_item(from, to) && remove_item(from);
}

}
