// What the command line needs of the system it runs on: standard output and
// standard error, whose terminals and files take the program's text each in
// their way.
// ConsolePosix.cpp and ConsoleWindows.cpp; Console.cpp what they share.
#pragma once

#include <QString>

#include <cstdio>

namespace Console {

// Writes `text` to `stream` (stdout or stderr), all of it out of the C
// library's buffer. Returns 0, or the errno value of the error that stopped it.
int write(std::FILE *stream, const QString &text);

// Writes `bytes` to `stream` as they are, all of them out of the C library's
// buffer. Returns 0, or the errno value of the error that stopped it.
int writeBytes(std::FILE *stream, const QByteArray &bytes);

} // namespace Console
