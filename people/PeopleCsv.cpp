// The card index as a CSV table.
#include "PeopleCsv.h"

#include "PersonRules.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <deque>
#include <string_view>

namespace PeopleCsv {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";
constexpr QChar Quote = u'"';
constexpr QChar Apostrophe = u'\'';
constexpr QChar Tab = u'\t';

// The header's names, column by column, as the card index window shows them
// and in English.
constexpr std::array<const char16_t *, 3> Columns = {u"Имя", u"Дата рождения", u"Заметка"};
constexpr std::array<const char16_t *, 3> EnglishColumns = {u"Name", u"Date of birth", u"Note"};

// The formats to save a table in, as the two spreadsheets name them.
const char16_t SaveAsUtf8[] =
    u"Сохраните таблицу в Excel как «CSV UTF-8 (разделитель - запятая)» или «Текст Юникод», "
    u"в LibreOffice — как «Текст CSV» с кодировкой «Юникод (UTF-8)», и импортируйте её снова.";

// Written, and read, a megabyte or so at a time.
constexpr qsizetype Piece = qsizetype(1024) * 1024;

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether `text` is written with one more apostrophe in front: it starts a
// formula, or would once its own apostrophes in front were taken off.
bool needsApostrophe(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == Apostrophe)
        ++i;
    return i < text.size() && startsFormula(text[i]);
}

void appendField(QByteArray &out, const QString &field, bool quoteEmpty = false)
{
    const QByteArray bytes = field.toUtf8();
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const bool quoted = view.find_first_of(",;\"\t\r\n") != std::string_view::npos
                        || (view.empty() ? quoteEmpty : view.front() == ' ' || view.back() == ' ');
    if (quoted)
        out += '"';
    if (needsApostrophe(field))
        out += '\'';
    if (quoted && view.find('"') != std::string_view::npos)
        out += QByteArray(bytes).replace('"', "\"\"");
    else
        out += bytes;
    if (quoted)
        out += '"';
}

QString headerText()
{
    QStringList names;
    for (const char16_t *name : Columns)
        names << QString::fromUtf16(name);
    return names.join(u',');
}

QByteArray header()
{
    return Bom + headerText().toUtf8() + "\r\n";
}

void appendRecord(QByteArray &out, const Person &person)
{
    // A record of empty fields alone would read as an empty row.
    appendField(out, person.name, true);
    out += ',';
    appendField(out, person.date);
    out += ',';
    appendField(out, person.note);
    out += "\r\n";
}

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
    return PersonRules::shown(text);
}

// A field as it was before write() protected it from being run as a formula.
QString unprotected(const QString &field)
{
    if (field.startsWith(Apostrophe) && needsApostrophe(QStringView(field).sliced(1)))
        return field.sliced(1);
    return field;
}

// The line of the first bytes of `bytes` that are no UTF-8 character,
// counting from 1.
int firstLineNotUtf8(QByteArrayView bytes)
{
    int line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.sliced(start, i - start));
        if (decoder.hasError())
            return line;
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++i;
        ++line;
        start = i + 1;
    }
    return line;
}

// Whether `bytes`, the start of a file without a byte-order mark, look like
// UTF-16: every other byte the high byte of a Latin or a Cyrillic letter,
// and the bytes between them not zero.
bool looksLikeUtf16(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 4096) / 2;
    if (pairs < 2)
        return false;
    for (const int high : {0, 1}) {
        qsizetype zeros = 0, highOfLetters = 0, lowNotZero = 0;
        for (qsizetype i = 0; i < pairs; ++i) {
            const char b = bytes[2 * i + high];
            zeros += b == 0 ? 1 : 0;
            highOfLetters += b == 0 || b == 4 ? 1 : 0;
            lowNotZero += bytes[2 * i + 1 - high] != 0 ? 1 : 0;
        }
        if (zeros > 0 && highOfLetters * 10 >= pairs * 9 && lowNotZero * 10 >= pairs * 9)
            return true;
    }
    return false;
}

