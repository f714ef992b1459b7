// What each desktop session does its own way. The Linux program has two,
// X11 (DesktopX11.cpp) and Wayland (DesktopWayland.cpp), and
// DesktopPosix.cpp chooses between them once, from the platform Qt started;
// the Windows program has Windows' alone (DesktopWindows.cpp). Desktop.cpp
// holds what every session shares.
#pragma once

#include <QMargins>

#include <memory>
#include <optional>

class QWidget;

namespace Desktop::System {

// Before the application is made: whether the environment names a desktop
// session, how the application then draws without one, and what Qt's
// platform is asked for the session (see Desktop.h).
bool sessionAvailable();
void drawOffScreen();
void prepareSession();

// The desktop session the program's windows are on, and what they must do
// to go along with it. Each answer stands for the whole run; by default it
// is that of a desktop that lets the program place its windows and raise
// them, and frames a window once it is shown.
class Session
{
public:
    virtual ~Session() = default;

    // Whether the desktop stacks a window above its parent only once the
    // parent is on screen (see Desktop::startOrder()).
    virtual bool stacksAboveParentOnlyOnceShown() const { return false; }
    // See Desktop::tellsWherePanelsAre().
    virtual bool tellsWherePanelsAre() const { return true; }
    // Whether the desktop may refuse a program that asks to bring a window
    // to the front, which then shows the window anew.
    virtual bool mayRefuseToRaise() const { return false; }
    // Whether the desktop may give a window of a fixed size another size
    // (maximized, or full screen), which the window must then take.
    virtual bool resizesFixedWindows() const { return false; }
    // See Desktop::announcedFrame() and Desktop::frameAsMade().
    virtual std::optional<QMargins> announcedFrame(QWidget *) const { return std::nullopt; }
    virtual QMargins frameAsMade(QWidget *) const { return {}; }
};

// The session of this run, chosen when first asked, once the application
// is made.
const Session &session();

// The Linux program's two sessions: X11's, with a Wayland compositor through
// XWayland or not, and Wayland's, whose platform settings are made before
// the application is.
std::unique_ptr<Session> x11Session(bool throughXWayland);
std::unique_ptr<Session> waylandSession();
void prepareWaylandPlatform();

} // namespace Desktop::System
