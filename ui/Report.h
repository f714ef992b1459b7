// The report of one date: everything the program says about it, made once as a
// document and written out as plain text, HTML or PDF.
#pragma once

#include "core/Calculation.h"

#include <QString>

#include <memory>
#include <optional>

class QPagedPaintDevice;
class QTextDocument;

namespace Report {

// The report of the grid `grid` worked out from `date` (the text of the date
// field), headed by `name` when it is not blank: the title, the grid laid out
// as on the main window with the destiny and birth numbers, the reading of
// every digit, the reading of every line in the order of the main window's
// line buttons, and the program's name and version.
std::unique_ptr<QTextDocument> make(const QString &date, const tess::Result &grid, const QString &name = {});

// The report as plain text: paragraphs one to a line, headings underlined,
// tables drawn with ASCII rules; a line break ends every line.
QString toText(const QTextDocument &report);

QString toHtml(const QTextDocument &report);

// Lays the report out on the pages of `device` (a PDF writer or a printer).
void print(const QTextDocument &report, QPagedPaintDevice *device);

enum class Format { Text, Html, Pdf };

// The extension of a file in `format`, without the dot: "txt", "html" or "pdf".
QString extensionOf(Format format);

// The format a file name asks for by its extension, ".txt", ".html" or ".pdf"
// in any case; none for any other name. Only the name's text is read.
std::optional<Format> formatOf(const QString &fileName);

// The extensions formatOf() knows, for messages: ".txt, .html или .pdf".
QString knownExtensions();

// Writes `report` to `path` in `format`. Only a regular file is replaced,
// through a symbolic link too, or a new one made; a folder, a device, a
// named pipe or a socket is left alone. The file is written beside its place
// and renamed into it once every byte has reached the disk, so a failure
// (a full disk, say) leaves whatever was there before. Returns the error
// message naming the path and the reason, or none.
std::optional<QString> save(const QTextDocument &report, Format format, const QString &path);

// Why a system call failed with `error`, an errno value, for a message: in
// Russian for the errors a file's writing meets, else as the system words it.
QString systemError(int error);

// `text` with every control character drawn as a visible sign, so that it
// cannot act on a terminal: C0 controls and DEL as their symbols from
// Unicode's Control Pictures (ESC as U+241B "␛"), C1 controls as U+FFFD.
// Line breaks and tabs are kept, for text laid out in lines.
QString forTerminal(const QString &text);

// `text` as a message quotes it: every control character visible, line
// breaks too, and when longer than 120 characters, its start and its end
// around "…".
QString quoted(const QString &text);

// A path as messages quote it: as quoted() shows text, in the system's separators.
QString shownPath(const QString &path);

} // namespace Report
