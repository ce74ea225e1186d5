// Window kit backend: a GTK 3 top-level window holding one WebKitGTK 4.1 web view.
#include "window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>

namespace veloxa::window {
namespace {

struct Binding {
    std::function<void(const std::string&)> fn;
};

// Page-side half of a binding. The argument check lives here so that a wrong call is rejected
// in the page and never posts a message to the host; the promise settles once the host has run.
std::string bindingScript(const std::string& name) {
    const std::string script = R"JS((function (name) {
  var handler = window.webkit.messageHandlers[name];
  window[name] = function () {
    var args = arguments;
    return new Promise(function (resolve, reject) {
      if (args.length !== 1 || typeof args[0] !== 'string') {
        reject(new TypeError(name + ' takes exactly one string'));
        return;
      }
      handler.postMessage(args[0]).then(function () { resolve(); }, reject);
    });
  };
})()JS";
    return script + "'" + name + "');\n";
}

gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer data) {
    if (!jsc_value_is_string(value)) {
        webkit_script_message_reply_return_error_message(reply, "expects one string");
        return TRUE;
    }
    gchar* text = jsc_value_to_string(value);
    const std::string argument(text);
    g_free(text);
    static_cast<Binding*>(data)->fn(argument);
    JSCValue* undefined = jsc_value_new_undefined(jsc_value_get_context(value));
    webkit_script_message_reply_return_value(reply, undefined);
    g_object_unref(undefined);
    return TRUE;
}

gboolean refuseContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                           gpointer) {
    return TRUE;
}

void focusViewOnActivation(GtkWindow* window, GParamSpec*, gpointer view) {
    if (gtk_window_is_active(window)) {
        gtk_widget_grab_focus(GTK_WIDGET(view));
    }
}

// The user's close ends the loop; the window itself lives on until its owner destroys it.
gboolean endLoopOnClose(GtkWidget*, GdkEvent*, gpointer) {
    gtk_main_quit();
    return TRUE;
}

// The top-left corner of a window of the given outer size, centred on the primary monitor.
GdkPoint centredPosition(int width, int height) {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    GdkRectangle area{0, 0, width, height};
    if (monitor != nullptr) {
        gdk_monitor_get_geometry(monitor, &area);
    }
    return {area.x + static_cast<int>(std::floor((area.width - width) / 2.0)),
            area.y + static_cast<int>(std::floor((area.height - height) / 2.0))};
}

GList* loadIcons(const std::vector<std::span<const std::byte>>& images) {
    GList* icons = nullptr;
    for (const auto image : images) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        const bool written = gdk_pixbuf_loader_write(
            loader, reinterpret_cast<const guchar*>(image.data()), image.size(), nullptr);
        const bool closed = gdk_pixbuf_loader_close(loader, nullptr); // always, exactly once
        GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
        if (pixbuf != nullptr) {
            icons = g_list_append(icons, g_object_ref(pixbuf));
        }
        g_object_unref(loader);
    }
    return icons;
}

WebKitWebView* createView(const Options& options, WebKitUserContentManager* content) {
    const std::string folder = options.dataFolder.string();
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", folder.c_str(), "base-cache-directory", folder.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", options.debug ? TRUE : FALSE, nullptr);
    auto* view = static_cast<WebKitWebView*>(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                     "website-policies", policies, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(policies);
    g_object_unref(context);
    g_object_unref(data);
    return view;
}

class WebKitGtkWindow final : public Window {
  public:
    WebKitGtkWindow(GtkWidget* window, WebKitWebView* view, WebKitUserContentManager* content,
                    const Options& options, GdkPoint position)
        : window_(window), view_(view), content_(content), width_(options.width),
          height_(options.height), position_(position), centre_(options.centre) {
        g_signal_connect(window_, "configure-event", G_CALLBACK(fitOuterSize), this);
    }

    ~WebKitGtkWindow() override {
        gtk_widget_destroy(window_);
        g_object_unref(content_);
    }

    void bind(const std::string& name, std::function<void(const std::string&)> fn) override {
        auto binding = std::make_unique<Binding>(Binding{std::move(fn)});
        const std::string signal = "script-message-with-reply-received::" + name;
        g_signal_connect(content_, signal.c_str(), G_CALLBACK(onScriptMessage), binding.get());
        webkit_user_content_manager_register_script_message_handler_with_reply(
            content_, name.c_str(), nullptr);
        bindings_.push_back(std::move(binding));
        addStartupScript(bindingScript(name));
    }

    void addStartupScript(const std::string& script) override {
        WebKitUserScript* user =
            webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content_, user);
        webkit_user_script_unref(user);
    }

    void navigate(const std::string& address) override {
        webkit_web_view_load_uri(view_, address.c_str());
    }

    void run() override { gtk_main(); }

  private:
    // GTK sizes the client area; once the window manager has framed the window, shrink the
    // client by the decorations so the outer size is the one asked for (and re-centre it).
    static gboolean fitOuterSize(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
        auto* self = static_cast<WebKitGtkWindow*>(data);
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (self->outerSizeFitted_ || gdkWindow == nullptr) {
            return FALSE;
        }
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdkWindow, &frame);
        int clientWidth = 0;
        int clientHeight = 0;
        gtk_window_get_size(GTK_WINDOW(widget), &clientWidth, &clientHeight);
        const int extraWidth = frame.width - clientWidth;
        const int extraHeight = frame.height - clientHeight;
        if (extraWidth > 0 || extraHeight > 0) {
            self->outerSizeFitted_ = true;
            gtk_window_resize(GTK_WINDOW(widget), self->width_ - extraWidth,
                              self->height_ - extraHeight);
            if (self->centre_) {
                gtk_window_move(GTK_WINDOW(widget), self->position_.x, self->position_.y);
            }
        }
        return FALSE;
    }

    GtkWidget* window_;
    WebKitWebView* view_;
    WebKitUserContentManager* content_;
    int width_;
    int height_;
    GdkPoint position_;
    bool centre_;
    bool outerSizeFitted_ = false;
    std::vector<std::unique_ptr<Binding>> bindings_;
};

} // namespace

std::unique_ptr<Window> createWindow(const Options& options) {
    if (!gtk_init_check(nullptr, nullptr)) {
        return nullptr;
    }
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitWebView* view = createView(options, content);
    if (view == nullptr) {
        g_object_unref(content);
        return nullptr;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
    if (GList* icons = loadIcons(options.icons)) {
        gtk_window_set_icon_list(GTK_WINDOW(window), icons);
        g_list_free_full(icons, g_object_unref);
    }
    GdkPoint position{0, 0};
    if (options.centre) {
        position = centredPosition(options.width, options.height);
        gtk_window_move(GTK_WINDOW(window), position.x, position.y);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    if (!options.debug) {
        g_signal_connect(view, "context-menu", G_CALLBACK(refuseContextMenu), nullptr);
    }
    if (options.autoFocus) {
        g_signal_connect(window, "notify::is-active", G_CALLBACK(focusViewOnActivation), view);
    }
    g_signal_connect(window, "delete-event", G_CALLBACK(endLoopOnClose), nullptr);
    auto result = std::make_unique<WebKitGtkWindow>(window, view, content, options, position);
    gtk_widget_show_all(window);
    if (options.autoFocus) {
        gtk_widget_grab_focus(GTK_WIDGET(view));
    }
    return result;
}

} // namespace veloxa::window
