// The program's command line: --report writes a date's report without opening
// a window; --help and --version answer as Qt programs do.
#pragma once

#include <QStringList>

#include <optional>

namespace CommandLine {

// Carries out `arguments` (the program's name first). Returns the exit status
// when they asked for something other than the windows (0 done, 1 the report
// or the answer could not be written, 2 a bad date or a bad command line), or
// none when the windows are to start. --help-all ends the process as Qt does.
std::optional<int> run(const QStringList &arguments);

} // namespace CommandLine
