#pragma once

// A declared argument of a plain object type: it is empty (undefined or
// missing), the null object (null), or holds a value.

#include <string>
#include <utility>

namespace pontis {

template<typename T>
class Maybe {
public:
    enum class State { Empty, Null, Set };

    Maybe() = default;
    Maybe(T value)
        : m_state(State::Set)
        , m_value(std::move(value))
    { }
    static Maybe null()
    {
        Maybe m;
        m.m_state = State::Null;
        return m;
    }

    bool has_value() const { return m_state == State::Set; }
    bool is_null() const { return m_state == State::Null; }
    bool is_empty() const { return m_state == State::Empty; }
    explicit operator bool() const { return has_value(); }
    T const& value() const { return m_value; }
    T const& operator*() const { return m_value; }
    T const* operator->() const { return &m_value; }
    T value_or(T fallback) const { return has_value() ? m_value : std::move(fallback); }

    bool operator==(Maybe const&) const = default;

private:
    State m_state { State::Empty };
    T m_value {};
};

// Text from the page: converted with the engine's ToString.
using Text = Maybe<std::string>;
// A number object from the page: converted with the engine's ToNumber.
using Number = Maybe<double>;

}
