/*
 * Carries pasteboard images, panels, alerts and status items over the host link as named service
 * requests with dictionary arguments. The encode and decode pairs share their member names, so a
 * name changed in one must change in the other. A panel's completion waits in m_pending under a
 * token until panel_ended gets a notice with that token, while a modal alert takes its answer
 * straight from the reply. Status items are proxies keyed by the host's id, and a click notice is
 * routed by that id to the action kept here.
 */
#include "remote/remote_desktop.h"

#include "foundation/base64.h"

namespace pontis::remote {

namespace {

Value optional_text(std::optional<std::string> const& text)
{
    return text ? Value(*text) : Value {};
}

// A value that is not a string reads as not set: a number under "title" leaves the title unset
// instead of becoming text.
std::optional<std::string> text_or_nothing(Value const& value)
{
    return value.is_string() ? std::optional(value.as_string()) : std::nullopt;
}

}

// The style travels as its enum number, so renumbering the styles changes what the other side
// decodes.
Value encode(platform::AlertOptions const& options)
{
    Array buttons;
    for (auto const& button : options.buttons)
        buttons.push_back(button);
    return Dictionary { { "message", options.message }, { "informative", options.informative_text }, { "buttons", std::move(buttons) },
        { "style", static_cast<int>(options.style) } };
}

platform::AlertOptions decode_alert(Value const& value)
{
    platform::AlertOptions options;
    options.message = value.member("message").string_or();
    options.informative_text = value.member("informative").string_or();
    if (auto buttons = value.member("buttons"); buttons.is_array()) {
        for (auto const& button : buttons.as_array())
            options.buttons.push_back(button.string_or());
    }
    // Without a number the style becomes the one whose value is 1, not 0.
    options.style = static_cast<platform::AlertOptions::Style>(value.member("style").number().value_or(1));
    return options;
}

Value encode(platform::SavePanelOptions const& options)
{
    // The five texts are always present as members, with an empty Value when unset; the two
    // options below are left out entirely when unset.
    Dictionary out { { "title", optional_text(options.title) }, { "prompt", optional_text(options.prompt) },
        { "message", optional_text(options.message) }, { "name", optional_text(options.name_field) },
        { "directory", optional_text(options.directory) } };
    if (options.can_create_directories)
        out.set("createDirs", *options.can_create_directories);
    // An unset list sends no "types" member, while a list that is set but has no entries sends an
    // array of length 0.
    if (options.allowed_file_types) {
        Array types;
        for (auto const& type : *options.allowed_file_types)
            types.push_back(type);
        out.set("types", std::move(types));
    }
    return out;
}

platform::SavePanelOptions decode_save_options(Value const& value)
{
    platform::SavePanelOptions options;
    options.title = text_or_nothing(value.member("title"));
    options.prompt = text_or_nothing(value.member("prompt"));
    options.message = text_or_nothing(value.member("message"));
    options.name_field = text_or_nothing(value.member("name"));
    options.directory = text_or_nothing(value.member("directory"));
    // Only a real boolean sets the option, so an explicit false stays distinct from no answer.
    if (auto create = value.member("createDirs"); create.is_bool())
        options.can_create_directories = create.as_bool();
    if (auto types = value.member("types"); types.is_array()) {
        // Created before the loop so that an array of length 0 decodes to a set list without
        // entries, not to an unset one.
        options.allowed_file_types.emplace();
        for (auto const& type : types.as_array())
            options.allowed_file_types->push_back(type.string_or());
    }
    return options;
}

std::optional<platform::Pasteboard::Image> RemotePasteboard::read_image()
{
    // Any reply other than a dictionary means there is no image. The pixels travel as base64 text
    // beside the two dimensions.
    Value image = m_link.service("pasteboard.image");
    if (!image.is_dictionary())
        return std::nullopt;
    Image out;
    out.width = static_cast<int>(image.member("width").number().value_or(0));
    out.height = static_cast<int>(image.member("height").number().value_or(0));
    out.rgba = dataFromBase64String(image.member("rgba").string_or());
    return out;
}

// Starts a panel whose outcome arrives later. The first panel gets token 1, the next 2, and the
// host has to return the token in its notice for panel_ended to find the completion.
double RemotePanels::begin(std::string const& op, Dictionary args, std::function<void(Value const&)> done)
{
    auto token = m_next++;
    // Stored before the request goes out, so the completion is already in place whenever the
    // notice comes.
    m_pending[token] = std::move(done);
    args.set("token", static_cast<double>(token));
    m_link.service(op, std::move(args));
    return static_cast<double>(token);
}

void RemotePanels::begin_open_panel(platform::OpenPanelOptions const& options, std::function<void(int, std::vector<std::string>)> done)
{
    begin("panels.open",
        { { "files", options.can_choose_files }, { "directories", options.can_choose_directories }, { "multiple", options.allows_multiple_selection } },
        [done = std::move(done)](Value const& notice) {
            std::vector<std::string> paths;
            if (auto list = notice.member("paths"); list.is_array()) {
                for (auto const& path : list.as_array())
                    paths.push_back(path.string_or());
            }
            // A notice without a response number reports 0, and one without a paths array reports
            // no paths.
            done(static_cast<int>(notice.member("response").number().value_or(0)), std::move(paths));
        });
}

void RemotePanels::begin_save_panel(
    platform::SavePanelOptions const& options, std::shared_ptr<platform::Window> const&, std::function<void(int, platform::SavePanelResult)> done)
{
    // Sheets always belong to the main window the page lives in.
    begin("panels.save", { { "options", encode(options) } }, [done = std::move(done)](Value const& notice) {
        // The values are positional: directory, full path, file name. All three are strings, so a
        // swap would still compile.
        platform::SavePanelResult result { notice.member("directory").string_or(), notice.member("filePath").string_or(),
            notice.member("filename").string_or() };
        done(static_cast<int>(notice.member("response").number().value_or(0)), std::move(result));
    });
}

// The window argument is not sent; only the options reach the host.
void RemotePanels::begin_alert(platform::AlertOptions const& options, std::shared_ptr<platform::Window> const&, std::function<void(int)> done)
{
    begin("panels.alert", { { "options", encode(options) } },
        [done = std::move(done)](Value const& notice) { done(static_cast<int>(notice.member("response").number().value_or(0))); });
}

// The response is the service call's own return value, so no token is used and nothing enters
// m_pending. A reply that is not a number gives 0.
int RemotePanels::run_modal_alert(platform::AlertOptions const& options)
{
    return static_cast<int>(m_link.service("panels.modal_alert", Dictionary { { "options", encode(options) } }).number().value_or(0));
}

void RemotePanels::panel_ended(Value const& notice)
{
    // A missing token reads as 0, which matches nothing because tokens start at 1.
    auto it = m_pending.find(static_cast<std::int64_t>(notice.member("token").number().value_or(0)));
    if (it == m_pending.end())
        return;
    // Taken out of the map before it runs: the completion may open another panel and so change
    // m_pending, and a second notice with the same token finds nothing.
    auto done = std::move(it->second);
    m_pending.erase(it);
    done(notice);
}

}

