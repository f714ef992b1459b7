// The command line on Windows. A console window shows the text as UTF-16,
// whatever its code page (Cyrillic stays readable in a console set to 437
// or 866); a file or a pipe gets UTF-8 bytes, with the C library's CR LF
// line ends, as Windows programs write text.
#include "ConsoleSystem.h"

#include <cerrno>
#include <io.h>

#include <windows.h>

namespace Console::System {

std::optional<int> writeToConsoleWindow(std::FILE *stream, const QString &text)
{
    // The C runtime hands the system's handle out as an integer.
    const auto handle =
        reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))); // NOLINT(performance-no-int-to-ptr)
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const auto *characters = reinterpret_cast<const wchar_t *>(text.utf16());
        for (qsizetype done = 0; done < text.size();) {
            DWORD written = 0;
            if (!::WriteConsoleW(handle, characters + done, static_cast<DWORD>(text.size() - done), &written, nullptr)
                || written == 0)
                return EIO;
            done += written;
        }
        return 0;
    }
    return std::nullopt;
}

} // namespace Console::System
