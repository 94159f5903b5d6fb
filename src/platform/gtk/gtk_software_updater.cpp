/*
 * Fetches an update feed over HTTP, compares its version with the running one and, when the feed's
 * is higher, shows a dialog with links to open. A Check holds one fetch: m_running owns it and the
 * asynchronous callbacks get only a weak pointer, so destroying the updater ends the fetch.
 * Control goes from check_for_updates through on_sent and one or more on_read calls to finish,
 * which parses the body and calls offer. A fetch that fails is logged and clears m_running, which
 * lets a later check start.
 */
#include "platform/gtk/gtk_software_updater.h"

#include "foundation/log.h"
#include "platform/services.h"
#include "platform/update_feed.h"
#include "platform/workspace.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>

namespace pontis::gtk {

namespace {

// A feed is a few hundred bytes; anything past this is not one.
constexpr gsize MaximumFeedSize = 64 * 1024;
constexpr guint FeedTimeoutSeconds = 15;

// Positive values stay clear of GTK's own response ids, which are negative, such as
// GTK_RESPONSE_CANCEL.
enum Response { DownloadResponse = 1, ReleaseNotesResponse = 2 };

void open_in_browser(std::string const& url)
{
    if (auto* workspace = platform::get<platform::Workspace>())
        workspace->open_url(url, true);
}

void offer(std::string const& name, std::string const& current, linux_platform::UpdateFeed const& feed)
{
    GtkWidget* dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "A new version of %s is available", name.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Software Update");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s %s is out; you have %s. Open its download page?", name.c_str(),
        feed.version.c_str(), current.c_str());
    if (!feed.release_notes_url.empty())
        gtk_dialog_add_button(GTK_DIALOG(dialog), "Release Notes", ReleaseNotesResponse);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Later", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Download", DownloadResponse);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), DownloadResponse);
    // The dialog outlives this call while the feed belongs to the caller, so the handler gets a
    // heap copy. The closure's destroy notify deletes it when the handler goes away with the
    // dialog.
    auto* links = new linux_platform::UpdateFeed(feed);
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer data) {
            auto const& links = *static_cast<linux_platform::UpdateFeed*>(data);
            // Reading the notes keeps the dialog open, so the user can still choose Download or
            // Later. Other responses, closing the window included, reach the destroy below.
            if (response == ReleaseNotesResponse) {
                open_in_browser(links.release_notes_url);
                return;
            }
            if (response == DownloadResponse)
                open_in_browser(links.download_url);
            gtk_widget_destroy(GTK_WIDGET(dialog));
        }),
        links, +[](gpointer data, GClosure*) { delete static_cast<linux_platform::UpdateFeed*>(data); }, GConnectFlags(0));
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
}

}

// One fetch of the feed, read in pieces up to the size limit.
struct GtkSoftwareUpdater::Check {
    GtkSoftwareUpdater* updater { nullptr };
    SoupSession* session { nullptr };
    SoupMessage* message { nullptr };
    GCancellable* cancellable { g_cancellable_new() };
    GInputStream* stream { nullptr };
    std::string body;

    ~Check()
    {
        // Makes a pending send or read complete early. Its callback still runs, finds that the
        // weak pointer no longer locks, and frees that pointer.
        g_cancellable_cancel(cancellable);
        g_clear_object(&stream);
        g_clear_object(&message);
        g_clear_object(&session);
        g_object_unref(cancellable);
    }

    // The check lives while a callback is due; a weak link to it tells a
    // callback that the updater has gone.
    static void on_sent(GObject* source, GAsyncResult* result, gpointer data);
    static void on_read(GObject* source, GAsyncResult* result, gpointer data);
    void read_more(std::weak_ptr<Check>* self);
    void fail(std::string const& reason);
};

namespace {

// Gives a strong reference to the Check, or null once it is gone. The heap-allocated weak pointer
// is not freed here: the callback either deletes it or hands it to the next read.
std::shared_ptr<GtkSoftwareUpdater::Check> take(gpointer data)
{
    auto* weak = static_cast<std::weak_ptr<GtkSoftwareUpdater::Check>*>(data);
    return weak->lock();
}

}

void GtkSoftwareUpdater::Check::fail(std::string const& reason)
{
    log_format("Software update: cannot read the update feed %@: %@", updater->m_feed_url, reason);
    // Drops the owner's reference only. The calling callback still holds a strong one, so the
    // Check lives until that callback returns.
    updater->m_running.reset();
}

