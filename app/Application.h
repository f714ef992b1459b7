// The program: the application's set-up, and its windows, made in their order.
#pragma once

#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/ReadingWindow.h"
#include "ui/StartWindow.h"

class QApplication;

// The program's windows, made in this order and living until it ends: the
// main window, and the reading, help and start windows that belong to it.
class Application
{
public:
    // Names, icon, style, fonts and Qt's Russian texts of `app`; warns on standard
    // error when fonts the windows ask for are missing. Call before making
    // windows.
    static void setUp(QApplication &app);

    Application();

    // Shows the start window over the main window, the greeting's first
    // frame as early as the desktop allows.
    void showAtStart();

    MainWindow mainWindow;
    ReadingWindow readingWindow {&mainWindow};
    HelpWindow helpWindow {&mainWindow};
    StartWindow startWindow {&mainWindow};
};
