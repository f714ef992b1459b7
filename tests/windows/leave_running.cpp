// Leaves processes of its Wine prefix running, as a test may: a copy of
// itself that never ends, with a console host Wine makes for it, and one that
// never starts, made suspended, as a console host is left whose maker was
// killed while it made it. Prints "left running" once both are there, then
// exits with STATUS, or with "wait" runs until it is killed.
// Usage: leave_running STATUS|wait
#include <cstdio>
#include <cwchar>
#include <cwctype>

#include <windows.h>

#include <shellapi.h>

namespace {

// Starts this program again with --stay, with `flags` as CreateProcess takes them.
bool startCopy(DWORD flags)
{
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == MAX_PATH)
        return false;
    wchar_t commandLine[MAX_PATH + 16];
    std::swprintf(commandLine, MAX_PATH + 16, L"\"%ls\" --stay", self);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(self, commandLine, nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 2)
        return 2;
    if (std::wcscmp(argv[1], L"--stay") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    const bool wait = std::wcscmp(argv[1], L"wait") == 0;
    if (!wait && !std::iswdigit(argv[1][0]))
        return 2;
    if (!startCopy(CREATE_NO_WINDOW) || !startCopy(CREATE_NO_WINDOW | CREATE_SUSPENDED))
        return 1;
    std::puts("left running");
    std::fflush(stdout);
    if (wait)
        Sleep(INFINITE);
    return static_cast<int>(std::wcstol(argv[1], nullptr, 10));
}
