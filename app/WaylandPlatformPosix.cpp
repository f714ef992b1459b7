// What the program asks of Qt's Wayland platform (Qt 6.4), where a Wayland
// compositor is there to ask.
#include "WaylandPlatform.h"

#include <QByteArray>
#include <QtGlobal>

#include <wayland-client.h>

#include <cstring>

namespace WaylandPlatform {

namespace {

// Whether the compositor the environment names offers to draw the title
// bars; false when there is none to reach.
bool compositorDrawsTitleBars()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    static constexpr wl_registry_listener listener {
        [](void *offered, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool *>(offered) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    bool offered = false;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
}

} // namespace

void setUp()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    // Qt asks its GL integration whether it may draw title bars as it makes
    // the first window, and so loads EGL and the graphics driver (Mesa's, and
    // LLVM for a software renderer) into a program that draws nothing with
    // GL. QT_WAYLAND_DISABLE_WINDOWDECORATION, the platform's own switch,
    // skips the question; a window that does draw with GL still loads the
    // driver when it is made. Where the compositor draws the title bars (it
    // offers the xdg-decoration protocol, as sway and KDE Plasma do), Qt draws
    // none anyway, and the switch takes the program from 93 MB resident after
    // start-up under sway to 41 MB, as on X11 (40 MB). Where it does not
    // (GNOME, weston), Qt 6.4 draws them and loads the driver.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION") && compositorDrawsTitleBars())
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", QByteArrayLiteral("1"));
    // Qt takes a window for hidden while the compositor has not shown its
    // last frame after 100 ms, and a size the compositor gives it meanwhile
    // (a maximize) is taken without telling the compositor the window's new
    // geometry: weston, busy, then ends the program ("xdg_surface geometry
    // does not match the configured maximized state"). With no time limit,
    // QT_WAYLAND_FRAME_CALLBACK_TIMEOUT=0, a window waits for the compositor
    // however slow it is; the windows paint only when their contents change.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"))
        qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", QByteArrayLiteral("0"));
}

} // namespace WaylandPlatform
