#pragma once

// The base of every native object that the page can see. Its script class
// comes from the export table declared next to the concrete class.

#include <memory>

namespace pontis::bridge {

class ScriptClass;

class Exported : public std::enable_shared_from_this<Exported> {
public:
    virtual ~Exported() = default;
    virtual ScriptClass const& script_class() const = 0;

    // While pinned, the object's script objects (and with them the callbacks
    // it owns) stay alive even when the page holds no reference: something
    // native, such as a menu item in a menu, still refers to the object.
    void pin_wrappers();
    void unpin_wrappers();
    bool wrappers_pinned() const { return m_pins > 0; }

private:
    int m_pins { 0 };
};

}
