// The program's entry: the application's set-up and the four windows, made in their order.
#pragma once

#include "HelpFile.h"
#include "Information.h"
#include "Tessarion.h"
#include "Unit1.h"

class QApplication;

// Names, style, fonts and Qt's Russian texts of the application; warns on
// standard error when fonts the windows ask for are missing. Call before
// making windows.
void SetUpApplication(QApplication &app);

// The program's windows, made in this order and living until it ends: the
// main window, and the reading, help and start windows that belong to it.
struct Windows
{
    Windows();

    // Shows the start window over the main window, the greeting's first
    // frame as early as the desktop allows, and sets the program's icon.
    void showAtStart();

    TMain Main;
    TNumeral Numeral {&Main};
    TFormHelp FormHelp {&Main};
    TFbegin Fbegin {&Main};
};
