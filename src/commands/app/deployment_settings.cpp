/*
 * Looks up each service credential in the environment first, then in the bundle's info values, and
 * falls back to an empty string.
 */
#include "commands/app/deployment_settings.h"

#include "platform/bundle.h"
#include "platform/services.h"

#include <cstdlib>

namespace pontis::commands {

namespace {

std::string setting(char const* environment_name, char const* info_key)
{
    // A variable that is set but empty counts as unset.
    if (char const* value = std::getenv(environment_name); value && *value)
        return value;
    if (auto* bundle = platform::get<platform::Bundle>())
        return bundle->info_value(info_key).value_or("");
    return {};
}

}

ServiceCredentials service_credentials()
{
    return { setting("PONTIS_CONSUMER_KEY", "consumerKey"), setting("PONTIS_CONSUMER_SECRET", "consumerSecret") };
}

}
