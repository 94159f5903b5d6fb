#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pontis::platform {

// The application bundle: a folder with an information file and a resource
// folder holding public/index.html and the page's files.
class Bundle {
public:
    virtual ~Bundle() = default;
    virtual std::string bundle_path() const = 0;
    virtual std::string resource_path() const = 0;
    virtual std::string identifier() const = 0;
    virtual std::string name() const = 0;
    virtual std::string version() const = 0;
    // The URL schemes the information file declares ("urlSchemes").
    virtual std::vector<std::string> url_schemes() const = 0;
    // A value of the information file, if it has one.
    virtual std::optional<std::string> info_value(std::string const& key) const = 0;
    // The full path of a file named `name` in `directory` (relative to the
    // resource folder), or nothing when the bundle has no such regular file.
    virtual std::optional<std::string> path_for_resource(std::string const& name, std::string const& directory) const = 0;
};

}
