// The Windows session. Every session has its desktop, and Qt's own platform
// draws off screen with the system's fonts without showing a window. The
// program places its windows and raises them, and Windows frames a window
// as it is made, before it is shown.
#include "DesktopSystem.h"

#include <QWidget>
#include <QWindow>

namespace Desktop::System {

bool sessionAvailable()
{
    return true;
}

void drawOffScreen() { }

void prepareSession() { }

namespace {

class WindowsSession : public Session
{
public:
    QMargins frameAsMade(QWidget *window) const override
    {
        window->winId();
        return window->windowHandle()->frameMargins();
    }
};

} // namespace

const Session &session()
{
    static const WindowsSession windows;
    return windows;
}

} // namespace Desktop::System
