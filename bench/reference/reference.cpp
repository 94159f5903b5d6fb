// The floor any shell on this engine pays: a bare GTK window holding one
// WebKitGTK view that shows a local page, nothing else.
//   pontis_reference_hello PAGE.html
// The page's console goes to standard output, so its load event can be timed
// the way the shell's is.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc != 2) {
        g_printerr("usage: %s PAGE.html\n", argv[0]);
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Hello");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* view = webkit_web_view_new();
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    gtk_container_add(GTK_CONTAINER(window), view);

    gchar* uri = g_filename_to_uri(argv[1], nullptr, nullptr);
    if (!uri) {
        g_printerr("%s: not an absolute path: %s\n", argv[0], argv[1]);
        return 2;
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    g_free(uri);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
