#pragma once

// The answers to reads of the host's state (operations marked `read` in
// remote/operation_tables.h), as the main thread last computed them, for
// the serving thread to answer from without waiting on the main loop.
//
// The serving thread may also write an answer ahead of the main loop: the
// state a write the main loop has yet to run will leave (anticipate). Until
// the main loop has run it (settle), the main thread's own values for that
// answer are held back, so a read never sees the state from before a write
// that was already answered.

#include "foundation/value.h"
#include "platform/geometry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace pontis::host {

class StateCopy {
public:
    using Key = std::tuple<std::string, std::string, std::int64_t>; // service, operation, target
    using Answers = std::map<Key, Value, std::less<>>;

    // Any thread: the reply a request [service, operation, target] gets, if
    // the copy has it.
    std::optional<Value> answer(std::string_view service, std::string_view operation, std::int64_t target) const;
    // The main thread: the reply to `key` from now on; nothing forgets it.
    // Answers false, changing nothing, while a write ahead of the main loop
    // holds the key.
    bool set(Key const&, std::optional<Value> reply);
    void clear();

    // The serving thread: `reply` is the answer to `key` from now on, and
    // the main thread's answers wait until settle(key).
    void anticipate(Key const&, Value reply);
    // The main thread: the write anticipated for `key` has run.
    void settle(Key const&);
    // Counts anticipations: after one, what the main thread last wrote may
    // not be what the copy holds.
    std::uint64_t anticipations() const { return m_anticipations.load(std::memory_order_acquire); }

    // The screens the main window's moves are fitted to (nothing: moves are
    // taken as given), as the main thread last saw them.
    void set_move_screens(std::optional<std::vector<platform::Rect>>);
    std::optional<std::vector<platform::Rect>> move_screens() const;

private:
    mutable std::mutex m_lock;
    Answers m_answers;
    std::map<Key, int, std::less<>> m_held;
    std::atomic<std::uint64_t> m_anticipations { 0 };
    std::optional<std::vector<platform::Rect>> m_move_screens;
};

}
