// The card index's CSV table, read.
#include "PeopleCsvReader.h"

#include "PeopleCsvDecoder.h"
#include "PeopleCsvWriter.h"
#include "PersonRules.h"
#include "files/Shown.h"

#include <QCryptographicHash>
#include <QStringList>

#include <array>
#include <deque>
#include <optional>

namespace PeopleCsv {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Apostrophe = u'\'';
constexpr QChar Tab = u'\t';

// The header's names in English, column by column.
constexpr std::array<const char16_t *, 3> EnglishColumns = {u"Name", u"Date of birth", u"Note"};

// Taken a megabyte or so at a time.
constexpr qsizetype Piece = qsizetype(1024) * 1024;

// A separator as a sentence names what a value holds: "с запятой".
QString separatorName(QChar separator)
{
    if (separator == u',')
        return QStringLiteral("запятой");
    if (separator == u';')
        return QStringLiteral("точкой с запятой");
    return QStringLiteral("табуляцией");
}

// The separator of a table: the first comma, semicolon or tab outside quotes
// on the first line of `text` that is not empty; a comma when there is none.
QChar separatorOf(QStringView text)
{
    bool quoted = false;
    bool started = false;
    for (const QChar c : text) {
        if (c == Quote) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u',' || c == u';' || c == Tab) {
            return c;
        } else if (c == u'\r' || c == u'\n') {
            if (started)
                break;
            continue;
        }
        started = true;
    }
    return u',';
}

// The longest part of a field kept, by its column: a name or a note one
// character past its limit and an apostrophe in front, a date as long as a
// name, anything else what a message shows of it. The rest is only counted.
qsizetype keptOf(qsizetype column)
{
    if (column == 0 || column == 1)
        return PersonRules::LongestName + 2;
    if (column == 2)
        return PersonRules::LongestNote + 2;
    return 64;
}

// How many fields of a record are kept; of the others only whether they are empty.
constexpr qsizetype KeptFields = 16;

struct Record
{
    int line = 0;
    QStringList fields;     // the first KeptFields, each cut to keptOf() its column
    QList<qsizetype> sizes; // their whole sizes
    qsizetype count = 0;    // all the fields
    qsizetype used = 0;     // the fields up to the last one that is not empty
    bool quoted = false;    // whether any of the fields was in quotes
    QString problem;        // why the record cannot be read, when it cannot
};

// Splits text into records, a piece of text at a time: a record may begin in
// one piece and end in another.
class Parser
{
public:
    explicit Parser(QChar separator)
        : separator_(separator)
    { }

    // Reads `text` on from where the last piece ended, adding each record
    // that ends in it to `done`.
    void feed(QStringView text, std::deque<Record> &done);
    // Ends the last record at the end of the table. Returns false when a
    // quote is not closed: then openedAt() is the line of that quote.
    bool finish(std::deque<Record> &done);
    int openedAt() const { return opened_; }

private:
    enum class State {
        LineStart,  // before a record
        FieldStart, // before a field of it
        Unquoted,   // in an unquoted field
        Quoted,     // in a quoted field
        QuoteSeen,  // after a quote in a quoted field: its end, or the first of two
        AfterQuote, // after a quoted field's end, in text that should not be there
    };

    bool endsField(QChar c) const { return c == separator_ || c == u'\r' || c == u'\n'; }
    void append(QStringView part);
    void endField();
    // Ends the field and the record at the line end `c`.
    void endLine(QChar c, std::deque<Record> &done);
    void countLines(QStringView part);

    QChar separator_;
    State state_ = State::LineStart;
    Record record_;
    QString field_;
    qsizetype fieldSize_ = 0;
    int line_ = 1;
    bool afterCr_ = false;       // a CR ended the last record: an LF right after it is part of that line end
    bool quotedAfterCr_ = false; // the last character in a quoted field was a CR
    int opened_ = 0;
};

