#pragma once

// Settings of the deployment rather than of the user: the service
// credentials of the page's online sign-in. They come from the bundle's
// information file ("consumerKey", "consumerSecret"), and the environment
// variables PONTIS_CONSUMER_KEY and PONTIS_CONSUMER_SECRET override them.
// They are secrets: never logged, never shown outside the page's reads.

#include <string>

namespace pontis::commands {

struct ServiceCredentials {
    std::string consumer_key;
    std::string consumer_secret;
};

ServiceCredentials service_credentials();

}
