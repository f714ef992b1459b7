// Desktop sessions on Linux and the other POSIX systems: one where the
// environment names a display, X11's or Wayland's, as the platform Qt
// started is; Qt's offscreen platform where there is none. The environment
// is read here alone.
#include "DesktopSystem.h"

#include <QGuiApplication>

#include <cstdlib>

namespace Desktop::System {

namespace {

bool named(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

} // namespace

bool sessionAvailable()
{
    return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("QT_QPA_PLATFORM");
}

void drawOffScreen()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nor does the desktop's theme come along: GTK's, which many desktops
    // name in QT_QPA_PLATFORMTHEME, opens the display itself, and says on
    // standard error that it cannot.
    qunsetenv("QT_QPA_PLATFORMTHEME");
}

void prepareSession()
{
    if (named("WAYLAND_DISPLAY"))
        prepareWaylandPlatform();
}

const Session &session()
{
    static const std::unique_ptr<Session> chosen = [] {
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return waylandSession();
        return x11Session(named("WAYLAND_DISPLAY"));
    }();
    return *chosen;
}

} // namespace Desktop::System
