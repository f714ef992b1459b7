// The Wayland session, on Qt's Wayland platform: the compositor places the
// windows and stacks them, a window above its parent only once the parent
// is on screen, and says nothing of its panels or of a window's frame before
// the window is shown. Without the activation protocol it keeps a window
// behind that the program asks to bring to the front, and it may maximize
// a window of a fixed size or make it full screen where the program draws
// the title bar (Qt's always has a maximize button) or there is none.
#include "DesktopSystem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGlobal>

#include <wayland-client.h>

#include <cstring>

namespace Desktop::System {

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

class WaylandSession : public Session
{
public:
    bool stacksAboveParentOnlyOnceShown() const override { return true; }
    bool tellsWherePanelsAre() const override { return false; }
    bool mayRefuseToRaise() const override { return true; }
    bool resizesFixedWindows() const override { return true; }
};

// Qt 6.4's Wayland platform answers a window's frame callbacks on a thread
// of its own, under the window's frame lock, and destroys a window without
// taking that lock (Qt 6.5 takes it): a window closed while its last frame
// is being answered goes under that thread, which then uses the freed window
// ("QMutex: destroying locked mutex"). Just before a window's platform window
// goes, asking it for an update takes the same lock, and so waits for that
// thread to be done with the window; the window is hidden by then, and no
// later frame of it is answered.
class FramesAnsweredBeforeDestruction : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface && watched->isWindowType()
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                   == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed
            && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            static_cast<QWindow *>(watched)->requestUpdate();
        return false;
    }
};

} // namespace

std::unique_ptr<Session> waylandSession()
{
    return std::make_unique<WaylandSession>();
}

// Asked through the environment Qt reads as it makes the platform and each
// window (Qt 6.4).
void prepareWaylandPlatform()
{
    // Qt asks its GL integration whether it may draw title bars as it makes
    // the first window, and so loads EGL and the graphics driver (Mesa's, and
    // LLVM for a software renderer) into a program that draws nothing with
    // GL. QT_WAYLAND_DISABLE_WINDOWDECORATION, the platform's own switch,
    // skips the question; a window that does draw with GL still loads the
    // driver when it is made. Where the compositor draws the title bars (it
    // offers the xdg-decoration protocol, as sway and KDE Plasma do), Qt draws
    // none anyway, and with the switch the program takes as little memory
    // after start-up as on X11 (bench/startup.py measures both). Where it
    // does not (GNOME, weston), Qt 6.4 draws them and loads the driver.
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
    // Once the application is made.
    qAddPreRoutine([] {
        QCoreApplication *application = QCoreApplication::instance();
        application->installEventFilter(new FramesAnsweredBeforeDestruction(application));
    });
}

} // namespace Desktop::System
