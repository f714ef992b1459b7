// The program's command line: --report writes a date's report without opening
// a window; --export-people, --import-people and --backup-people present what
// the card index's transfers (people/PeopleTransfer) did; --help and
// --version answer as Qt programs do.
#pragma once

#include <QStringList>

#include <optional>

namespace CommandLine {

// Whether the arguments `argv` (the program's name first), read before the
// application is made, leave the run to the windows: true unless they name
// one of the program's own options. Qt's options (-style, -reverse …) and
// mistakes, which the windows' run reports, leave it to the windows.
bool wantsWindows(int argc, const char *const *argv);

// Carries out `arguments` (the program's name first). Returns the exit status
// when they asked for something other than the windows (0 done, 1 the report
// or the answer could not be written, 2 a bad date or a bad command line), or
// none when the windows are to start. --help-all ends the process as Qt does.
std::optional<int> run(const QStringList &arguments);

} // namespace CommandLine
