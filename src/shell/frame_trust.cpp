/*
 * Judges frames by URL and, separately, by the origin their document reports. File URLs depend on
 * whether the resolved path lies in the resource folder; other URLs are trusted only through a
 * match in `trustedOrigins`.
 */
#include "shell/frame_trust.h"

#include "foundation/url.h"

#include <filesystem>

namespace pontis::shell {

namespace {

bool is_inside(std::string const& path, std::string const& folder)
{
    if (folder.empty() || path.empty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolved, so neither ".." nor a link leads out of the folder unseen.
    auto resolved_folder = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    auto resolved_path = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    // For the folder /a/res, /a/res/x gives "x" and is inside. /a/res2 gives "../res2" and is
    // outside, though a plain prefix comparison would accept it. The folder itself gives "." and
    // counts as inside.
    auto relative = resolved_path.lexically_relative(resolved_folder);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

bool is_listed_origin(std::string const& url, Value const& settings)
{
    auto origin = url_origin(url);
    Value listed = settings.member("trustedOrigins");
    // Two empty optionals compare equal, so without the test of `origin` a URL that has none would
    // match an entry that has none.
    if (!origin || !listed.is_array())
        return false;
    for (auto const& entry : listed.as_array()) {
        if (!entry.is_string())
            continue;
        std::string text = entry.as_string();
        // Entries may end in no slash or several; each is brought to exactly one before its origin
        // is taken.
        while (!text.empty() && text.back() == '/')
            text.pop_back();
        if (url_origin(text + "/") == origin)
            return true;
    }
    return false;
}

}

bool is_loadable_url(std::string const& url, std::string const& resource_path)
{
    if (url_scheme(url) != "file")
        return true;
    auto path = file_path_from_url(url);
    return path && is_inside(*path, resource_path);
}

bool has_opaque_origin(JSContextRef context)
{
    // Read before any script of the document runs, so the page cannot fake it.
    JSStringRef script = JSStringCreateWithUTF8CString("typeof self === 'object' && self.origin === 'null'");
    JSValueRef result = JSEvaluateScript(context, script, nullptr, nullptr, 0, nullptr);
    JSStringRelease(script);
    return result && JSValueToBoolean(context, result);
}

bool is_trusted_frame_url(std::string const& url, std::string const& resource_path, Value const& settings)
{
    // A URL that yields a file path is judged by the folder alone; `trustedOrigins` is not
    // consulted for it.
    if (auto path = file_path_from_url(url))
        return is_inside(*path, resource_path);
    return is_listed_origin(url, settings);
}

}
