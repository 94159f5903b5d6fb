/*
 * Posts notifications through libnotify functions looked up at run time, and keeps a map from
 * identifier to the notification and its handle. Delivery adds an entry; the "closed" signal or a
 * withdrawal takes it out, and whichever comes first drops the handle's one reference. Without the
 * library a notification is still recorded, with a null handle, so it can be listed and removed
 * like the others.
 */
#include "platform/linux/libnotify_center.h"

#include "foundation/log.h"

#include <type_traits>

namespace pontis::linux_platform {

namespace {

// Names the entry by identifier, not by pointer, so a signal that comes after the entry was
// removed simply finds nothing.
struct ClosedData {
    LibnotifyCenter* center;
    std::uint64_t identifier;
};

template<typename Function>
Function* take(char const* name)
{
    return LibnotifyCenter::library().function<Function>(name);
}

}

// libnotify is opened at the first notification: most pages post none.
struct LibnotifyCenter::Functions {
    decltype(&notify_is_initted) is_initted = take<std::remove_pointer_t<decltype(&notify_is_initted)>>("notify_is_initted");
    decltype(&notify_init) init = take<std::remove_pointer_t<decltype(&notify_init)>>("notify_init");
    decltype(&notify_notification_new) create = take<std::remove_pointer_t<decltype(&notify_notification_new)>>("notify_notification_new");
    decltype(&notify_notification_set_hint) set_hint
        = take<std::remove_pointer_t<decltype(&notify_notification_set_hint)>>("notify_notification_set_hint");
    decltype(&notify_notification_show) show = take<std::remove_pointer_t<decltype(&notify_notification_show)>>("notify_notification_show");
    decltype(&notify_notification_close) close
        = take<std::remove_pointer_t<decltype(&notify_notification_close)>>("notify_notification_close");
    bool complete() const { return is_initted && init && create && set_hint && show && close; }
};

SharedLibrary& LibnotifyCenter::library()
{
    static SharedLibrary libnotify("libnotify.so.4");
    return libnotify;
}

LibnotifyCenter::LibnotifyCenter(std::string const& application_name)
    : m_application_name(application_name)
{ }

// The lookup runs once, and one missing function makes every call return null. Starting libnotify
// is separate: is_initted is asked each time, so init is not repeated once it has succeeded.
LibnotifyCenter::Functions const* LibnotifyCenter::functions()
{
    static Functions const loaded;
    if (!loaded.complete())
        return nullptr;
    if (!loaded.is_initted())
        loaded.init(m_application_name.c_str());
    return &loaded;
}

LibnotifyCenter::~LibnotifyCenter()
{
    for (auto& [id, shown] : m_shown) {
        if (!shown.handle)
            continue;
        // Another holder may keep the object alive past our reference, and its handler data points
        // at this centre. Matching by function alone suffices, since each handler has its own data
        // pointer.
        g_signal_handlers_disconnect_matched(
            shown.handle, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, reinterpret_cast<gpointer>(on_closed), nullptr);
        g_object_unref(shown.handle);
    }
}

std::uint64_t LibnotifyCenter::deliver_notification(platform::UserNotification notification)
{
    // Title and body are all that is shown, so the subtitle becomes the body's first line: "A" and
    // "B" give "A\nB", while either one alone gives no line break.
    std::string body = notification.subtitle.empty() ? notification.informative_text
        : notification.informative_text.empty()      ? notification.subtitle
                                                     : notification.subtitle + "\n" + notification.informative_text;
    auto id = m_next++;
    notification.identifier = id;
    notification.delivery_date = std::chrono::system_clock::now();
    auto const* notify = functions();
    if (!notify) {
        log_line("Cannot show a notification: libnotify is not installed");
        // A null handle marks an entry that was never shown; the destructor and the removal skip
        // their libnotify work for it.
        m_shown[id] = { std::move(notification), nullptr };
        return id;
    }
    NotifyNotification* handle = notify->create(notification.title.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
    if (notification.sound_name) {
        char const* sound = *notification.sound_name == platform::UserNotification::default_sound_name ? "message-new-instant"
                                                                                                       : notification.sound_name->c_str();
        notify->set_hint(handle, "sound-name", g_variant_new_string(sound));
    } else {
        notify->set_hint(handle, "suppress-sound", g_variant_new_boolean(TRUE));
    }
    GError* error = nullptr;
    if (!notify->show(handle, &error)) {
        // A failed show need not set the error, hence the fallback text. The entry is kept below
        // all the same.
        log_format("Cannot show a notification: %@", error ? error->message : "no notification server");
        g_clear_error(&error);
    }
    // GLib runs the deleter when the handler is disconnected or the object is finalised, so the
    // data lives exactly as long as the connection.
    g_signal_connect_data(
        handle, "closed", G_CALLBACK(on_closed), new ClosedData { this, id },
        [](gpointer data, GClosure*) { delete static_cast<ClosedData*>(data); }, GConnectFlags {});
    m_shown[id] = { std::move(notification), handle };
    return id;
}

void LibnotifyCenter::on_closed(NotifyNotification*, gpointer data)
{
    auto* closed = static_cast<ClosedData*>(data);
    auto it = closed->center->m_shown.find(closed->identifier);
    if (it == closed->center->m_shown.end())
        return;
    // Copied out first, because erasing destroys the entry that holds it.
    auto* handle = it->second.handle;
    closed->center->m_shown.erase(it);
    // The handler's data goes with the object.
    g_object_unref(handle);
}

std::vector<platform::UserNotification> LibnotifyCenter::delivered_notifications()
{
    std::vector<platform::UserNotification> out;
    for (auto const& [id, shown] : m_shown)
        out.push_back(shown.notification);
    return out;
}

void LibnotifyCenter::remove_delivered_notification(std::uint64_t identifier)
{
    auto it = m_shown.find(identifier);
    if (it == m_shown.end())
        return;
    auto* handle = it->second.handle;
    // Erased before the close: if closing emits "closed", on_closed finds no entry and leaves the
    // reference for this function to drop.
    m_shown.erase(it);
    if (!handle)
        return;
    // A handle exists only once the library was opened.
    functions()->close(handle, nullptr);
    g_object_unref(handle);
}

}
