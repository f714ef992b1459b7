// What a screen reader says of the grid: the names of the cells, the line
// buttons and the two numbers, and the sentence that sums a calculation up.
#pragma once

#include "core/Calculation.h"

#include <QString>

#include <optional>

namespace AccessibleNames {

// A count of a digit in words, as it is said of the digit's cell: "нет",
// "одна", "две", "три" … "десять"; a count above ten in figures.
QString countInWords(int count);

// "Цифра 1: три, Лидерские качества"; "Цифра 1, Лидерские качества" with no
// count, before a calculation.
QString cell(int digit, std::optional<int> count);

// "Столбец 1, Самооценка: 5", "Строка 2, Семья: 3", "Первая диагональ,
// Духовность: 3"; without ": total" before a calculation.
QString line(tess::LineId line, std::optional<int> total);
// The digits of the line's cells: "Цифры 1, 4 и 7".
QString lineCells(tess::LineId line);

// "Число судьбы: 336"; the caption alone when there is no value.
QString number(const QString &caption, const QString &value);

// The calculation of `date` in one sentence: the date, both numbers and the
// count of every cell, row by row as the grid is read.
QString summary(const QString &date, const tess::Result &grid);

} // namespace AccessibleNames
