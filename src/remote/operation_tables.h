#pragma once

// Every host operation, one line each, by interface. The web process's
// proxies (remote_*) and the host's answers (src/host) are both generated
// from these lines; adding an operation is a line here and its
// implementation in the host's object. A `read` is answered from the
// host's copy of its state without waiting for the main loop; it must be
// cheap to compute (no round trip to the display: the screen's frames are
// what the backend last heard from the display), since the copy is
// refreshed at every turn of the main loop. Reads of a menu item are copied
// per item, for the items a page has read. The writes marked `ahead` are
// answered there too, ahead of the main loop (host/serving/write_ahead).

#include "platform/application.h"
#include "platform/dock_tile.h"
#include "platform/menu.h"
#include "platform/panels.h"
#include "platform/pasteboard.h"
#include "platform/printing.h"
#include "platform/screen.h"
#include "platform/status_bar.h"
#include "platform/view.h"
#include "platform/web_view.h"
#include "platform/window.h"
#include "platform/windows.h"
#include "platform/workspace.h"
#include "remote/host_session.h"
#include "remote/operations.h"

namespace pontis::remote {

template<>
struct OperationsOf<platform::Window> {
    using W = platform::Window;
    static constexpr auto table = operations("window", read<&W::frame>("frame"), op<&W::set_frame>("set_frame"),
        ahead<&W::set_origin, &W::frame>("set_origin"), read<&W::min_size>("min_size"), op<&W::set_min_size>("set_min_size"),
        read<&W::max_size>("max_size"), op<&W::set_max_size>("set_max_size"), op<&W::center>("center"), read<&W::style_mask>("style_mask"),
        op<&W::set_style_mask>("set_style_mask"), op<&W::is_button_enabled>("is_button_enabled"),
        op<&W::set_button_enabled>("set_button_enabled"), op<&W::set_background>("set_background"), read<&W::title>("title"),
        ahead<&W::set_title, &W::title>("set_title"), read<&W::is_visible>("is_visible"), read<&W::is_key>("is_key"),
        read<&W::is_miniaturized>("is_miniaturized"), read<&W::is_full_screen>("is_full_screen"),
        op<&W::make_key_and_order_front>("make_key_and_order_front"), op<&W::make_key>("make_key"), op<&W::order_out>("order_out"),
        op<&W::close>("close"), op<&W::miniaturize>("miniaturize"), op<&W::toggle_full_screen>("toggle_full_screen"));
};

// The main window's sidebar.
template<>
struct OperationsOf<platform::VisualEffectView> {
    using V = platform::VisualEffectView;
    static constexpr auto table
        = operations("sidebar", read<&V::frame>("frame"), op<&V::set_frame>("set_frame"), read<&V::is_hidden>("is_hidden"),
            op<&V::set_hidden>("set_hidden"), read<&V::material>("material"), op<&V::set_material>("set_material"));
};

template<>
struct OperationsOf<platform::Windows> {
    static constexpr auto table = operations("windows", op<&platform::Windows::load_window_resource>("load_window_resource"));
};

// The main window's web view (0) and the web views the host made for pages (pop-ups).
template<>
struct OperationsOf<platform::WebView> {
    using V = platform::WebView;
    static constexpr auto table = operations("webview", op<&V::evaluate_script>("evaluate_script"), op<&V::load_url>("load_url"),
        op<&V::set_preferences>("set_preferences"), op<&V::set_application_name_for_user_agent>("set_application_name_for_user_agent"),
        op<&V::set_custom_user_agent>("set_custom_user_agent"), op<&V::set_draws_background>("set_draws_background"),
        op<&V::show_inspector>("show_inspector"), op<&V::frame>("frame"), op<&V::set_frame>("set_frame"), op<&V::set_alpha>("set_alpha"));
};

template<>
struct OperationsOf<platform::Menus> {
    using M = platform::Menus;
    static constexpr auto table = operations("menus", op<&M::create_menu>("create_menu"), op<&M::create_item>("create_item"),
        op<&M::create_separator>("create_separator"), op<&M::main_menu>("main_menu"), op<&M::pop_up>("pop_up"));
};

template<>
struct OperationsOf<platform::Menu> {
    using M = platform::Menu;
    static constexpr auto table = operations("menu", op<&M::title>("title"), op<&M::set_title>("set_title"), op<&M::items>("items"),
        op<&M::item_count>("item_count"), op<&M::item_at>("item_at"), op<&M::item_with_title>("item_with_title"),
        op<&M::insert_item>("insert_item"), op<&M::remove_item>("remove_item"), op<&M::supermenu>("supermenu"),
        op<&M::autoenables_items>("autoenables_items"), op<&M::set_autoenables_items>("set_autoenables_items"), op<&M::size>("size"));
};

template<>
struct OperationsOf<platform::MenuItem> {
    using I = platform::MenuItem;
    static constexpr auto table
        = operations("item", read<&I::title>("title"), op<&I::set_title>("set_title"), read<&I::key_equivalent>("key_equivalent"),
            op<&I::set_key_equivalent>("set_key_equivalent"), read<&I::key_equivalent_modifier_mask>("key_equivalent_modifier_mask"),
            op<&I::set_key_equivalent_modifier_mask>("set_key_equivalent_modifier_mask"), read<&I::is_enabled>("is_enabled"),
            op<&I::set_enabled>("set_enabled"), read<&I::state>("state"), op<&I::set_state>("set_state"), read<&I::submenu>("submenu"),
            op<&I::set_submenu>("set_submenu"), read<&I::menu>("menu"), op<&I::set_action>("set_action"));
};

template<>
struct OperationsOf<platform::StatusBar> {
    static constexpr auto table
        = operations("status_bar", op<&platform::StatusBar::status_item_with_variable_length>("status_item_with_variable_length"));
};

template<>
struct OperationsOf<platform::StatusItem> {
    using S = platform::StatusItem;
    static constexpr auto table = operations("status_item", op<&S::set_title>("set_title"), op<&S::title>("title"),
        op<&S::set_image>("set_image"), op<&S::set_alternate_image>("set_alternate_image"), op<&S::set_menu>("set_menu"),
        op<&S::set_action>("set_action"), op<&S::set_highlight_mode>("set_highlight_mode"));
};

template<>
struct OperationsOf<platform::DockTile> {
    static constexpr auto table = operations(
        "dock", read<&platform::DockTile::badge_label>("badge_label"), op<&platform::DockTile::set_badge_label>("set_badge_label"));
};

template<>
struct OperationsOf<platform::Panels> {
    using P = platform::Panels;
    static constexpr auto table = operations("panels", op<&P::begin_open_panel>("begin_open_panel"),
        op<&P::begin_save_panel>("begin_save_panel"), op<&P::begin_alert>("begin_alert"), op<&P::run_modal_alert>("run_modal_alert"));
};

template<>
struct OperationsOf<platform::Pasteboard> {
    using P = platform::Pasteboard;
    static constexpr auto table = operations("pasteboard", op<&P::clear_contents>("clear_contents"), op<&P::set_string>("set_string"),
        op<&P::read_string>("read_string"), op<&P::string_for_type>("string_for_type"), op<&P::read_image>("read_image"));
};

template<>
struct OperationsOf<platform::Screen> {
    using S = platform::Screen;
    static constexpr auto table = operations("screen", read<&S::main_visible_frame>("main_visible_frame"),
        read<&S::main_frame>("main_frame"), any_thread<&S::mouse_location>("mouse_location"));
};

template<>
struct OperationsOf<platform::Application> {
    using A = platform::Application;
    static constexpr auto table
        = operations("application", op<&A::terminate>("terminate"), op<&A::activate_ignoring_other_apps>("activate_ignoring_other_apps"),
            op<&A::hide>("hide"), op<&A::unhide>("unhide"), op<&A::beep>("beep"), op<&A::request_user_attention>("request_user_attention"));
};

// The host prints its own view of a page, as a sheet on its own window.
template<>
struct OperationsOf<platform::Printing> {
    static constexpr auto table = operations("printing", op<&platform::Printing::run_print_sheet>("run"));
};

template<>
struct OperationsOf<platform::SoftwareUpdater> {
    static constexpr auto table = operations("updates", op<&platform::SoftwareUpdater::check_for_updates>("check"));
};

template<>
struct OperationsOf<platform::IdleClock> {
    static constexpr auto table
        = operations("idle", any_thread<&platform::IdleClock::seconds_since_last_input>("seconds_since_last_input"));
};

template<>
struct OperationsOf<platform::Workspace> {
    using W = platform::Workspace;
    static constexpr auto table = operations("workspace", op<&W::open_url>("open_url"), op<&W::launch_application>("launch_application"));
};

template<>
struct OperationsOf<HostSession> {
    static constexpr auto table = operations("session", op<&HostSession::release_status_item>("release_status_item"),
        read<&HostSession::has_sidebar>("has_sidebar"), op<&HostSession::set_translucent_sidebar>("set_translucent_sidebar"),
        op<&HostSession::web_view_of_page>("web_view_of_page"));
};

// A window's notice (the message WindowNotice): the window (0: the main
// one, otherwise one made for a page) and what happened to it.
struct WindowChange {
    std::int64_t window { 0 };
    platform::WindowNotice notice {};
};
template<>
struct Fields<WindowChange> {
    static constexpr auto list = std::make_tuple(&WindowChange::window, &WindowChange::notice);
};

inline Value window_notice_payload(WindowChange const& change)
{
    NoObjects none;
    return Wire<WindowChange>::put(change, none);
}

// The host's other notices (the message ServiceNotice), each with its payload.

// The workspace's: what the system told the host's workspace.
struct WorkspaceChange {
    platform::WorkspaceNotice notice {};
    std::optional<platform::RunningApplication> application;
};
template<>
struct Fields<WorkspaceChange> {
    static constexpr auto list = std::make_tuple(&WorkspaceChange::notice, &WorkspaceChange::application);
};

// Files dropped on the main window, for the App command next to the page.
struct FilesDropped {
    std::vector<std::string> files;
};
template<>
struct Fields<FilesDropped> {
    static constexpr auto list = std::make_tuple(&FilesDropped::files);
};

inline constexpr auto service_notices = notices(notice<WorkspaceChange>("workspace"), notice<FilesDropped>("drop"));

}
