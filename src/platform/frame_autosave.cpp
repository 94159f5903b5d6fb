/*
 * Keeps a register of live windows' autosave state and uses it to settle who may hold a name.
 * take_name() only answers which step applies; the caller moves the window or calls save() itself.
 */
#include "platform/frame_autosave.h"

#include "foundation/log.h"
#include "platform/frame_limits.h"

#include <algorithm>

namespace pontis::platform {

bool FrameAutosaves::held_by_another(std::string const& name, FrameAutosave const* asking) const
{
    return std::any_of(m_windows.begin(), m_windows.end(),
        [&](FrameAutosave const* other) { return other != asking && other->is_open() && other->name() == name; });
}

FrameAutosave::FrameAutosave(std::shared_ptr<FrameAutosaves> system)
    : m_system(std::move(system))
{
    // The register holds plain pointers, so the destructor must take this one out again.
    if (m_system)
        m_system->m_windows.push_back(this);
}

FrameAutosave::~FrameAutosave()
{
    if (m_system)
        std::erase(m_system->m_windows, this);
}

FrameAutosave::Choice FrameAutosave::take_name(std::string const& name, Rect current, std::optional<std::vector<Rect>> const& screens)
{
    if (!name.empty() && m_system && m_system->held_by_another(name, this))
        return { Step::Refused, current };
    // Set only after the refusal check, so a refused window keeps the name it had.
    m_name = name;
    if (!m_system || name.empty())
        return { Step::Nothing, current };
    if (auto saved = m_system->store().frame(name, current)) {
        if (!screens || fits_screens(*saved, *screens))
            return { Step::Restore, *saved };
        log_line("The saved window frame does not fit the screens; the window keeps its configured frame");
    }
    return { Step::SaveCurrent, current };
}

// Full screen isn't tested here; callers ask saves() first.
void FrameAutosave::save(Rect frame) const
{
    if (m_system && !m_name.empty())
        m_system->store().save(m_name, frame);
}

}