void Parser::feed(QStringView text, std::deque<Record> &done)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const QChar c = text[i];
        switch (state_) {
        case State::LineStart:
            if (afterCr_) {
                afterCr_ = false;
                if (c == u'\n') {
                    ++i;
                    continue;
                }
            }
            record_ = Record();
            record_.line = line_;
            state_ = State::FieldStart;
            continue;
        case State::FieldStart:
            if (c == Quote) {
                state_ = State::Quoted;
                record_.quoted = true;
                opened_ = line_;
                quotedAfterCr_ = false;
                ++i;
            } else if (c == separator_) {
                endField();
                ++i;
            } else if (c == u'\r' || c == u'\n') {
                endLine(c, done);
                ++i;
            } else {
                state_ = State::Unquoted;
            }
            continue;
        case State::Unquoted: {
            qsizetype end = i;
            while (end < size && !endsField(text[end]))
                ++end;
            append(text.sliced(i, end - i));
            i = end;
            if (i == size)
                continue;
            if (text[i] == separator_) {
                endField();
                state_ = State::FieldStart;
            } else {
                endLine(text[i], done);
            }
            ++i;
            continue;
        }
        case State::Quoted: {
            qsizetype end = text.indexOf(Quote, i);
            if (end < 0)
                end = size;
            const QStringView part = text.sliced(i, end - i);
            countLines(part);
            append(part);
            i = end;
            if (i < size) {
                state_ = State::QuoteSeen;
                ++i;
            }
            continue;
        }
        case State::QuoteSeen:
            if (c == Quote) {
                append(text.sliced(i, 1));
                quotedAfterCr_ = false;
                state_ = State::Quoted;
                ++i;
            } else if (c == separator_) {
                endField();
                state_ = State::FieldStart;
                ++i;
            } else if (c == u'\r' || c == u'\n') {
                endLine(c, done);
                ++i;
            } else {
                if (record_.problem.isEmpty())
                    record_.problem = QStringLiteral("После закрывающей кавычки поля идёт текст: кавычка внутри "
                                                     "поля должна быть удвоена.");
                state_ = State::AfterQuote;
            }
            continue;
        case State::AfterQuote:
            if (c == separator_) {
                endField();
                state_ = State::FieldStart;
            } else if (c == u'\r' || c == u'\n') {
                endLine(c, done);
            }
            ++i;
            continue;
        }
    }
}

bool Parser::finish(std::deque<Record> &done)
{
    if (state_ == State::Quoted)
        return false;
    if (state_ != State::LineStart) {
        endField();
        done.push_back(std::move(record_));
        state_ = State::LineStart;
    }
    return true;
}

void Parser::append(QStringView part)
{
    fieldSize_ += part.size();
    const qsizetype kept = record_.fields.size() < KeptFields ? keptOf(record_.fields.size()) : 0;
    if (field_.size() < kept)
        field_ += part.left(kept - field_.size());
}

void Parser::endField()
{
    if (record_.fields.size() < KeptFields) {
        record_.fields << field_;
        record_.sizes << fieldSize_;
    }
    ++record_.count;
    if (fieldSize_ > 0)
        record_.used = record_.count;
    field_.clear();
    fieldSize_ = 0;
}

void Parser::endLine(QChar c, std::deque<Record> &done)
{
    endField();
    done.push_back(std::move(record_));
    record_ = Record();
    ++line_;
    afterCr_ = c == u'\r';
    state_ = State::LineStart;
}

// Counts the line ends of a part of a quoted field: CR LF, CR and LF each end one line.
void Parser::countLines(QStringView part)
{
    for (const QChar c : part) {
        if (c == u'\n') {
            if (!quotedAfterCr_)
                ++line_;
            quotedAfterCr_ = false;
        } else if (c == u'\r') {
            ++line_;
            quotedAfterCr_ = true;
        } else {
            quotedAfterCr_ = false;
        }
    }
}

// An empty line, or one of separators only, as spreadsheets write an empty row.
bool isBlank(const Record &record)
{
    return !record.quoted && record.used == 0;
}

// The number of columns (2 or 3) when `record` is the card index's header, or 0.
int headerColumns(const Record &record)
{
    QStringList fields = record.fields;
    while (!fields.isEmpty() && fields.back().trimmed().isEmpty())
        fields.removeLast();
    if (fields.size() < 2 || fields.size() > qsizetype(Columns.size()) || record.used > qsizetype(Columns.size()))
        return 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString name = fields[i].trimmed();
        const auto index = static_cast<std::size_t>(i);
        if (name.compare(QString::fromUtf16(Columns[index]), Qt::CaseInsensitive) != 0
            && name.compare(QString::fromUtf16(EnglishColumns[index]), Qt::CaseInsensitive) != 0)
            return 0;
    }
    return int(fields.size());
}

// The first line of a table that is not its header, as a message shows it:
// its fields between their separators, a tab named.
QString shownHeader(const Record &record, QChar separator)
{
    const QString separatorShown = separator == Tab ? QStringLiteral(" (табуляция) ") : QString(separator);
    QString text = record.fields.join(separatorShown);
    if (record.fields.size() < record.used)
        text += separatorShown + QChar(0x2026);
    text.replace(Tab, QStringLiteral(" (табуляция) "));
    return Shown::text(text, Shown::Field);
}

// A field as it was before write() protected it from being run as a formula.
QString unprotected(const QString &field)
{
    if (field.startsWith(Apostrophe) && needsApostrophe(QStringView(field).sliced(1)))
        return field.sliced(1);
    return field;
}

