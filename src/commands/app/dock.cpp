/*
 * Puts the page's badge calls through to the platform's dock tile. Each call asks the service
 * registry for the tile again, and with no tile the writes do nothing and the reading gives no
 * text.
 */
#include "commands/app/dock.h"

#include "platform/dock_tile.h"
#include "platform/services.h"

namespace pontis::commands {

bridge::ScriptClass const& Dock::exports()
{
    static auto const table = bridge::ExportTable<Dock>("Dock")
                                  .method<&Dock::add_badge>("addBadge:")
                                  .method<&Dock::remove_badge>("removeBadge")
                                  .readonly<&Dock::badge>("badge")
                                  .build();
    return table;
}

// An absent argument becomes nullopt, the same value remove_badge sends; empty text is passed on
// as it is.
void Dock::add_badge(Text text)
{
    // No text, or an empty one, shows no badge.
    if (auto* tile = platform::get<platform::DockTile>())
        tile->set_badge_label(text.has_value() ? std::optional<std::string>(*text) : std::nullopt);
}

void Dock::remove_badge()
{
    if (auto* tile = platform::get<platform::DockTile>())
        tile->set_badge_label(std::nullopt);
}

Text Dock::badge() const
{
    // An empty label reads back as no text, so a badge set with "" and a removed one look alike to
    // the page.
    auto* tile = platform::get<platform::DockTile>();
    auto label = tile ? tile->badge_label() : std::nullopt;
    return label && !label->empty() ? Text(*label) : Text {};
}

}
