// Holds a file open as another program would, until its standard input
// closes: open for reading and writing, sharing it for reading with others
// ("read", as a spreadsheet holds the table it shows) or with nobody
// ("none"). Prints "held" once the file is open.
// Usage: hold_file PATH read|none
#include <cstdio>
#include <cwchar>

#include <windows.h>

#include <shellapi.h>

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 3)
        return 2;
    const DWORD share = std::wcscmp(argv[2], L"read") == 0 ? FILE_SHARE_READ : 0;
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
    CloseHandle(file);
    return 0;
}
