/*
 * Counts pins on a native object and tells each context from ContextData::all() only when the
 * count leaves zero or returns to it.
 */
#include "bridge/exported.h"

#include "bridge/context_data.h"

namespace pontis::bridge {

void Exported::pin_wrappers()
{
    if (m_pins++ > 0)
        return;
    for (auto const& context : ContextData::all())
        context->set_pinned(this, true);
}

void Exported::unpin_wrappers()
{
    if (m_pins == 0 || --m_pins > 0)
        return;
    for (auto const& context : ContextData::all())
        context->set_pinned(this, false);
}

}
