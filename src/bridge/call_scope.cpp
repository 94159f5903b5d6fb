/*
 * Keeps a per-thread current context that nested scopes save and restore, and releases collected
 * native objects once the outermost scope has ended.
 */
#include "bridge/call_scope.h"

#include "bridge/context_data.h"

namespace pontis::bridge {

namespace {
thread_local JSContextRef t_current = nullptr;
thread_local int t_depth = 0;
}

JSContextRef current_context()
{
    return t_current;
}

CallScope::CallScope(JSContextRef context)
    : m_previous(t_current)
{
    t_current = context;
    ++t_depth;
}

CallScope::~CallScope()
{
    t_current = m_previous;
    if (--t_depth == 0)
        release_collected_objects();
}

}
