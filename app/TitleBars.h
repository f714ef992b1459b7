// Who draws the title bars of the program's windows: the desktop, or Qt for
// it. TitleBarsWayland.cpp (Linux and the other Wayland desktops) and
// TitleBarsWindows.cpp.
#pragma once

namespace TitleBars {

// Before the application is made: where a Wayland compositor draws the
// windows' title bars itself, has Qt draw none of its own.
void leaveToTheDesktop();

} // namespace TitleBars
