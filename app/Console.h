// What the command line needs of the system it runs on: standard output and
// standard error, whose terminals and files take the program's text each in
// their way. ConsoleSystem.h says what differs between systems.
#pragma once

#include <QString>

#include <cstdio>

namespace Console {

// Writes `text` to `stream` (stdout or stderr), all of it out of the C
// library's buffer. Returns 0, or the errno value of the error that stopped it.
int write(std::FILE *stream, const QString &text);

} // namespace Console
