// Standard output and standard error as the command line writes to them:
// each system's terminals and files take the program's text in their way.
// ConsolePosix.cpp and ConsoleWindows.cpp.
#pragma once

#include <QString>

#include <cstdio>

namespace Console {

// Writes `text` to `stream` (stdout or stderr), all of it out of the C
// library's buffer. Returns 0, or the errno value of the error that stopped it.
int write(std::FILE *stream, const QString &text);

} // namespace Console
