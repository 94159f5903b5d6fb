/*
 * One mutex guards the answers, their holds and the move screens, and readers get copies that
 * outlive the lock.
 */
#include "host/serving/state_copy.h"

namespace pontis::host {

std::optional<Value> StateCopy::answer(std::string_view service, std::string_view operation, std::int64_t target) const
{
    std::lock_guard lock(m_lock);
    auto it = m_answers.find(std::make_tuple(service, operation, target));
    if (it == m_answers.end())
        return std::nullopt;
    return it->second;
}

bool StateCopy::set(Key const& key, std::optional<Value> reply)
{
    std::lock_guard lock(m_lock);
    if (m_held.count(key))
        return false;
    if (reply)
        m_answers.insert_or_assign(key, std::move(*reply));
    else
        m_answers.erase(key);
    return true;
}

void StateCopy::anticipate(Key const& key, Value reply)
{
    std::lock_guard lock(m_lock);
    m_answers.insert_or_assign(key, std::move(reply));
    // Holds are counted: two writes ahead for one key make 2, the first settle leaves 1 and set
    // still refuses, the second frees the key.
    ++m_held[key];
    m_anticipations.fetch_add(1, std::memory_order_release);
}

void StateCopy::settle(Key const& key)
{
    std::lock_guard lock(m_lock);
    auto it = m_held.find(key);
    // A settle that comes after clear finds no hold and does nothing.
    if (it != m_held.end() && --it->second <= 0)
        m_held.erase(it);
}

void StateCopy::set_move_screens(std::optional<std::vector<platform::Rect>> screens)
{
    std::lock_guard lock(m_lock);
    m_move_screens = std::move(screens);
}

std::optional<std::vector<platform::Rect>> StateCopy::move_screens() const
{
    std::lock_guard lock(m_lock);
    return m_move_screens;
}

void StateCopy::clear()
{
    // Declared before the lock, so the old answers are destroyed after its release and readers do
    // not wait for that.
    Answers old;
    std::lock_guard lock(m_lock);
    old.swap(m_answers);
    m_held.clear();
}

}
