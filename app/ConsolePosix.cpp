// Standard output and standard error on POSIX systems: UTF-8 bytes, which
// terminals and files alike take as they are.
#include "Console.h"

#include <QByteArray>

#include <cerrno>

namespace Console {

int write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream)
            != static_cast<std::size_t>(bytes.size())
        || std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

} // namespace Console
