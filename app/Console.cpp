// What every system's console shares: UTF-8 bytes written through the C library.
#include "Console.h"
#include "ConsoleSystem.h"

#include <QByteArray>

#include <cerrno>

namespace Console {

int write(std::FILE *stream, const QString &text)
{
    if (const std::optional<int> written = System::writeToConsoleWindow(stream, text))
        return *written;
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream)
            != static_cast<std::size_t>(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

} // namespace Console
