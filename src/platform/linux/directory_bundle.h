#pragma once

// A bundle on disk:
//   BUNDLE/info.json         name, identifier, version, urlSchemes, settings
//   BUNDLE/resources/        public/index.html, public/config.json, ...

#include "foundation/value.h"
#include "platform/bundle.h"

#include <memory>
#include <string>

namespace pontis::linux_platform {

class DirectoryBundle final : public platform::Bundle {
public:
    // Nothing when the folder is missing or holds no resources/public/index.html;
    // `error` says why.
    static std::shared_ptr<DirectoryBundle> open(std::string const& path, std::string* error = nullptr);

    std::string bundle_path() const override { return m_path; }
    std::string resource_path() const override { return m_path + "/resources"; }
    std::string identifier() const override;
    std::string name() const override;
    std::string version() const override;
    std::vector<std::string> url_schemes() const override;
    std::optional<std::string> info_value(std::string const& key) const override;
    std::optional<std::string> path_for_resource(std::string const& name, std::string const& directory) const override;

    Value const& info() const { return m_info; }

private:
    DirectoryBundle(std::string path, Value info)
        : m_path(std::move(path))
        , m_info(std::move(info))
    { }
    std::string m_path;
    Value m_info;
};

}
