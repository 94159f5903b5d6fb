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

void StateCopy::publish(Answers answers)
{
    Answers old;
    {
        std::lock_guard lock(m_lock);
        old.swap(m_answers);
        m_answers = std::move(answers);
    }
    // The old answers are freed outside the lock.
}

void StateCopy::clear()
{
    publish({});
}

}
