// What every system's console shares: bytes written through the C library.
#include "Console.h"

#include <QByteArray>

#include <cerrno>

namespace Console {

int writeBytes(std::FILE *stream, const QByteArray &bytes)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream)
            != static_cast<std::size_t>(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

} // namespace Console
