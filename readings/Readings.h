// What reading a digit's count or a line's total selects: a title and a text.
#pragma once

#include "core/GridLines.h"

#include <string>
#include <string_view>

namespace tess {

struct Reading
{
    std::string_view title;
    std::string text;
};

// Highest count or total that has a band of its own; everything above
// shares its text.
inline constexpr int TopBand = 6;

// The reading of digit 1 ... 9 for a count of its cell. Counts of 6 and more
// share one text. A digit outside 1 ... 9 or a negative count raises
// std::out_of_range.
Reading DigitReading(int digit, int count);

// The reading of a line for its total. Totals of 6 and more share one text.
// A negative total raises std::out_of_range.
Reading LineReading(LineId line, int total);

} // namespace tess
