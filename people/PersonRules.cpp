// What the card index keeps of a person.
#include "PersonRules.h"

#include "files/Shown.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace PersonRules {

namespace {

QString badShape(const QString &text)
{
    return QStringLiteral("Неверная дата «%1»: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.")
        .arg(Shown::text(text, Shown::Field));
}

// The number a day's or a month's places hold, a blank taken for a leading
// zero; -1 when they hold no digit.
int placesValue(QString places)
{
    places.remove(QLatin1Char(' '));
    return places.isEmpty() ? -1 : places.toInt();
}

// Why there is no day `day` of `month` in `year`, all of them numbers the
// shape of a date allows; none when there is one.
std::optional<QString> notInTheCalendar(int day, int month, int year)
{
    if (year < 1)
        return QStringLiteral("года 0000 нет, годы идут от 0001 до 9999");
    if (month < 1 || month > 12)
        return QStringLiteral("месяцев всего 12, от 01 до 12");
    if (day < 1)
        return QStringLiteral("дни месяца идут от 01");
    const int days = QDate(year, month, 1).daysInMonth();
    if (day <= days)
        return std::nullopt;
    // Months as in "в феврале".
    static constexpr std::array<const char16_t *, 12> in = {u"январе",   u"феврале", u"марте",  u"апреле",
                                                            u"мае",      u"июне",    u"июле",   u"августе",
                                                            u"сентябре", u"октябре", u"ноябре", u"декабре"};
    const QString which = QString::fromUtf16(in[static_cast<std::size_t>(month - 1)]);
    const QString count = days == 31 ? QStringLiteral("31 день") : QStringLiteral("%1 дней").arg(days);
    if (month == 2)
        return QStringLiteral("в %1 %2 года %3").arg(which).arg(year).arg(count);
    return QStringLiteral("в %1 %2").arg(which, count);
}

} // namespace

QString tidyName(const QString &name)
{
    return name.simplified();
}

// The number the ASCII digits of `text` from `from` to `to` make; -1 when
// any of them is no such digit.
int digitsValue(QStringView text, qsizetype from, qsizetype to)
{
    int value = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

Date readDate(const QString &text)
{
    // The card index's own form, DD.MM.YYYY, read without the patterns below:
    // an import of a million people reads as many dates.
    if (text.size() == 10 && text[2] == u'.' && text[5] == u'.') {
        const int day = digitsValue(text, 0, 2), month = digitsValue(text, 3, 5), year = digitsValue(text, 6, 10);
        if (day >= 0 && month >= 0 && year >= 0) {
            if (const std::optional<QString> why = notInTheCalendar(day, month, year))
                return {{},
                        QStringLiteral("Даты «%1» нет в календаре: %2.").arg(Shown::text(text, Shown::Field), *why)};
            return {text, {}};
        }
    }
    const QString date = text.trimmed();
    if (date.isEmpty())
        return {{}, QStringLiteral("Нет даты рождения: нужна дата вида ДД.ММ.ГГГГ, например 25.05.1983.")};
    // Digits are ASCII digits only: [0-9], not \d.
    static const QRegularExpression dotted(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9 ]{1,2})\\.([0-9 ]{1,2})\\.([0-9]{4})")));
    static const QRegularExpression iso(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})")));
    static const QRegularExpression shortYear(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9 ]{1,2}\\.[0-9 ]{1,2}\\.[0-9]{2}")));
    int day = -1, month = -1, year = -1;
    if (const QRegularExpressionMatch m = dotted.match(date); m.hasMatch()) {
        day = placesValue(m.captured(1));
        month = placesValue(m.captured(2));
        year = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch m = iso.match(date); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (shortYear.match(date).hasMatch()) {
        return {{},
                QStringLiteral("Неверная дата «%1»: год записан двумя цифрами, и какой это век, не ясно. Нужен год из "
                               "четырёх цифр, например 25.05.1983 (в таблице — формат даты ДД.ММ.ГГГГ).")
                    .arg(Shown::text(text, Shown::Field))};
    }
    if (day < 0 || month < 0)
        return {{}, badShape(text)};
    if (const std::optional<QString> why = notInTheCalendar(day, month, year))
        return {{}, QStringLiteral("Даты «%1» нет в календаре: %2.").arg(Shown::text(text, Shown::Field), *why)};
    return {QStringLiteral("%1.%2.%3")
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(month, 2, 10, QLatin1Char('0'))
                .arg(year, 4, 10, QLatin1Char('0')),
            {}};
}

std::optional<QString> nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Введите имя.");
    if (name.size() > LongestName)
        return QStringLiteral("Имя длиннее %1 знаков (в нём %2): сократите его.").arg(LongestName).arg(name.size());
    return std::nullopt;
}

std::optional<QString> noteProblem(const QString &note)
{
    if (note.size() > LongestNote)
        return QStringLiteral("Заметка длиннее %1 знаков (в ней %2): сократите её.").arg(LongestNote).arg(note.size());
    return std::nullopt;
}

std::optional<QString> tidy(Person &person)
{
    person.name = tidyName(person.name);
    if (std::optional<QString> problem = nameProblem(person.name))
        return problem;
    if (std::optional<QString> problem = noteProblem(person.note))
        return problem;
    Date date = readDate(person.date);
    if (date.date.isEmpty())
        return date.reason;
    person.date = date.date;
    return std::nullopt;
}

} // namespace PersonRules
