// The grid calculation: from a date text to the nine cells, the working numbers and the two number texts.
#pragma once

#include "CellStore.h"
#include "GridLines.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tess {

// Raised when a character of the date text is not a decimal digit.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(std::string_view text);
};

// Decimal text of one or more ASCII digits to its value; anything else
// raises ConvertError naming the text.
int StrToInt(std::string_view text);

// The destiny number (NDoom) and the birth number (NBirth).
struct NumberTexts {
    std::string destiny;
    std::string birth;
};

class Grid {
public:
    explicit Grid(CellStore &store);

    // Working numbers. Arithmetic on them wraps modulo 256.
    std::uint8_t Sum1 = 0;
    std::uint8_t Sum2 = 0;
    std::uint8_t Sum3 = 0;
    std::uint8_t Sum4 = 0;

    // Appends `text` to the cell named "Number" + text; no such cell, no change.
    void AddDigit(std::string_view text);

    // Raises the ConvertError that the calculation of `date` would meet, if
    // any, without changing anything.
    static void CheckDate(std::string_view date);

    // The date's digits into the cells and Sum1. `date` must have passed CheckDate.
    void AddDateDigits(std::string_view date);
    // Sum2 ... Sum4 and their digits; returns the number texts. Runs after AddDateDigits.
    NumberTexts AddWorkingNumbers(std::string_view date);
    // The whole calculation. A date that fails CheckDate changes nothing.
    NumberTexts Calculate(std::string_view date);

    // Empties the nine cells and zeroes Sum1 and Sum3.
    void Reset();

    // Characters in the cell of `digit` (1 ... 9).
    int Count(int digit) const;
    // Sum of the counts of the line's three cells.
    int Total(const GridLine &line) const;

private:
    CellStore::Cell cellNamed(std::string_view suffix) const;
    void addNumber(unsigned value);

    CellStore &store_;
    // "Number" + text is put together here, so that finding a cell does not
    // allocate; a longer text goes through longName_.
    mutable char name_[16] = "Number";
    mutable std::string longName_;
    // What "Number" + one ASCII character names, once asked: the store's
    // names never change, so the answer does not either.
    static constexpr CellStore::Cell NotAsked = CellStore::NoCell - 1;
    mutable std::array<CellStore::Cell, 128> byCharacter_;
};

} // namespace tess