#include "remote/remote_menus.h"

namespace pontis::remote {

namespace {

// One status item of the host. Its lifetime is the caller's: when the last shared pointer goes,
// the destructor asks the host to release the item.
class RemoteStatusItem final : public platform::StatusItem {
public:
    RemoteStatusItem(HostLink link, std::int64_t id) : m_link(std::move(link)), m_id(id) { }
    ~RemoteStatusItem() override { call("status.release"); }
    void set_title(std::string const& title, double font_size) override { call("status.set_title", { { "title", title }, { "size", font_size } }); }
    std::optional<std::string> title() const override
    {
        Value title = call("status.title");
        return title.is_string() ? std::optional(title.as_string()) : std::nullopt;
    }
    bool set_image(std::optional<std::string> const& path) override
    {
        // Without a path the request has no "path" member. Only a reply of exactly true counts as
        // success.
        return call("status.set_image", path ? Dictionary { { "path", *path } } : Dictionary {}) == Value(true);
    }
    bool set_alternate_image(std::optional<std::string> const& path) override
    {
        return call("status.set_alternate_image", path ? Dictionary { { "path", *path } } : Dictionary {}) == Value(true);
    }
    void set_menu(std::shared_ptr<platform::Menu> const& menu) override
    {
        // A null menu, or one that is not a RemoteMenu, has no host id to send, so the request
        // goes out without a "menu" member.
        auto remote = std::dynamic_pointer_cast<RemoteMenu>(menu);
        call("status.set_menu", remote ? Dictionary { { "menu", static_cast<double>(remote->id()) } } : Dictionary {});
    }
    void set_action(Action action) override
    {
        // The function itself stays here; the host learns only whether there is one. It is moved
        // first because the flag below is read from m_action.
        m_action = std::move(action);
        call("status.set_action", { { "has", static_cast<bool>(m_action) } });
    }
    void set_highlight_mode(bool on) override { call("status.set_highlight", { { "on", on } }); }
    void clicked()
    {
        if (m_action)
            m_action();
    }

private:
    // Adds the item's id to every request, which is how the host tells the items apart.
    Value call(std::string const& op, Dictionary args = {}) const
    {
        args.set("item", static_cast<double>(m_id));
        return m_link.service(op, std::move(args));
    }
    HostLink m_link;
    std::int64_t m_id;
    Action m_action;
};

}

// Returns null when the host's reply is not a number, and then nothing is recorded.
std::shared_ptr<platform::StatusItem> RemoteStatusBar::status_item_with_variable_length()
{
    Value id = m_link.service("status.create");
    if (!id.is_number())
        return nullptr;
    auto item = std::make_shared<RemoteStatusItem>(m_link, static_cast<std::int64_t>(id.as_number()));
    // Held weakly, so this map does not delay the release sent by the item's destructor.
    m_items[static_cast<std::int64_t>(id.as_number())] = item;
    return item;
}

void RemoteStatusBar::item_clicked(std::int64_t id)
{
    auto it = m_items.find(id);
    if (it == m_items.end())
        return;
    // The cast is sound because status_item_with_variable_length, the only place that fills
    // m_items, stores RemoteStatusItem objects. The locked pointer also keeps the item alive while
    // its action runs. An entry whose item is gone is erased here.
    if (auto item = std::static_pointer_cast<RemoteStatusItem>(it->second.lock()))
        item->clicked();
    else
        m_items.erase(it);
}

}
