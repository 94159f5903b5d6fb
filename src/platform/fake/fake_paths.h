/*
 * Answers path queries from public fields that a test may overwrite; nothing here touches the
 * disk.
 */
#pragma once

#include "platform/paths.h"

#include <map>

namespace pontis::fake {

class FakePaths final : public platform::Paths {
public:
    std::optional<std::string> user_directory(Directory directory) const override
    {
        auto it = directories.find(directory);
        if (it == directories.end())
            return std::nullopt;
        return it->second;
    }
    std::string home_directory() const override { return home; }
    std::string temporary_directory() const override { return temp; }

    /* Erasing an entry makes user_directory answer empty for it. Library and ApplicationSupport
       share one path, so code under test can't tell them apart by path. */
    std::map<Directory, std::string> directories {
        { Directory::Documents, "/home/user/Documents" },
        { Directory::Library, "/home/user/.local/share" },
        { Directory::Downloads, "/home/user/Downloads" },
        { Directory::ApplicationSupport, "/home/user/.local/share" },
    };
    std::string home { "/home/user" };
    std::string temp { "/tmp/" };
};

}
