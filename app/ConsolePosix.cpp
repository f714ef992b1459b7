// The command line on POSIX systems: terminals take UTF-8 bytes on standard
// output and standard error as they are, as files and pipes do.
#include "ConsoleSystem.h"

namespace Console::System {

std::optional<int> writeToConsoleWindow(std::FILE *, const QString &)
{
    return std::nullopt;
}

} // namespace Console::System
