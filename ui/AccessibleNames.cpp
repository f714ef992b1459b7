// What a screen reader says of the grid. A count is said in words, as a
// count of the digit (feminine: "одна", "две"), for a screen reader reads
// "111" as a hundred and eleven.
#include "AccessibleNames.h"

#include "readings/Readings.h"

#include <QStringList>

#include <array>

using tess::LineId;

namespace {

// The meaning of a digit: its reading's title after "Цифра N - ".
QString meaning(int digit)
{
    const QString title = QString::fromUtf8(tess::DigitReading(digit, 0).title);
    return title.section(QStringLiteral(" - "), 1);
}

// Where a line lies, as its button shows it.
QString position(LineId line)
{
    switch (line) {
    case LineId::Row1:
        return QStringLiteral("Строка 1");
    case LineId::Row2:
        return QStringLiteral("Строка 2");
    case LineId::Row3:
        return QStringLiteral("Строка 3");
    case LineId::Column1:
        return QStringLiteral("Столбец 1");
    case LineId::Column2:
        return QStringLiteral("Столбец 2");
    case LineId::Column3:
        return QStringLiteral("Столбец 3");
    case LineId::Diagonal1:
        return QStringLiteral("Первая диагональ");
    case LineId::Diagonal2:
        return QStringLiteral("Вторая диагональ");
    }
    return {};
}

} // namespace

namespace AccessibleNames {

QString countInWords(int count)
{
    static const std::array<const char *, 11> words {"нет",   "одна", "две",    "три",    "четыре", "пять",
                                                     "шесть", "семь", "восемь", "девять", "десять"};
    if (count >= 0 && count < int(words.size()))
        return QString::fromUtf8(words[std::size_t(count)]);
    return QString::number(count);
}

QString cell(int digit, std::optional<int> count)
{
    const QString name = QStringLiteral("Цифра %1").arg(digit);
    if (!count)
        return name + QStringLiteral(", ") + meaning(digit);
    return QStringLiteral("%1: %2, %3").arg(name, countInWords(*count), meaning(digit));
}

QString line(LineId line, std::optional<int> total)
{
    const QString name = position(line) + QStringLiteral(", ") + QString::fromUtf8(tess::Line(line).title);
    return total ? QStringLiteral("%1: %2").arg(name).arg(*total) : name;
}

QString lineCells(LineId line)
{
    const auto &cells = tess::Line(line).cells;
    return QStringLiteral("Цифры %1, %2 и %3").arg(cells[0]).arg(cells[1]).arg(cells[2]);
}

QString number(const QString &caption, const QString &value)
{
    return value.isEmpty() ? caption : caption + QStringLiteral(": ") + value;
}

QString summary(const QString &date, const tess::Result &grid)
{
    QStringList rows;
    for (const LineId row : {LineId::Row1, LineId::Row2, LineId::Row3}) {
        QStringList cells;
        for (const int digit : tess::Line(row).cells)
            cells << QStringLiteral("%1 — %2").arg(digit).arg(countInWords(grid.count(digit)));
        rows << cells.join(QStringLiteral(", "));
    }
    return QStringLiteral("%1. Число судьбы: %2. Число рождения: %3. Цифры по строкам: %4.")
        .arg(date, QString::fromStdString(grid.destiny), QString::fromStdString(grid.birth),
             rows.join(QStringLiteral("; ")));
}

} // namespace AccessibleNames