// `bytes` read as Windows-1251, the 8-bit text of Russian Windows. Its upper
// half comes from a table of its own: Qt knows the encoding only where it
// has ICU, which the Qt for Windows leaves out.
QString fromWindows1251(QByteArrayView bytes)
{
    static constexpr char16_t Upper[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
        0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
        0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
        0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
        0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // А … я from 0xC0 on, in the order of the alphabet.
        *out++ = QChar(u < 0x80 ? char16_t(u) : u >= 0xC0 ? char16_t(0x0410 + (u - 0xC0)) : Upper[u - 0x80]);
    }
    return text;
}

} // namespace

QByteArray write(const QList<Person> &people)
{
    QByteArray out = header();
    for (const Person &person : people)
        appendRecord(out, person);
    return out;
}

int write(const PeopleStore &store, const std::function<int(QByteArrayView piece)> &out)
{
    QByteArray bytes = header();
    bytes.reserve(2 * Piece);
    int error = 0;
    store.forEach([&](const Person &person) {
        appendRecord(bytes, person);
        if (bytes.size() >= Piece) {
            error = out(bytes);
            bytes.clear();
        }
        return error == 0;
    });
    return error != 0 ? error : out(bytes);
}

struct Reader::Private
{
    enum class Encoding { Unknown, Utf8, Windows1251, Utf16LE, Utf16BE };

    explicit Private(Source source)
        : source(std::move(source))
    { }

    // Takes the next piece from the source and reads the records it ends.
    void fill();
    // Says which encoding the start of the file, in `raw`, is in.
    void detect();
    // The text of the bytes of `raw` that hold whole characters; all of them
    // at the end of the file.
    bool decode(QString &text);
    void fail(const QString &why);

