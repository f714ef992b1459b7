// The grid calculation: from a date text to the nine cells, the working numbers and the two number texts.
#pragma once

#include "GridLines.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tess {

// Raised when a character of the date text is not a decimal digit. The
// message is "'c' is not a valid integer value", c the character as typed.
class ConvertError : public std::runtime_error
{
public:
    explicit ConvertError(std::string_view character);
};

// What a date gives: how often each digit 1 ... 9 stands in the grid, the
// four working numbers, the destiny number and the birth number.
struct Result
{
    std::array<int, 9> counts {}; // counts[d - 1] for digit d
    // Working numbers; arithmetic on them wraps modulo 256.
    std::uint8_t sum1 = 0;
    std::uint8_t sum2 = 0;
    std::uint8_t sum3 = 0;
    std::uint8_t sum4 = 0;
    std::string destiny; // sum1 then sum2, in decimal (NDoom)
    std::string birth;   // sum3 then sum4, in decimal (NBirth)

    // How often `digit` (1 ... 9) stands in the grid; std::out_of_range for other digits.
    int count(int digit) const;
    // The caption of the cell of `digit`: the digit, count(digit) times.
    std::string caption(int digit) const;
    // The counts of the line's three cells added up.
    int total(LineId line) const;

    bool operator==(const Result &) const = default;
};

// The grid of `date`, the text of the date field ("25.05.1983"; a blank
// position reads as a space). Every character but "." must be a decimal
// digit, and the first must be one too; otherwise ConvertError names the
// first character that is not.
Result Calculate(std::string_view date);

} // namespace tess