void GtkSoftwareUpdater::Check::on_sent(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    // Finished even when the updater has gone, since the result may carry a stream or an error
    // that has to be released.
    GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    auto self = take(data);
    if (!self) {
        g_clear_error(&error);
        g_clear_object(&stream);
        delete static_cast<std::weak_ptr<Check>*>(data);
        return;
    }
    if (!stream) {
        std::string reason = error ? error->message : "no answer";
        g_clear_error(&error);
        delete static_cast<std::weak_ptr<Check>*>(data);
        self->fail(reason);
        return;
    }
    self->stream = stream;
    guint status = soup_message_get_status(self->message);
    // An HTTP error page arrives as an ordinary stream, so the status decides: 200 to 299 go on,
    // 404 ends the check.
    if (status < 200 || status >= 300) {
        delete static_cast<std::weak_ptr<Check>*>(data);
        self->fail("HTTP status " + std::to_string(status));
        return;
    }
    self->read_more(static_cast<std::weak_ptr<Check>*>(data));
}

void GtkSoftwareUpdater::Check::read_more(std::weak_ptr<Check>* self)
{
    // Allows one byte more than the limit, to tell an oversized feed from one of exactly 65536
    // bytes. With 65536 bytes in the body this asks for 1 more: getting it means too large,
    // getting none means the end.
    g_input_stream_read_bytes_async(stream, MaximumFeedSize + 1 - body.size(), G_PRIORITY_DEFAULT, cancellable, on_read, self);
}

void GtkSoftwareUpdater::Check::on_read(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    auto self = take(data);
    // Null bytes mean a failed or cancelled read; the normal end of the stream is a GBytes of size
    // 0.
    if (!self || !bytes) {
        std::string reason = error ? error->message : "no answer";
        g_clear_error(&error);
        if (bytes)
            g_bytes_unref(bytes);
        delete static_cast<std::weak_ptr<Check>*>(data);
        if (self)
            self->fail(reason);
        return;
    }
    gsize size = 0;
    auto const* chunk = static_cast<char const*>(g_bytes_get_data(bytes, &size));
    self->body.append(chunk ? chunk : "", size);
    g_bytes_unref(bytes);
    // A short read is not the end, so reading goes on until one brings nothing or the limit is
    // passed. The same weak pointer serves the next callback.
    if (size > 0 && self->body.size() <= MaximumFeedSize) {
        self->read_more(static_cast<std::weak_ptr<Check>*>(data));
        return;
    }
    delete static_cast<std::weak_ptr<Check>*>(data);
    if (self->body.size() > MaximumFeedSize) {
        self->fail("larger than " + std::to_string(MaximumFeedSize) + " bytes");
        return;
    }
    auto* updater = self->updater;
    std::string body = std::move(self->body);
    // Cleared before finish, so another check can start whatever the feed turns out to hold.
    updater->m_running.reset();
    updater->finish(body);
}

GtkSoftwareUpdater::GtkSoftwareUpdater(std::string name, std::string version, std::string feed_url)
    : m_name(std::move(name))
    , m_version(std::move(version))
    , m_feed_url(std::move(feed_url))
{ }

GtkSoftwareUpdater::~GtkSoftwareUpdater() = default;

void GtkSoftwareUpdater::check_for_updates()
{
    if (m_feed_url.empty()) {
        log_line("Software update: no update feed (\"updateFeed\" in info.json); nothing to check");
        return;
    }
    if (!linux_platform::is_web_url(m_feed_url)) {
        log_format("Software update: the update feed must be an http or https link, not %@", m_feed_url);
        return;
    }
    if (m_running) {
        log_line("Software update: a check is already running");
        return;
    }
    SoupMessage* message = soup_message_new("GET", m_feed_url.c_str());
    if (!message) {
        log_format("Software update: the update feed %@ is not a valid link", m_feed_url);
        return;
    }
    auto check = std::make_shared<Check>();
    check->updater = this;
    check->message = message;
    check->session = soup_session_new_with_options("timeout", FeedTimeoutSeconds, "user-agent", "Pontis software update", nullptr);
    // Stored before sending: the callback holds only a weak pointer, so without this owner the
    // Check would die when this function returns.
    m_running = check;
    soup_session_send_async(
        check->session, message, G_PRIORITY_DEFAULT, check->cancellable, Check::on_sent, new std::weak_ptr<Check>(check));
}

void GtkSoftwareUpdater::finish(std::string const& body)
{
    std::string error;
    auto feed = linux_platform::parse_update_feed(body, &error);
    if (!feed) {
        log_format("Software update: %@ is not an update feed: %@", m_feed_url, error);
        return;
    }
    auto current = linux_platform::parse_dotted_version(m_version);
    if (!current) {
        log_format("Software update: this bundle's version \"%@\" is not dotted numbers; cannot compare", m_version);
        return;
    }
    // Zero or less covers an equal and an older feed version: with 2.0 installed and 1.9 in the
    // feed, nothing is offered.
    if (linux_platform::compare_versions(*linux_platform::parse_dotted_version(feed->version), *current) <= 0) {
        log_format("Software update: %@ %@ is the latest version (the feed offers %@)", m_name, m_version, feed->version);
        return;
    }
    log_format("Software update: %@ %@ is available (this is %@)", m_name, feed->version, m_version);
    offer(m_name, m_version, *feed);
}

}
