#pragma once

// The observers of one source of notices: each added observer gets an id
// (from 1 up, never reused) that removes it again. Telling them works on a
// copy, so an observer may add or remove observers, itself included, while
// it is told; the copy is taken under a lock, so a source whose observers
// come and go on several threads needs nothing more.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace pontis::platform {

template<typename Observer>
class Observers {
public:
    using Id = std::uint64_t;

    Id add(Observer observer)
    {
        std::lock_guard lock(m_mutex);
        Id id = ++m_last;
        m_observers.emplace(id, std::move(observer));
        return id;
    }

    void remove(Id id)
    {
        std::lock_guard lock(m_mutex);
        m_observers.erase(id);
    }

    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_observers.size();
    }

    // Tells every observer there is now, in the order they were added.
    template<typename... Arguments>
    void notify(Arguments&&... arguments) const
    {
        std::vector<Observer> observers;
        {
            std::lock_guard lock(m_mutex);
            observers.reserve(m_observers.size());
            for (auto const& [id, observer] : m_observers)
                observers.push_back(observer);
        }
        for (auto const& observer : observers)
            observer(arguments...);
    }

private:
    mutable std::mutex m_mutex;
    std::map<Id, Observer> m_observers;
    Id m_last { 0 };
};

}
