// What the windows need to know of the desktop session they are on: whether
// it lets a program place its windows and raise them itself (X11, Windows),
// or keeps that to itself (Wayland), and the frames it puts around them.
// The session is chosen once, from the platform Qt started; DesktopSystem.h
// says what each session does its own way.
#pragma once

#include <QMargins>

#include <functional>
#include <optional>

class QWidget;

namespace Desktop {

// Before the application is made: whether there is a desktop session for
// the windows at all.
bool sessionAvailable();

// Before the application is made: has it draw off screen and reach no
// display, for the command line's reports.
void drawOffScreen();

// Before the application is made for the windows: asks of the platform Qt
// is to start what the desktop session needs. On a Wayland desktop, Qt
// draws no title bars of its own where the compositor draws them (and so
// loads no GL driver), a window waits for a compositor however slow it is
// to show a frame, and a window closed waits for Qt's frame thread to be
// done with it.
void prepareSession();

// Which of its windows start-up shows first: the greeting, with the main
// window then shown under it, or the main window, with the greeting then
// shown above it.
enum class StartOrder { GreetingFirst, MainWindowFirst };
StartOrder startOrder();

// Whether the screen's free area leaves out the desktop's panels. A Wayland
// compositor tells no program where its panels are: it reports the whole
// screen free.
bool tellsWherePanelsAre();

// The frame the desktop says it will put around `window`, not shown yet,
// when asked; none where it says nothing before the window is shown. An
// X11 window manager is asked, and waited for a moment.
std::optional<QMargins> announcedFrame(QWidget *window);

// The frame around `window` as soon as its own window is made, which makes
// it: Windows frames a window as it is made; an X11 or Wayland desktop
// frames it only once it is shown, and there it is none.
QMargins frameAsMade(QWidget *window);

// Shows `window`, and returns once its first frame is on screen (or, on a
// desktop slow to show it, after half a second).
void showAndWaitForFirstFrame(QWidget *window);

// Calls `then` once `window` has next painted itself, that frame on its way
// to the screen.
void whenPainted(QWidget *window, std::function<void()> then);

// Makes `window`, not shown yet, as it will be on screen: its own window on
// the desktop, its style and layout, and a frame of it painted off screen,
// with the fonts and pictures it draws. Its first showing then takes no
// longer than any later one, and its frame never comes without its contents.
void prepareToShow(QWidget *window);

// Brings `window`, shown, to the front with the keyboard. Where the desktop
// refuses a program that asks (a Wayland compositor without the activation
// protocol), a window that does not come to the front is shown anew, which
// every desktop puts in front.
void bringToFront(QWidget *window);

// `window` has a fixed size. Desktops that draw their own title bars offer no
// maximize for such a window, but where the program draws the title bar on
// Wayland (Qt's title bar always has a maximize button) or the window has
// none, a compositor may still maximize it or make it full screen, and the
// window must then take the size it is given: it does, its contents staying
// as they are in its top left corner, and is its own size again when
// restored. Anything else that resizes it is undone.
void acceptSizesFromTheDesktop(QWidget *window);

} // namespace Desktop
