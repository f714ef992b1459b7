// The report of one date, and its three ways of being written out.
#include "ReportDocument.h"

#include "files/Files.h"
#include "readings/Readings.h"

#include "Program.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <array>

using tess::LineId;

namespace {

// As the tab key walks the main window: the column buttons across the top,
// the row buttons down the side, then the two diagonals.
constexpr std::array<LineId, 8> LineOrder {LineId::Column1, LineId::Column2, LineId::Column3,   LineId::Row1,
                                           LineId::Row2,    LineId::Row3,    LineId::Diagonal1, LineId::Diagonal2};

// What the main window calls each line, by LineId.
QString lineName(LineId line)
{
    static const std::array<QString, 8> names {
        QStringLiteral("Строка 1"),         QStringLiteral("Строка 2"),         QStringLiteral("Строка 3"),
        QStringLiteral("Столбец 1"),        QStringLiteral("Столбец 2"),        QStringLiteral("Столбец 3"),
        QStringLiteral("Первая диагональ"), QStringLiteral("Вторая диагональ"),
    };
    return names[static_cast<std::size_t>(line)];
}

constexpr QColor Navy(0, 0, 128);

// Writes the report's blocks one after another. The document's first block,
// and the block a table leaves after itself, are filled before new ones are added.
class Writer
{
public:
    explicit Writer(QTextDocument *document)
        : cursor_(document)
    {
        // One edit: the document is laid out once, when first shown or printed.
        cursor_.beginEditBlock();
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman")});
        font.setPointSizeF(11);
        document->setDefaultFont(font);
    }

    void heading(int level, const QString &text)
    {
        static constexpr qreal sizes[] = {18, 14, 12};
        static constexpr qreal spaceAbove[] = {0, 18, 10};
        QTextBlockFormat block;
        block.setHeadingLevel(level);
        block.setTopMargin(spaceAbove[level - 1]);
        block.setBottomMargin(4);
        QTextCharFormat chars;
        chars.setFontWeight(QFont::Bold);
        chars.setFontPointSize(sizes[level - 1]);
        add(block, text, chars);
    }

    void paragraph(const QString &text, qreal spaceAbove = 0, const QTextCharFormat &chars = {})
    {
        QTextBlockFormat block;
        block.setTopMargin(spaceAbove);
        add(block, text, chars);
    }

    // "label: value", the value in bold.
    void labelled(const QString &label, const QString &value)
    {
        paragraph(label + QStringLiteral(": "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor_.insertText(value, bold);
    }

    // The grid as the main window shows it: digits 1, 2, 3 down the first
    // column, 4, 5, 6 down the second and 7, 8, 9 down the third.
    void grid(const tess::Result &result)
    {
        QTextTableFormat table;
        table.setBorder(1);
        table.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        table.setBorderCollapse(true);
        table.setCellSpacing(0);
        table.setCellPadding(8);
        table.setTopMargin(12);
        table.setBottomMargin(12);
        table.setColumnWidthConstraints(QList<QTextLength>(3, QTextLength(QTextLength::FixedLength, 90)));
        QTextTable *cells = cursor_.insertTable(3, 3, table);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignCenter);
        QTextCharFormat digits;
        digits.setFontPointSize(14);
        digits.setForeground(Navy);
        for (int d = 1; d <= 9; ++d) {
            QTextCursor cell = cells->cellAt((d - 1) % 3, (d - 1) / 3).firstCursorPosition();
            cell.setBlockFormat(centred);
            cell.insertText(QString::fromStdString(result.caption(d)), digits);
        }
        cursor_.movePosition(QTextCursor::End);
        reuseBlock_ = true;
    }

    void finish() { cursor_.endEditBlock(); }

private:
    void add(const QTextBlockFormat &block, const QString &text, const QTextCharFormat &chars)
    {
        if (reuseBlock_) {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(chars);
            cursor_.setCharFormat(chars);
        } else {
            cursor_.insertBlock(block, chars);
        }
        reuseBlock_ = false;
        cursor_.insertText(text, chars);
    }

    QTextCursor cursor_;
    bool reuseBlock_ = true;
};

// The plain text of a table: each cell's text centred in a column as wide as
// the widest cell, with ASCII rules around and between the cells.
void writeTable(QString &out, const QTextTable &table)
{
    const auto cellText = [&](int row, int column) {
        const QTextTableCell cell = table.cellAt(row, column);
        QString text;
        for (auto it = cell.begin(); !it.atEnd(); ++it)
            text += it.currentBlock().text();
        return text;
    };
    qsizetype width = 1;
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.columns(); ++c)
            width = std::max(width, cellText(r, c).size());

    QString rule = QStringLiteral("+");
    for (int c = 0; c < table.columns(); ++c)
        rule += QString(width + 2, QLatin1Char('-')) + QLatin1Char('+');
    rule += QLatin1Char('\n');

