// Desktop sessions on Linux and the other POSIX systems: one where the
// environment names a display, X11's or Wayland's, as the platform Qt
// started is; Qt's offscreen platform where there is none.
#include "DesktopSystem.h"

#include <QGuiApplication>

#include <cstdlib>

namespace Desktop::System {

bool sessionAvailable()
{
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

void drawOffScreen()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

const Session &session()
{
    static const std::unique_ptr<Session> chosen =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? waylandSession() : x11Session();
    return *chosen;
}

} // namespace Desktop::System
