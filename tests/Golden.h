// The golden table of readings (tests/data/readings.tsv): which stored
// entries a digit's count or a line's total selects, kept apart from the
// program's own tables.
#pragma once

#include "core/GridLines.h"
#include "readings/ReadingTexts.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <array>

namespace golden {

// Bands 0 ... 5, then 6 and more; each band a run of entries "a" or "a+b",
// or a line's own text in double quotes.
using Bands = std::array<QString, 7>;

struct Table
{
    QHash<int, Bands> digits; // by digit
    QHash<int, Bands> lines;  // by LineId
};

inline tess::LineId lineNamed(const QString &name)
{
    static const QStringList names {"Row1", "Row2", "Row3", "Column1", "Column2", "Column3", "Diagonal1", "Diagonal2"};
    const auto i = names.indexOf(name);
    if (i < 0)
        qFatal("golden table: no line %s", qPrintable(name));
    return tess::LineId(i);
}

inline Table load()
{
    QFile file(QStringLiteral(TESSARION_TESTDATA "/readings.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("golden table: cannot read %s", qPrintable(file.fileName()));
    Table table;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('\t');
        if (f.size() != 9)
            qFatal("golden table: bad row %s", qPrintable(line));
        Bands bands;
        for (int b = 0; b < 7; ++b)
            bands[std::size_t(b)] = f[b + 2];
        if (f[0] == "digit")
            table.digits.insert(f[1].toInt(), bands);
        else
            table.lines.insert(int(lineNamed(f[1])), bands);
    }
    return table;
}

// The text a band names: its own text, or its entries joined in order.
inline QString textOf(const Bands &bands, int n)
{
    const QString &band = bands[std::size_t(std::min(n, 6))];
    if (band.startsWith('"') && band.endsWith('"') && band.size() >= 2)
        return band.mid(1, band.size() - 2);
    QString text;
    for (const QString &index : band.split('+')) {
        const std::string_view entry = tess::Entry(index.toInt());
        text += QString::fromUtf8(entry.data(), qsizetype(entry.size()));
    }
    return text;
}

} // namespace golden