    out += rule;
    for (int r = 0; r < table.rows(); ++r) {
        out += QLatin1Char('|');
        for (int c = 0; c < table.columns(); ++c) {
            const QString text = cellText(r, c);
            const qsizetype left = (width - text.size()) / 2;
            out += QString(left + 1, QLatin1Char(' ')) + text
                   + QString(width - text.size() - left + 1, QLatin1Char(' ')) + QLatin1Char('|');
        }
        out += QLatin1Char('\n') + rule;
    }
}

} // namespace

ReportDocument::ReportDocument(const QString &date, const tess::Result &grid, const QString &name)
    : document_(std::make_unique<QTextDocument>())
{
    QTextDocument *document = document_.get();
    document->setUndoRedoEnabled(false);
    const QString title = QStringLiteral("Дата рождения ") + date;
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
    Writer out(document);

    out.heading(1, title);
    if (const QString shown = name.simplified(); !shown.isEmpty()) {
        QTextCharFormat larger;
        larger.setFontPointSize(13);
        out.paragraph(QStringLiteral("Имя: ") + shown, 0, larger);
    }
    out.grid(grid);
    out.labelled(QStringLiteral("Число судьбы"), QString::fromStdString(grid.destiny));
    out.labelled(QStringLiteral("Число рождения"), QString::fromStdString(grid.birth));

    out.heading(2, QStringLiteral("Цифры"));
    for (int d = 1; d <= 9; ++d) {
        const tess::Reading reading = tess::DigitReading(d, grid.count(d));
        out.heading(3, QString::fromUtf8(reading.title));
        out.paragraph(QStringLiteral("Количество: %1").arg(grid.count(d)));
        out.paragraph(QString::fromStdString(reading.text));
    }

    out.heading(2, QStringLiteral("Линии"));
    for (const LineId line : LineOrder) {
        const tess::Reading reading = tess::LineReading(line, grid.total(line));
        const auto &cells = tess::Line(line).cells;
        out.heading(3, QString::fromUtf8(reading.title));
        out.paragraph(QStringLiteral("%1 (цифры %2, %3, %4), сумма: %5")
                          .arg(lineName(line))
                          .arg(cells[0])
                          .arg(cells[1])
                          .arg(cells[2])
                          .arg(grid.total(line)));
        out.paragraph(QString::fromStdString(reading.text));
    }

    QTextCharFormat small;
    small.setFontPointSize(9);
    small.setForeground(Qt::darkGray);
    out.paragraph(QStringLiteral(TESSARION_NAME) + QStringLiteral(", версия ") + QStringLiteral(TESSARION_VERSION), 24,
                  small);
    out.finish();
}

ReportDocument::~ReportDocument() = default;
ReportDocument::ReportDocument(ReportDocument &&) noexcept = default;
ReportDocument &ReportDocument::operator=(ReportDocument &&) noexcept = default;

QString ReportDocument::toText() const
{
    QString out;
    bool apart = false; // the next paragraph starts after an empty line
    for (auto it = document_->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (const auto *table = qobject_cast<const QTextTable *>(it.currentFrame())) {
            if (!out.isEmpty())
                out += QLatin1Char('\n');
            writeTable(out, *table);
            apart = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        if (!out.isEmpty() && (apart || format.topMargin() > 0))
            out += QLatin1Char('\n');
        apart = false;
        const QString text = block.text();
        out += text + QLatin1Char('\n');
        if (const int level = format.headingLevel(); level == 1 || level == 2)
            out += QString(text.size(), QLatin1Char(level == 1 ? '=' : '-')) + QLatin1Char('\n');
    }
    return out;
}

QString ReportDocument::toHtml() const
{
    return document_->toHtml();
}

void ReportDocument::print(QPagedPaintDevice *device) const
{
    document_->print(device);
}

QString ReportDocument::extensionOf(Format format)
{
    switch (format) {
    case Format::Text:
        return QStringLiteral("txt");
    case Format::Html:
        return QStringLiteral("html");
    case Format::Pdf:
        return QStringLiteral("pdf");
    }
    return {};
}

std::optional<ReportDocument::Format> ReportDocument::formatOf(const QString &fileName)
{
    // The name's text alone: the file need not exist, and a name too long
    // for the system has its error from the writing.
    const QString name = fileName.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    for (const Format format : {Format::Text, Format::Html, Format::Pdf}) {
        if (suffix == extensionOf(format))
            return format;
    }
    return std::nullopt;
}

QString ReportDocument::knownExtensions()
{
    return QStringLiteral(".txt, .html или .pdf");
}

QByteArray ReportDocument::encoded(Format format) const
{
    switch (format) {
    case Format::Text:
        return toText().toUtf8();
    case Format::Html:
        return toHtml().toUtf8();
    case Format::Pdf:
        break;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(document_->metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral(TESSARION_NAME) + QLatin1Char(' ') + QStringLiteral(TESSARION_VERSION));
        print(&pdf);
    }
    return buffer.data();
}

std::optional<QString> ReportDocument::save(Format format, const QString &path) const
{
    return Files::save(encoded(format), path, QStringLiteral("отчёт"));
}
