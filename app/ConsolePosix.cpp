// The command line on POSIX systems: a desktop where the environment names a
// display, Qt's offscreen platform, and UTF-8 bytes on standard output and
// standard error, which terminals and files alike take as they are.
#include "Console.h"

#include <cstdlib>

namespace Console {

bool haveDesktop()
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
    // Nor does the desktop's theme come along: GTK's, which many desktops
    // name in QT_QPA_PLATFORMTHEME, opens the display itself, and says on
    // standard error that it cannot.
    qunsetenv("QT_QPA_PLATFORMTHEME");
}

int write(std::FILE *stream, const QString &text)
{
    return writeBytes(stream, text.toUtf8());
}

} // namespace Console
