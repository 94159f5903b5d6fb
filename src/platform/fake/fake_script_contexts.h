/*
 * Tallies each retain and release by context pointer, then passes the call to the base class, so a
 * test can check that the two balance.
 */
#pragma once

#include "platform/script_contexts.h"

#include <map>

namespace pontis::fake {

// Counts what commands retain and release per global context.
class FakeScriptContexts final : public platform::ScriptContexts {
public:
    void retain(JSGlobalContextRef context) override
    {
        ++m_retains[context];
        ScriptContexts::retain(context);
    }
    void release(JSGlobalContextRef context) override
    {
        ++m_releases[context];
        ScriptContexts::release(context);
    }
    int retains(JSGlobalContextRef context) const { return lookup(m_retains, context); }
    int releases(JSGlobalContextRef context) const { return lookup(m_releases, context); }

private:
    // Uses find rather than operator[], so asking about an unknown context answers 0 without
    // adding an entry, and works on a const map.
    static int lookup(std::map<JSGlobalContextRef, int> const& counts, JSGlobalContextRef context)
    {
        auto it = counts.find(context);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<JSGlobalContextRef, int> m_retains;
    std::map<JSGlobalContextRef, int> m_releases;
};

}
