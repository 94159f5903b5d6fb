/*
 * Offers text and HTML on the CLIPBOARD selection and reads text, HTML and images from it. Each
 * type set is remembered, and every set publishes both together, so adding HTML after text keeps
 * the text until clear_contents. The bytes are handed over only when someone pastes, from a heap
 * snapshot that GTK gives back through forget. Reads run the main loop until the selection's owner
 * has answered.
 */
#include "platform/gtk/gtk_pasteboard.h"

#include <gtk/gtk.h>

#include <vector>

namespace pontis::gtk {

namespace {

GtkClipboard* clipboard()
{
    return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

enum Target : guint { TargetText = 1, TargetHtml = 2 };

struct Offer {
    std::optional<std::string> text;
    std::optional<std::string> html;
};

// GTK calls this when an application asks for the contents; `info` is the number publish gave the
// requested target. One target number serves all the plain text names.
void provide(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data)
{
    auto* offer = static_cast<Offer*>(data);
    if (info == TargetHtml && offer->html)
        gtk_selection_data_set(selection, gdk_atom_intern_static_string("text/html"), 8,
            reinterpret_cast<guchar const*>(offer->html->data()), static_cast<gint>(offer->html->size()));
    else if (info == TargetText && offer->text)
        gtk_selection_data_set_text(selection, offer->text->c_str(), static_cast<gint>(offer->text->size()));
}

// Called when the offer is replaced or cleared, which ends the snapshot's life.
void forget(GtkClipboard*, gpointer data)
{
    delete static_cast<Offer*>(data);
}

}

void GtkPasteboard::clear_contents()
{
    // The remembered strings go as well, or the next set_string would publish the old value of the
    // other type again.
    m_text.reset();
    m_html.reset();
    gtk_clipboard_clear(clipboard());
}

void GtkPasteboard::set_string(std::string const& text, Type type)
{
    (type == Type::Html ? m_html : m_text) = text;
    publish();
}

void GtkPasteboard::publish()
{
    std::vector<GtkTargetEntry> targets;
    if (m_html)
        targets.push_back({ const_cast<gchar*>("text/html"), 0, TargetHtml });
    if (m_text) {
        // Applications ask for plain text under different names, so the same string is offered
        // under each.
        for (auto const* name : { "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT" })
            targets.push_back({ const_cast<gchar*>(name), 0, TargetText });
    }
    if (targets.empty())
        return;
    // A copy, so that later changes to the members do not alter what is already on offer.
    auto* offer = new Offer { m_text, m_html };
    if (!gtk_clipboard_set_with_data(clipboard(), targets.data(), static_cast<guint>(targets.size()), provide, forget, offer))
        delete offer;
    // Null and zero let a clipboard manager store every format, so the contents can outlast the
    // process.
    gtk_clipboard_set_can_store(clipboard(), nullptr, 0);
}

std::optional<std::string> GtkPasteboard::read_string()
{
    gchar* text = gtk_clipboard_wait_for_text(clipboard());
    if (!text)
        return std::nullopt;
    std::string out = text;
    g_free(text);
    return out;
}

std::optional<std::string> GtkPasteboard::string_for_type(Type type)
{
    if (type == Type::PlainText)
        return read_string();
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard(), gdk_atom_intern_static_string("text/html"));
    if (!data)
        return std::nullopt;
    gint length = 0;
    guchar const* bytes = gtk_selection_data_get_data_with_length(data, &length);
    std::optional<std::string> out;
    // Built from the length, not up to a zero byte. A negative length means the conversion failed
    // and leaves the result empty.
    if (bytes && length >= 0)
        out = std::string(reinterpret_cast<char const*>(bytes), static_cast<std::size_t>(length));
    gtk_selection_data_free(data);
    return out;
}

std::optional<platform::Pasteboard::Image> GtkPasteboard::read_image()
{
    GdkPixbuf* pixbuf = gtk_clipboard_wait_for_image(clipboard());
    if (!pixbuf)
        return std::nullopt;
    // Both branches yield a reference of our own, so the two unrefs at the end balance.
    GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? g_object_ref(pixbuf) : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    Image image;
    image.width = gdk_pixbuf_get_width(rgba);
    image.height = gdk_pixbuf_get_height(rgba);
    int stride = gdk_pixbuf_get_rowstride(rgba);
    guchar const* pixels = gdk_pixbuf_read_pixels(rgba);
    image.rgba.reserve(static_cast<std::size_t>(image.width) * image.height * 4);
    // Rows may be padded up to the stride; width * 4 bytes of each are copied, which leaves the
    // result tightly packed.
    for (int y = 0; y < image.height; ++y)
        image.rgba.insert(image.rgba.end(), pixels + y * stride, pixels + y * stride + image.width * 4);
    g_object_unref(rgba);
    g_object_unref(pixbuf);
    return image;
}

}
