#pragma once

// Pontis.Defaults: the page's typed preferences, every key under the prefix
// "Pontis_", and "userDefaultsChanged" for every change to the store.

#include "bridge/export_table.h"
#include "bridge/script_value.h"
#include "commands/page/command.h"
#include "foundation/maybe.h"
#include "foundation/value.h"
#include "platform/preferences_store.h"

#include <memory>
#include <optional>
#include <string>

namespace pontis::commands {

class Defaults : public Command {
    PONTIS_SCRIPT_CLASS
public:
    explicit Defaults(std::shared_ptr<PageController> const& controller);
    ~Defaults() override;

    // get:ofType:
    Value get(Text key, Text type);
    // setKey:withValue:ofType:
    void set(Text key, bridge::ScriptValue value, Text type);
    // remove:
    void remove(Text key);
    Value defaults();

    static std::string add_prefix(std::string const& key);
    Dictionary defaults_dictionary();
    void defaults_changed();

    // The URL's absolute text, or nothing when the text is not a URL.
    static std::optional<std::string> absolute_url(std::string const& text);

private:
    platform::PreferencesStore* store() const;

    std::shared_ptr<platform::PreferencesStore> m_store;
    std::optional<platform::PreferencesStore::ObserverId> m_observer;
    // Cleared on destruction; a notice queued for the main thread checks it.
    std::shared_ptr<Defaults*> m_alive;
};

}
