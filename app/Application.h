// The program: the application's set-up, and its windows, made in their order.
#pragma once

#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/ReadingWindow.h"
#include "ui/StartWindow.h"

#include <cstddef>

class QApplication;

// The program's windows, made in this order and living until it ends: the
// main window, the reading and start windows that belong to it, and the
// help window.
class Application
{
public:
    // Names, icon, style, fonts and Qt's Russian texts of `app`; warns on standard
    // error when fonts the windows ask for are missing. Call before making
    // windows.
    static void setUp(QApplication &app);

    // The windows, the main window with its contents or (as the program
    // starts) with its contents made by showAtStart().
    explicit Application(MainWindow::Contents mainContents = MainWindow::Contents::Now);

    // Shows the start window over the main window, the greeting's first
    // frame as early as the desktop allows. Once both are painted, the
    // other windows are made ready to show, a window each time the program
    // has nothing else to do, so that each opens as quickly the first time
    // as later.
    void showAtStart();

    MainWindow mainWindow;
    ReadingWindow readingWindow {&mainWindow};
    HelpWindow helpWindow {&mainWindow};
    StartWindow startWindow {&mainWindow};

private:
    // Makes the window of `step` ready to show, then, at the next idle
    // moment, that of the step after.
    void prepareWindows(std::size_t step = 0);
};
