// What the program asks of Qt's Wayland platform, through the environment
// Qt reads as it makes the platform and each window. WaylandPlatformPosix.cpp
// (Linux and the other Wayland desktops) and WaylandPlatformWindows.cpp.
#pragma once

namespace WaylandPlatform {

// Before the application is made, on a Wayland desktop: where the compositor
// draws the windows' title bars, Qt draws none of its own (and so loads no
// GL driver), and a window waits for a compositor slow to show its frames.
void setUp();

} // namespace WaylandPlatform
