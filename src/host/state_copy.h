#pragma once

// The answers to reads of the host's state (operations marked `read` in
// remote/operation_tables.h), as the main thread last computed them, for
// the serving thread to answer from without waiting on the main loop.

#include "foundation/value.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace pontis::host {

class StateCopy {
public:
    using Key = std::tuple<std::string, std::string, std::int64_t>;  // service, operation, target
    using Answers = std::map<Key, Value, std::less<>>;

    // Any thread: the reply a request [service, operation, target] gets, if
    // the copy has it.
    std::optional<Value> answer(std::string_view service, std::string_view operation, std::int64_t target) const;
    // The main thread: the reply to `key` from now on; nothing forgets it.
    void set(Key const&, std::optional<Value> reply);
    void clear();

private:
    mutable std::mutex m_lock;
    Answers m_answers;
};

}
