/*
 * Holds replies by service, operation and target behind one mutex, handing them out by value.
 */
#include "host/state_copy.h"

namespace pontis::host {

std::optional<Value> StateCopy::answer(std::string_view service, std::string_view operation, std::int64_t target) const
{
    std::lock_guard lock(m_lock);
    auto it = m_answers.find(std::make_tuple(service, operation, target));
    if (it == m_answers.end())
        return std::nullopt;
    return it->second;
}

void StateCopy::set(Key const& key, std::optional<Value> reply)
{
    std::lock_guard lock(m_lock);
    if (reply)
        m_answers.insert_or_assign(key, std::move(*reply));
    else
        m_answers.erase(key);
}

void StateCopy::clear()
{
    // Declared before the lock, so the old answers are destroyed after the mutex is released.
    Answers old;
    std::lock_guard lock(m_lock);
    old.swap(m_answers);
}

}
