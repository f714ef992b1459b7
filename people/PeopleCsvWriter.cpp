// The card index as a CSV table, written.
#include "PeopleCsvWriter.h"

#include <QStringList>

#include <string_view>

namespace PeopleCsv {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";

// Handed on a megabyte or so at a time.
constexpr qsizetype Piece = qsizetype(1024) * 1024;

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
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

} // namespace

QString headerText()
{
    QStringList names;
    for (const char16_t *name : Columns)
        names << QString::fromUtf16(name);
    return names.join(u',');
}

bool needsApostrophe(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    return i < text.size() && startsFormula(text[i]);
}

QByteArray write(const QList<Person> &people)
{
    QByteArray out = header();
    for (const Person &person : people)
        appendRecord(out, person);
    return out;
}

std::optional<QString> write(const PeopleStore &store, const Out &out)
{
    QByteArray bytes = header();
    bytes.reserve(2 * Piece);
    std::optional<QString> failed;
    store.forEach([&](const Person &person) {
        appendRecord(bytes, person);
        if (bytes.size() >= Piece) {
            failed = out(bytes);
            bytes.clear();
        }
        return !failed;
    });
    return failed ? failed : out(bytes);
}

} // namespace PeopleCsv