    Source source;
    Encoding encoding = Encoding::Unknown;
    QStringDecoder decoder;
    QByteArray raw; // bytes read and not yet decoded
    bool sourceEnded = false;
    qint64 bytesRead = 0;
    QCryptographicHash checksum {QCryptographicHash::Sha1};
    int lineEnds = 0; // in the bytes of an 8-bit encoding decoded so far
    bool lastWasCr = false;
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
    checksum.addData(QByteArrayView(piece).first(got));
    raw.append(piece.constData(), got);
    if (encoding == Encoding::Unknown) {
        // The encoding is told by the start of the file and its first line.
        if (!sourceEnded && raw.size() < qsizetype(64) * 1024)
            return;
        detect();
        if (failed)
            return;
    }
    QString text;
    if (!decode(text))
        return;
    if (!parser) {
        separator = separatorOf(text);
        parser.emplace(separator);
    }
    if (text.contains(QChar(0))) {
        fail(QStringLiteral("Файл не текстовый (в нём есть нулевые байты): это не таблица CSV, а, например, PDF, "
                            "картинка или документ. ")
             + QString::fromUtf16(SaveAsUtf8));
        return;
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

void Reader::Private::detect()
{
    const auto startsWith = [this](const char *bytes, qsizetype size) {
        return raw.startsWith(QByteArrayView(bytes, size));
    };
    if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
        encoding = raw.startsWith('\xFF') ? Encoding::Utf16LE : Encoding::Utf16BE;
        raw.remove(0, 2);
        // A byte-order mark after the first one is text.
        decoder = QStringDecoder(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                 QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return;
    }
    if (startsWith(Bom, 3))
        raw.remove(0, 3);
    else if (looksLikeUtf16(raw))
        return fail(QStringLiteral("Файл, похоже, в кодировке UTF-16, но без метки порядка байтов в начале: такой "
                                   "файл не читается. ")
                    + QString::fromUtf16(SaveAsUtf8));
    if (raw.contains('\0'))
        return fail(QStringLiteral("Файл не текстовый (в нём есть нулевые байты): это не таблица CSV, а, например, "
                                   "PDF, картинка или документ. ")
                    + QString::fromUtf16(SaveAsUtf8));
    encoding = Encoding::Utf8;
    decoder =
        QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The first line that is not empty: in UTF-8, or the card index's header in Windows-1251.
    qsizetype start = 0;
    while (start < raw.size() && (raw[start] == '\r' || raw[start] == '\n'))
        ++start;
    qsizetype end = start;
    while (end < raw.size() && raw[end] != '\r' && raw[end] != '\n')
        ++end;
    const QByteArrayView first = QByteArrayView(raw).sliced(start, end - start);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(first);
    if (!utf8.hasError())
        return;
    const QString line = fromWindows1251(first);
    Parser header(separatorOf(line));
    std::deque<Record> records;
    header.feed(line, records);
    header.finish(records);
    if (!records.empty() && records.front().problem.isEmpty() && headerColumns(records.front()) > 0)
        encoding = Encoding::Windows1251;
}

bool Reader::Private::decode(QString &text)
{
    qsizetype whole = raw.size();
    if (encoding == Encoding::Utf8 && !sourceEnded) {
        // Not into a character cut off at the end of the piece: back to the
        // first byte of the last one, unless it is whole.
        qsizetype lead = whole - 1;
        while (lead > 0 && whole - lead < 4 && (static_cast<unsigned char>(raw[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead >= 0) {
            const auto b = static_cast<unsigned char>(raw[lead]);
            const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (whole - lead < length)
                whole = lead;
        }
    } else if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) {
        whole &= ~qsizetype(1);
        // Not between the two halves of a surrogate pair.
        if (!sourceEnded && whole >= 2) {
            const auto high = static_cast<unsigned char>(raw[whole - (encoding == Encoding::Utf16LE ? 1 : 2)]);
            if (high >= 0xD8 && high <= 0xDB)
                whole -= 2;
        }
        if (sourceEnded && whole != raw.size()) {
            fail(QStringLiteral("Файл в кодировке UTF-16 обрывается посреди знака. ") + QString::fromUtf16(SaveAsUtf8));
            return false;
        }
    }
    const QByteArrayView bytes = QByteArrayView(raw).first(whole);
    text = encoding == Encoding::Windows1251 ? fromWindows1251(bytes) : decoder.decode(bytes);
    if (encoding != Encoding::Windows1251 && decoder.hasError()) {
        // A line end that began in the piece before is no line of its own here.
        const int line = lineEnds + firstLineNotUtf8(bytes) - (lastWasCr && bytes.startsWith('\n') ? 1 : 0);
        fail(QStringLiteral("Файл не в кодировке UTF-8: в строке %1 есть байты, которые не читаются как UTF-8. ")
                 .arg(line)
             + QString::fromUtf16(SaveAsUtf8));
        return false;
    }
    if (encoding == Encoding::Utf8) {
        for (const char b : bytes) {
            if (b == '\n' && lastWasCr) {
                lastWasCr = false;
                continue;
            }
            lineEnds += b == '\n' || b == '\r' ? 1 : 0;
            lastWasCr = b == '\r';
        }
    }
    raw.remove(0, whole);
    return true;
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

Table read(const QByteArray &bytes)
{
    qsizetype at = 0;
    Reader reader([&bytes, &at](char *into, qsizetype most) {
        const qsizetype size = std::min(most, bytes.size() - at);
        std::copy_n(bytes.constData() + at, size, into);
        at += size;
        return size;
    });
    Table table;
    Row row;
    BadRow bad;
    for (;;) {
        switch (reader.next(row, bad)) {
        case Reader::Read:
            table.people.append(row);
            break;
        case Reader::Bad:
            table.badRows.append(bad);
            break;
        case Reader::End:
            return table;
        case Reader::Failed:
            return Table {reader.error(), {}, {}};
        }
    }
}

QList<Person> peopleOf(const Table &table)
{
    QList<Person> people;
    people.reserve(table.people.size());
    for (const Row &row : table.people)
        people.append(row.person);
    return people;
}

void checkRows(Table &table)
{
    QList<Row> kept;
    kept.reserve(table.people.size());
    for (Row &row : table.people) {
        if (const std::optional<QString> reason = PersonRules::tidy(row.person))
            table.badRows.append({row.line, *reason});
        else
            kept.append(std::move(row));
    }
    table.people = std::move(kept);
    std::stable_sort(table.badRows.begin(), table.badRows.end(),
                     [](const BadRow &a, const BadRow &b) { return a.line < b.line; });
}

namespace {

// How many records are read between two questions whether to go on.
constexpr qsizetype Step = 1024;

} // namespace

Survey survey(const Source &source, const std::function<bool(qint64 bytesRead)> &going)
{
    Reader reader(source);
    Survey survey;
    const auto addBad = [&survey](const BadRow &bad) {
        if (survey.badRows.size() < Listed)
            survey.badRows.append(bad);
        ++survey.badRowCount;
    };
    Row row;
    BadRow bad;
    for (qsizetype records = 1;; ++records) {
        if (going && records % Step == 0 && !going(reader.bytesRead())) {
            survey.cancelled = true;
            return survey;
        }
        switch (reader.next(row, bad)) {
        case Reader::Read:
            if (const std::optional<QString> reason = PersonRules::tidy(row.person))
                addBad({row.line, *reason});
            else
                ++survey.people;
            break;
        case Reader::Bad:
            addBad(bad);
            break;
        case Reader::End:
            survey.checksum = reader.checksum();
            return survey;
        case Reader::Failed:
            survey.error = reader.error();
            survey.sourceFailed = survey.error.isEmpty();
            survey.badRows.clear();
            survey.badRowCount = 0;
            survey.people = 0;
            return survey;
        }
    }
}

QString described(const Noted &noted)
{
    return noted.repeated ? QStringLiteral("«%1», %2: уже был выше в файле с другой заметкой; оставлена первая.")
                                .arg(PersonRules::shown(noted.name), noted.date)
                          : QStringLiteral("«%1», %2: уже есть в картотеке с другой заметкой; оставлена прежняя.")
                                .arg(PersonRules::shown(noted.name), noted.date);
}

Added import(PeopleStore &store, const Source &source, const QByteArray &surveyed,
             const std::function<bool(qint64 bytesRead)> &going)
{
    Reader reader(source);
    Added added;
    int line = 0;
    bool ended = false;
    qsizetype records = 0;
    const auto next = [&](Person &person) {
        Row row;
        BadRow bad;
        for (;;) {
            // Asked now and then between bad rows too, of which a table may hold any number.
            if (going && ++records % Step == 0 && !going(reader.bytesRead())) {
                added.outcome = Added::Cancelled;
                return false;
            }
            switch (reader.next(row, bad)) {
            case Reader::Read:
                if (PersonRules::tidy(row.person))
                    continue;
                person = row.person;
                line = row.line;
                return true;
            case Reader::Bad:
                continue;
            case Reader::End:
                ended = true;
                return false;
            case Reader::Failed:
                added.outcome = Added::Failed;
                added.error = reader.error();
                return false;
            }
        }
    };
    const auto progress = [&](qsizetype) {
        if (added.outcome != Added::Done)
            return false;
        // Before the change is kept: the bytes must be those the survey checked.
        if (ended && reader.checksum() != surveyed) {
            added.outcome = Added::Changed;
            return false;
        }
        if (going && !going(reader.bytesRead())) {
            added.outcome = Added::Cancelled;
            return false;
        }
        return true;
    };
    const auto otherNote = [&](const Person &person, bool repeated) {
        if (added.otherNotes.size() < Listed)
            added.otherNotes.append({line, person.name, person.date, repeated});
    };
    if (const std::optional<PeopleStore::Imported> counts = store.import(next, progress, otherNote))
        added.counts = *counts;
    return added;
}

} // namespace PeopleCsv
