// The report of one date, and its three ways of being written out.
#include "Report.h"

#include "readings/Readings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

using tess::LineId;

namespace Report {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString programName()
{
    return QStringLiteral("Система Тессариона");
}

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

std::unique_ptr<QTextDocument> make(const QString &date, const tess::Result &grid, const QString &name)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    const QString title = QStringLiteral("Дата рождения ") + date;
    document->setMetaInformation(QTextDocument::DocumentTitle, title);
    Writer out(document.get());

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
        out.heading(3, fromUtf8(reading.title));
        out.paragraph(QStringLiteral("Количество: %1").arg(grid.count(d)));
        out.paragraph(QString::fromStdString(reading.text));
    }

    out.heading(2, QStringLiteral("Линии"));
    for (const LineId line : LineOrder) {
        const tess::Reading reading = tess::LineReading(line, grid.total(line));
        const auto &cells = tess::Line(line).cells;
        out.heading(3, fromUtf8(reading.title));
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
    out.paragraph(programName() + QStringLiteral(", версия ") + QStringLiteral(TESSARION_VERSION), 24, small);
    out.finish();
    return document;
}

QString toText(const QTextDocument &report)
{
    QString out;
    bool apart = false; // the next paragraph starts after an empty line
    for (auto it = report.rootFrame()->begin(); !it.atEnd(); ++it) {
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

QString toHtml(const QTextDocument &report)
{
    return report.toHtml();
}

void print(const QTextDocument &report, QPagedPaintDevice *device)
{
    report.print(device);
}

QString extensionOf(Format format)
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

std::optional<Format> formatOf(const QString &fileName)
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

QString knownExtensions()
{
    return QStringLiteral(".txt, .html или .pdf");
}

QString systemError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EFBIG:
        return QStringLiteral("файл больше, чем разрешено");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
        return QStringLiteral("нет такой папки или файла");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка");
    case EISDIR:
        return QStringLiteral("это папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ELOOP:
        return QStringLiteral("символические ссылки ведут по кругу");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    default:
        return QString::fromLocal8Bit(std::generic_category().message(error));
    }
}

namespace {

// The sign that shows a control character; none for any other character.
std::optional<QChar> controlPicture(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return QChar(char16_t(0x2400 + u));
    if (u == 0x7f)
        return QChar(char16_t(0x2421));
    if (u >= 0x80 && u < 0xa0)
        return QChar(QChar::ReplacementCharacter);
    return std::nullopt;
}

// Why a report may not replace what is at `path`, or none: a regular file, through any
// symbolic links, or no file at all yet. Nothing is opened, so a named pipe cannot block.
std::optional<QString> refusal(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat target = {};
    if (::stat(name.constData(), &target) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(systemError(errno));
    if (S_ISREG(target.st_mode))
        return std::nullopt;
    // What is there, as "это …" and as "ссылка на …" name it.
    QString kind = QStringLiteral("особый файл");
    if (S_ISDIR(target.st_mode))
        kind = QStringLiteral("папка");
    else if (S_ISFIFO(target.st_mode))
        kind = QStringLiteral("именованный канал");
    else if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        kind = QStringLiteral("устройство");
    else if (S_ISSOCK(target.st_mode))
        kind = QStringLiteral("сокет");
    const QString linkedKind = S_ISDIR(target.st_mode) ? QStringLiteral("папку") : kind;
    struct stat entry = {};
    if (::lstat(name.constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
        return QStringLiteral("это символическая ссылка на %1, а не на обычный файл").arg(linkedKind);
    return QStringLiteral("это %1, а не обычный файл").arg(kind);
}

// `report` in `format`, whole.
QByteArray encoded(const QTextDocument &report, Format format)
{
    switch (format) {
    case Format::Text:
        return toText(report).toUtf8();
    case Format::Html:
        return toHtml(report).toUtf8();
    case Format::Pdf:
        break;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(report.metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(programName() + QLatin1Char(' ') + QStringLiteral(TESSARION_VERSION));
        print(report, &pdf);
    }
    return buffer.data();
}

// Writes all of `bytes` to the file `fd` and has them reach the disk.
// Returns 0, or the error that stopped it.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        at += written;
        left -= written;
    }
    // A disk that reserves no space as it is written tells of its lack here.
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

} // namespace

std::optional<QString> save(const QTextDocument &report, Format format, const QString &path)
{
    const auto failure = [&path](const QString &reason) {
        return QStringLiteral("Не удалось сохранить отчёт в файл «%1» (%2).").arg(shownPath(path), reason);
    };
    // QSaveFile keeps only the system's words for an error, in the language
    // of the user's locale; the error number it leaves gives the reason.
    const auto reason = [](int error, const QSaveFile &file) {
        return error != 0 ? systemError(error) : file.errorString();
    };
    if (const std::optional<QString> refused = refusal(path))
        return failure(*refused);

    const QByteArray bytes = encoded(report, format);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(reason(errno, file));
    // Written past QSaveFile, which renames a file into place even when
    // some of it could not be written.
    if (const int error = writeAll(file.handle(), bytes)) {
        file.cancelWriting();
        return failure(systemError(error));
    }
    errno = 0;
    if (!file.commit())
        return failure(reason(errno, file));
    return std::nullopt;
}

QString forTerminal(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            continue;
        if (const std::optional<QChar> picture = controlPicture(c))
            c = *picture;
    }
    return shown;
}

QString quoted(const QString &text)
{
    constexpr qsizetype Longest = 120, Start = 50;
    QString shown = text;
    for (QChar &c : shown) {
        if (const std::optional<QChar> picture = controlPicture(c))
            c = *picture;
    }
    if (shown.size() <= Longest)
        return shown;
    // Cut between characters, never inside a surrogate pair.
    qsizetype head = Start, tail = shown.size() - (Longest - Start - 1);
    if (shown.at(head).isLowSurrogate())
        --head;
    if (shown.at(tail).isLowSurrogate())
        ++tail;
    return shown.left(head) + QChar(0x2026) + shown.mid(tail);
}

QString shownPath(const QString &path)
{
    return quoted(QDir::toNativeSeparators(path));
}

} // namespace Report
