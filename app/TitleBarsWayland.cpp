// Title bars on a Wayland desktop. Qt's Wayland platform (6.4) asks its GL
// integration whether it may draw title bars as it makes the first window,
// and so loads EGL and the graphics driver (Mesa's, and LLVM for a software
// renderer) into a program that draws nothing with GL. Its own switch,
// QT_WAYLAND_DISABLE_WINDOWDECORATION, skips the question; a window that
// does draw with GL still loads the driver when it is made. Where the
// compositor draws the title bars (it offers the xdg-decoration protocol, as
// sway and KDE Plasma do), Qt draws none anyway, and the switch takes the
// program from 94 MB resident after start-up under sway to 40 MB, as on X11.
// Where it does not (GNOME, weston), Qt 6.4 draws them and loads the driver.
#include "TitleBars.h"

#include <QByteArray>
#include <QtGlobal>

#include <wayland-client.h>

#include <cstring>

namespace TitleBars {

namespace {

// Whether the compositor the environment names offers to draw the title
// bars; false when there is none to reach.
bool compositorDrawsThem()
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

void leaveToTheDesktop()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        return;
    if (compositorDrawsThem())
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", QByteArrayLiteral("1"));
}

} // namespace TitleBars
