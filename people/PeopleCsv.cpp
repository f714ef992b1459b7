// The card index as a CSV table.
#include "PeopleCsv.h"

#include "core/Calculation.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>

namespace PeopleCsv {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";
constexpr QChar Quote = u'"';
constexpr QChar Apostrophe = u'\'';

// The header's names, column by column, as the card index window shows them
// and in English.
constexpr std::array<const char16_t *, 3> Columns = {u"Имя", u"Дата рождения", u"Заметка"};
constexpr std::array<const char16_t *, 3> EnglishColumns = {u"Name", u"Date of birth", u"Note"};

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

// `text` as a message quotes it: control characters as U+FFFD, so that the
// message stays on one line, and when long, its start and "…".
QString shown(QStringView text)
{
    constexpr qsizetype Longest = 60;
    QString s = text.left(Longest).toString();
    if (s.size() < text.size()) {
        if (s.back().isHighSurrogate())
            s.chop(1);
        s += QChar(0x2026);
    }
    for (QChar &c : s) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return s;
}

QString headerText();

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

QString headerText()
{
    QStringList names;
    for (const char16_t *name : Columns)
        names << QString::fromUtf16(name);
    return names.join(u',');
}

QString dateMessage(const QString &date)
{
    if (date.isEmpty())
        return QStringLiteral("Нет даты рождения: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.");
    return QStringLiteral("Неверная дата «%1»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.").arg(shown(date));
}

// The line of the first bytes of `bytes` that are no UTF-8 character.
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

QString notUtf8Message(QByteArrayView bytes)
{
    // Windows-1251 has its Cyrillic letters at C0 ... FF; in UTF-8 about half
    // the bytes of Cyrillic text are continuation bytes, 80 ... BF.
    qsizetype high = 0;
    qsizetype letters = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        high += b >= 0x80;
        letters += b >= 0xC0;
    }
    QString message = QStringLiteral("Файл не в кодировке UTF-8: в строке %1 есть байты, которые не читаются как "
                                     "UTF-8.")
                          .arg(firstLineNotUtf8(bytes));
    if (letters * 4 >= high * 3)
        message += QStringLiteral(" Похоже, файл в кодировке Windows-1251.");
    return message + QStringLiteral(" Сохраните его в кодировке UTF-8 и импортируйте снова.");
}

