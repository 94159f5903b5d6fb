#pragma once

// A shared library a process opens the first time it needs one of its
// functions rather than at start: the dynamic linker neither maps nor
// relocates it in a process that never calls it. Safe from any thread.

#include <mutex>
#include <optional>
#include <string>

namespace pontis {

class SharedLibrary {
public:
    explicit SharedLibrary(std::string soname)
        : m_soname(std::move(soname))
    { }
    ~SharedLibrary();
    SharedLibrary(SharedLibrary const&) = delete;
    SharedLibrary& operator=(SharedLibrary const&) = delete;

    std::string const& soname() const { return m_soname; }
    // The function or object by name, opening the library first; null when
    // either is missing (the reason goes to the log once).
    void* symbol(char const* name);
    template<typename Function>
    Function* function(char const* name)
    {
        return reinterpret_cast<Function*>(symbol(name));
    }
    // The file the library was opened from, opening it if it is not yet.
    std::optional<std::string> file();

private:
    void* handle();

    std::string m_soname;
    std::once_flag m_opened;
    void* m_handle { nullptr };
};

}
