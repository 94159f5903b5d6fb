#pragma once

#include <string>
#include <vector>

namespace pontis::fake {

// The order in which the fake platform was asked to do things, so a test
// can check a sequence that spans several services.
class Journal {
public:
    static void note(std::string entry) { entries_storage().push_back(std::move(entry)); }
    static std::vector<std::string> const& entries() { return entries_storage(); }
    static void clear() { entries_storage().clear(); }

private:
    static std::vector<std::string>& entries_storage()
    {
        static std::vector<std::string> entries;
        return entries;
    }
};

}
