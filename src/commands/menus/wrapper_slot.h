#pragma once

// What the represented-object slot of a platform menu or menu item holds
// for its wrapper: the wrapper itself, strongly, so there is one wrapper per
// platform object for as long as the object lives. The wrapper is told when
// the platform object lets go of it (the object is destroyed).

#include <any>
#include <memory>

namespace pontis::commands {

template<typename Wrapper>
class WrapperSlot {
public:
    explicit WrapperSlot(std::shared_ptr<Wrapper> wrapper)
        : m_wrapper(std::move(wrapper))
    { }
    ~WrapperSlot() { m_wrapper->slot_emptied(); }
    WrapperSlot(WrapperSlot const&) = delete;
    WrapperSlot& operator=(WrapperSlot const&) = delete;

    std::shared_ptr<Wrapper> const& wrapper() const { return m_wrapper; }

private:
    std::shared_ptr<Wrapper> m_wrapper;
};

// The wrapper in `object`'s slot, or null when the slot holds no wrapper of
// this kind.
template<typename Wrapper, typename PlatformObject>
std::shared_ptr<Wrapper> wrapper_in_slot(PlatformObject const& object)
{
    auto const* slot = std::any_cast<std::shared_ptr<WrapperSlot<Wrapper>>>(&object.represented_object());
    return slot && *slot ? (*slot)->wrapper() : nullptr;
}

template<typename Wrapper, typename PlatformObject>
void put_in_slot(PlatformObject& object, std::shared_ptr<Wrapper> wrapper)
{
    object.set_represented_object(std::make_shared<WrapperSlot<Wrapper>>(std::move(wrapper)));
}

}
