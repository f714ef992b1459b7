// Starts the program: the windows, then the event loop until the main window closes.
#include "Project1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool haveDesktop()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (!haveDesktop()) {
        std::fputs(
            "Система Тессариона - программа для рабочего стола: запустите её в графическом сеансе.\n"
            "Tessarion is a desktop program and needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set).\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    SetUpApplication(app);
    Windows windows;
    windows.Main.show();
    return app.exec();
}