// The separator of the file: the first comma or semicolon outside quotes on
// the first line that is not empty; a comma when there is none.
QChar separatorOf(QStringView text)
{
    bool quoted = false;
    bool started = false;
    for (const QChar c : text) {
        if (c == Quote) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u',' || c == u';') {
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

struct Record
{
    int line = 0;
    QStringList fields;
    bool quoted = false; // whether any of the fields was in quotes
    QString problem;     // why the record cannot be read, when it cannot
};

// Reads the records of a table one by one.
class Parser
{
public:
    enum Status { Read, End, Unclosed };

    Parser(QStringView text, QChar separator)
        : text_(text)
        , separator_(separator)
    { }

    Status next(Record &record);
    int line() const { return line_; }

private:
    bool endsField(QChar c) const { return c == separator_ || c == u'\r' || c == u'\n'; }
    void countLines(qsizetype from, qsizetype to);

    QStringView text_;
    QChar separator_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

// The next record into `record`. After Unclosed, line() is the line of the
// quote that is not closed.
Parser::Status Parser::next(Record &record)
{
    const qsizetype size = text_.size();
    if (pos_ >= size)
        return End;
    record.line = line_;
    record.fields.clear();
    record.quoted = false;
    record.problem.clear();
    for (;;) {
        if (pos_ < size && text_[pos_] == Quote) {
            const int opened = line_;
            const qsizetype start = pos_ + 1;
            qsizetype from = start;
            bool doubled = false;
            for (;;) {
                const qsizetype close = text_.indexOf(Quote, from);
                if (close < 0) {
                    line_ = opened;
                    return Unclosed;
                }
                countLines(from, close);
                if (close + 1 < size && text_[close + 1] == Quote) {
                    doubled = true;
                    from = close + 2;
                    continue;
                }
                QString field = text_.sliced(start, close - start).toString();
                if (doubled)
                    field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                record.fields << field;
                record.quoted = true;
                pos_ = close + 1;
                break;
            }
            if (pos_ < size && !endsField(text_[pos_])) {
                record.problem = QStringLiteral("После закрывающей кавычки поля идёт текст: кавычка внутри поля "
                                                "должна быть удвоена.");
                while (pos_ < size && !endsField(text_[pos_]))
                    ++pos_;
            }
        } else {
            const qsizetype start = pos_;
            while (pos_ < size && !endsField(text_[pos_]))
                ++pos_;
            record.fields << text_.sliced(start, pos_ - start).toString();
        }
        if (pos_ < size && text_[pos_] == separator_) {
            ++pos_;
            continue;
        }
        // At a line end, or at the end of the text.
        if (pos_ < size) {
            if (text_[pos_] == u'\r' && pos_ + 1 < size && text_[pos_ + 1] == u'\n')
                ++pos_;
            ++pos_;
            ++line_;
        }
        return Read;
    }
}

// Counts the line ends in [from, to): CR LF, CR and LF each end one line.
void Parser::countLines(qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (text_[i] == u'\n' || (text_[i] == u'\r' && (i + 1 == text_.size() || text_[i + 1] != u'\n')))
            ++line_;
    }
}

// An empty line, or one of separators only, as spreadsheets write an empty row.
bool isBlank(const Record &record)
{
    return !record.quoted
           && std::all_of(record.fields.begin(), record.fields.end(), [](const QString &f) { return f.isEmpty(); });
}

// The number of columns (2 or 3) when `fields` are the card index's header,
// or 0.
int headerColumns(QStringList fields)
{
    while (!fields.isEmpty() && fields.back().trimmed().isEmpty())
        fields.removeLast();
    if (fields.size() < 2 || fields.size() > qsizetype(Columns.size()))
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

// A field as it was before write() protected it from being run as a formula.
QString unprotected(const QString &field)
{
    if (field.startsWith(Apostrophe) && needsApostrophe(QStringView(field).sliced(1)))
        return field.sliced(1);
    return field;
}

Table failed(const QString &error)
{
    Table table;
    table.error = error;
    return table;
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
    // Written a megabyte or so at a time.
    constexpr qsizetype Piece = qsizetype(1024) * 1024;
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

Table read(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return failed(QStringLiteral("Файл не текстовый (в нём есть нулевые байты): это не таблица CSV, а, "
                                     "например, PDF, картинка или документ. Сохраните таблицу в виде «Текст CSV» и "
                                     "импортируйте её снова."));
    QByteArrayView body(bytes);
    if (body.startsWith(Bom))
        body = body.sliced(std::size(Bom) - 1);
    // Stateless: a character cut off at the end is an error too. A byte-order
    // mark after the first one is text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return failed(notUtf8Message(bytes));

    const QChar separator = separatorOf(text);
    Parser parser(text, separator);
    Record record;
    Parser::Status status;
    while ((status = parser.next(record)) == Parser::Read && isBlank(record)) { }
    const QString unclosed = QStringLiteral("Кавычка, открытая в строке %1, не закрыта до конца файла.");
    if (status == Parser::Unclosed)
        return failed(unclosed.arg(parser.line()));
    if (status == Parser::End)
        return failed(QStringLiteral("Файл пуст: в нём нет ни заголовка, ни людей."));
    const int columns = record.problem.isEmpty() ? headerColumns(record.fields) : 0;
    if (columns == 0)
        return failed(QStringLiteral("Это не таблица картотеки: первой строкой должен быть заголовок «%1», а она — "
                                     "«%2».")
                          .arg(headerText(), shown(record.fields.join(separator))));

    Table table;
    while ((status = parser.next(record)) == Parser::Read) {
        if (!record.problem.isEmpty()) {
            table.badRows.append({record.line, record.problem});
            continue;
        }
        if (isBlank(record))
            continue;
        qsizetype used = record.fields.size();
        while (used > 0 && record.fields[used - 1].isEmpty())
            --used;
        if (used > columns) {
            table.badRows.append(
                {record.line,
                 QStringLiteral("Полей больше, чем столбцов в заголовке (%1 вместо %2): возможно, значение с «%3» не "
                                "взято в кавычки.")
                     .arg(used)
                     .arg(columns)
                     .arg(separator)});
            continue;
        }
        record.fields.resize(3);
        table.people.append(
            {record.line,
             {0, unprotected(record.fields[0]), unprotected(record.fields[1]), unprotected(record.fields[2])}});
    }
    if (status == Parser::Unclosed)
        return failed(unclosed.arg(parser.line()));
    return table;
}

std::optional<QString> check(const Person &person)
{
    if (person.name.trimmed().isEmpty())
        return QStringLiteral("Введите имя.");
    // The date field's mask, 00.00.9999: each place of the day and the month
    // takes a digit or stays blank, each place of the year needs a digit.
    const QString &date = person.date;
    bool fits = date.size() == 10;
    for (qsizetype i = 0; fits && i < date.size(); ++i) {
        const QChar c = date[i];
        const bool digit = c >= u'0' && c <= u'9';
        if (i == 2 || i == 5)
            fits = c == u'.';
        else if (i < 5)
            fits = digit || c == u' ';
        else
            fits = digit;
    }
    if (!fits)
        return dateMessage(date);
    // A blank the field takes is still no digit to draw the grid from.
    try {
        tess::Calculate(date.toStdString());
    } catch (const tess::ConvertError &) {
        return dateMessage(date);
    }
    return std::nullopt;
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
        if (const std::optional<QString> reason = check(row.person))
            table.badRows.append({row.line, *reason});
        else
            kept.append(std::move(row));
    }
    table.people = std::move(kept);
    std::stable_sort(table.badRows.begin(), table.badRows.end(),
                     [](const BadRow &a, const BadRow &b) { return a.line < b.line; });
}

} // namespace PeopleCsv
