// What the command line's output does its own way on each system:
// ConsolePosix.cpp and ConsoleWindows.cpp give it to Console.cpp, which
// writes UTF-8 bytes wherever the system takes them.
#pragma once

#include <QString>

#include <cstdio>
#include <optional>

namespace Console::System {

// Writes `text` to `stream` when it is a console window that takes the text
// as characters rather than bytes, all of it: 0, or the errno value of the
// error that stopped it. None when `stream` is no such window.
std::optional<int> writeToConsoleWindow(std::FILE *stream, const QString &text);

} // namespace Console::System
