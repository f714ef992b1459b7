// What the windows need to know of the desktop they are on: whether it lets a
// program place its windows and raise them itself (X11), or keeps that to
// itself (Wayland).
#pragma once

#include <functional>

class QWidget;

namespace Desktop {

// True on a Wayland desktop, the program's windows on it natively or through
// XWayland: the compositor places windows, stacks a window above its parent
// only once the parent is on screen, and tells no program where its panels are.
bool isWayland();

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
