// Starts the program: the command line, or the windows and then the event
// loop until the main window closes.
#include "Application.h"
#include "CommandLine.h"
#include "ui/Desktop.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[])
{
    // The command line opens no window and draws off screen, whatever display
    // the environment names and whether it can be reached; fonts still work
    // there for the PDF report. So do the windows without a desktop, only to
    // say that they need one. Off screen, what Qt warns of the session as it
    // starts (no XDG_RUNTIME_DIR) concerns nothing the run does.
    const bool onScreen = CommandLine::wantsWindows(argc, argv) && Desktop::sessionAvailable();
    if (!onScreen) {
        Desktop::drawOffScreen();
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    }

    // The fonts are read while the application connects to the display.
    Fonts::Loading fontsLoading;
    if (onScreen)
        Desktop::prepareSession();
    QApplication app(argc, argv);
    fontsLoading.finish();
    if (!onScreen)
        QLoggingCategory::setFilterRules({});
    Application::setUp(app);
    if (const std::optional<int> status = CommandLine::run(QApplication::arguments()))
        return *status;

    if (!onScreen) {
        std::fputs(
            "Система Тессариона - программа для рабочего стола: запустите её в графическом сеансе.\n"
            "Tessarion is a desktop program and needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set).\n",
            stderr);
        return 1;
    }

    Application program(MainWindow::Contents::Later);
    program.showAtStart();
    return app.exec();
}