// Whether `line` is the card index's header.
bool isHeader(const QString &line)
{
    Parser header(separatorOf(line));
    std::deque<Record> records;
    header.feed(line, records);
    header.finish(records);
    return !records.empty() && records.front().problem.isEmpty() && headerColumns(records.front()) > 0;
}

} // namespace

struct Reader::Private
{
    explicit Private(Source source)
        : source(std::move(source))
    { }

    // Takes the next piece from the source and reads the records it ends.
    void fill();
    void fail(const QString &why);

    Source source;
    Decoder decoder {isHeader};
    bool sourceEnded = false;
    qint64 bytesRead = 0;
    QCryptographicHash checksum {QCryptographicHash::Sha1};
    std::optional<Parser> parser;
    QChar separator;
    std::deque<Record> records;
    bool ended = false; // every record of the table is in `records`
    bool failed = false;
    QString error;
    int columns = 0; // of the header, once read
};

void Reader::Private::fail(const QString &why)
{
    failed = true;
    error = why;
    records.clear();
}

void Reader::Private::fill()
{
    QByteArray piece(Piece, Qt::Uninitialized);
    const qsizetype got = source(piece.data(), piece.size());
    if (got < 0) {
        fail({});
        return;
    }
    sourceEnded = got == 0;
    bytesRead += got;
    const QByteArrayView taken = QByteArrayView(piece).first(got);
    checksum.addData(taken);
    QString text;
    if (!decoder.decode(taken, sourceEnded, text)) {
        fail(decoder.error());
        return;
    }
    if (!parser) {
        // The separator is the header's, once the encoding is known.
        if (text.isEmpty() && !sourceEnded)
            return;
        separator = separatorOf(text);
        parser.emplace(separator);
    }
    parser->feed(text, records);
    if (sourceEnded) {
        if (!parser->finish(records)) {
            fail(QStringLiteral("Кавычка, открытая в строке %1, не закрыта до конца файла.").arg(parser->openedAt()));
            return;
        }
        ended = true;
    }
}

Reader::Reader(Source source)
    : d(std::make_unique<Private>(std::move(source)))
{ }

Reader::~Reader() = default;

Reader::Status Reader::next(Row &row, BadRow &bad)
{
    for (;;) {
        if (d->failed)
            return Failed;
        if (d->records.empty()) {
            if (d->ended) {
                if (d->columns > 0)
                    return End;
                d->fail(QStringLiteral("Файл пуст: в нём нет ни заголовка, ни людей."));
                return Failed;
            }
            d->fill();
            continue;
        }
        Record record = std::move(d->records.front());
        d->records.pop_front();
        if (d->columns == 0) {
            if (isBlank(record))
                continue;
            d->columns = record.problem.isEmpty() ? headerColumns(record) : 0;
            if (d->columns == 0) {
                d->fail(QStringLiteral("Это не таблица картотеки: первой строкой должен быть заголовок «%1», а она — "
                                       "«%2».")
                            .arg(headerText(), shownHeader(record, d->separator)));
                return Failed;
            }
            continue;
        }
        if (!record.problem.isEmpty()) {
            bad = {record.line, record.problem};
            return Bad;
        }
        if (isBlank(record))
            continue;
        if (record.used > d->columns) {
            bad = {record.line,
                   QStringLiteral("Полей больше, чем столбцов в заголовке (%1 вместо %2): возможно, значение с %3 не "
                                  "взято в кавычки.")
                       .arg(record.used)
                       .arg(d->columns)
                       .arg(separatorName(d->separator))};
            return Bad;
        }
        record.fields.resize(3);
        record.sizes.resize(3);
        const QString name = unprotected(record.fields[0]);
        const QString note = unprotected(record.fields[2]);
        const qsizetype nameSize = record.sizes[0] - (record.fields[0].size() - name.size());
        const qsizetype noteSize = record.sizes[2] - (record.fields[2].size() - note.size());
        if (nameSize > PersonRules::LongestName) {
            bad = {record.line, QStringLiteral("Имя длиннее %1 знаков (в нём %2): сократите его.")
                                    .arg(PersonRules::LongestName)
                                    .arg(nameSize)};
            return Bad;
        }
        if (noteSize > PersonRules::LongestNote) {
            bad = {record.line, QStringLiteral("Заметка длиннее %1 знаков (в ней %2): сократите её.")
                                    .arg(PersonRules::LongestNote)
                                    .arg(noteSize)};
            return Bad;
        }
        row = {record.line, {0, name, unprotected(record.fields[1]), note}};
        return Read;
    }
}

const QString &Reader::error() const
{
    return d->error;
}

qint64 Reader::bytesRead() const
{
    return d->bytesRead;
}

QByteArray Reader::checksum() const
{
    return d->checksum.result();
}

} // namespace PeopleCsv
