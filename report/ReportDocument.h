// The report of one date: everything the program says about it, made once as a
// document and written out as plain text, HTML or PDF.
#pragma once

#include "core/Calculation.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QPagedPaintDevice;
class QTextDocument;

class ReportDocument
{
public:
    enum class Format { Text, Html, Pdf };

    // The report of the grid `grid` worked out from `date` (the text of the
    // date field), headed by `name` when it is not blank: the title, the grid
    // laid out as on the main window with the destiny and birth numbers, the
    // reading of every digit, the reading of every line in the order of the
    // main window's line buttons, and the program's name and version.
    ReportDocument(const QString &date, const tess::Result &grid, const QString &name = {});
    ~ReportDocument();
    ReportDocument(ReportDocument &&) noexcept;
    ReportDocument &operator=(ReportDocument &&) noexcept;

    // The document, for a window to show.
    QTextDocument *document() const { return document_.get(); }

    // The report as plain text: paragraphs one to a line, headings
    // underlined, tables drawn with ASCII rules; a line break ends every line.
    QString toText() const;

    QString toHtml() const;

    // Lays the report out on the pages of `device` (a PDF writer or a printer).
    void print(QPagedPaintDevice *device) const;

    // The report in `format`, whole: UTF-8 text, UTF-8 HTML, or an A4 PDF.
    QByteArray encoded(Format format) const;

    // Writes the report to `path` in `format`, whole or not at all, as
    // Files::save() writes. Returns the error message, or none.
    std::optional<QString> save(Format format, const QString &path) const;

    // The extension of a file in `format`, without the dot: "txt", "html" or "pdf".
    static QString extensionOf(Format format);

    // The format a file name asks for by its extension, ".txt", ".html" or
    // ".pdf" in any case; none for any other name. Only the name's text is read.
    static std::optional<Format> formatOf(const QString &fileName);

    // The extensions formatOf() knows, for messages: ".txt, .html или .pdf".
    static QString knownExtensions();

private:
    std::unique_ptr<QTextDocument> document_;
};
