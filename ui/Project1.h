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

// The program's windows, made in this order and living until it ends, and
// their icon. The start window is on screen as soon as it is made, and
// covers the main window, which the caller shows as the event loop starts.
struct Windows
{
    Windows();

    TFbegin Fbegin;
    TMain Main;
    TNumeral Numeral {&Main};
    TFormHelp FormHelp;
};
