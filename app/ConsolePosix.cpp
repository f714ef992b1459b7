// The command line on POSIX systems: UTF-8 bytes on standard output and
// standard error, which terminals and files alike take as they are.
#include "Console.h"

namespace Console {

int write(std::FILE *stream, const QString &text)
{
    return writeBytes(stream, text.toUtf8());
}

} // namespace Console
