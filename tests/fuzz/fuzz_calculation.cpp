// Fuzz target: arbitrary bytes as the date text, calculated over a grid that already holds a calculation.
#include "core/Grid.h"
#include "core/MemoryStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Previous = "29.02.1996";
constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_calculation: %s\n", what);
        std::abort();
    }
}

// Everything a calculation may change.
struct State {
    std::array<std::string, 9> cells;
    std::array<int, 4> sums;
    bool operator==(const State &) const = default;
};

State stateOf(const tess::MemoryStore &store, const tess::Grid &grid)
{
    State s{{}, {grid.Sum1, grid.Sum2, grid.Sum3, grid.Sum4}};
    for (int d = 1; d <= 9; ++d)
        s.cells[d - 1] = store.caption(store.find("Number" + std::to_string(d)));
    return s;
}

// Length of the well-formed UTF-8 sequence that starts `text`, or 0 when there is none:
// each lead byte range with the range allowed for the byte after it.
std::size_t sequenceLength(std::string_view text)
{
    struct Form {
        unsigned lead_lo, lead_hi, next_lo, next_hi;
        std::size_t length;
    };
    static constexpr Form Forms[] = {
        {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (const Form &f : Forms) {
        if (byte(0) < f.lead_lo || byte(0) > f.lead_hi)
            continue;
        if (text.size() < f.length || (f.length > 1 && (byte(1) < f.next_lo || byte(1) > f.next_hi)))
            return 0;
        for (std::size_t i = 2; i < f.length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return 0;
        }
        return f.length;
    }
    return 0;
}

// The character that the calculation of `text` must name when it fails, or
// nothing when it must succeed. Dots are passed over, but the first
// character is read as a number too.
std::optional<std::string> offendingCharacter(std::string_view text)
{
    const std::size_t at = text.find_first_not_of("0123456789.");
    if (at != std::string_view::npos) {
        const std::size_t length = sequenceLength(text.substr(at));
        return std::string(length == 0 || text[at] == '\0' ? Replacement : text.substr(at, length));
    }
    if (text.empty() || text[0] == '.')
        return std::string(text.substr(0, 1));
    return std::nullopt;
}

// After a successful calculation the cells hold what they held before, then
// the date's digits and the single-digit parts of the working numbers.
void checkSuccess(const State &before, const tess::MemoryStore &store, const tess::Grid &grid,
                  std::string_view text, const tess::NumberTexts &texts)
{
    const State after = stateOf(store, grid);
    const auto [sum1, sum2, sum3, sum4] = after.sums;
    std::array<std::size_t, 10> added{};
    int digitSum = 0;
    for (const char c : text) {
        if (c != '.') {
            ++added[static_cast<std::size_t>(c - '0')];
            digitSum += c - '0';
        }
    }
    require(sum1 == static_cast<std::uint8_t>(before.sums[0] + digitSum), "Sum1 is not the digit sum");
    require(sum3 == static_cast<std::uint8_t>(sum1 - 2 * (text[0] - '0')),
            "Sum3 is not Sum1 less twice the first digit");
    require(sum2 == sum1 / 10 + sum1 % 10, "Sum2 is not the sum of the digits of Sum1");
    require(sum4 == sum3 / 10 + sum3 % 10, "Sum4 is not the sum of the digits of Sum3");
    require(texts.destiny == std::to_string(sum1) + std::to_string(sum2), "wrong destiny number");
    require(texts.birth == std::to_string(sum3) + std::to_string(sum4), "wrong birth number");

    for (const int part : {sum1 / 10, sum1 % 10, sum3 / 10, sum3 % 10, sum2 / 10, sum4 / 10, sum2 % 10, sum4 % 10}) {
        if (part < 10)
            ++added[static_cast<std::size_t>(part)];
    }
    for (int d = 1; d <= 9; ++d) {
        const std::string &cell = after.cells[d - 1];
        const std::string &old = before.cells[d - 1];
        require(grid.Count(d) == static_cast<int>(cell.size()), "Count is not the length of the cell");
        require(cell.size() <= old.size() + text.size() + 8, "a count grew by more than the text's length + 8");
        require(cell == old + std::string(added[d], static_cast<char>('0' + d)), "a cell does not hold its digits");
    }
    for (const tess::GridLine &line : tess::GridLines) {
        require(grid.Total(line) == grid.Count(line.cells[0]) + grid.Count(line.cells[1]) + grid.Count(line.cells[2]),
                "a line total is not the sum of its counts");
    }
}

void calculateAndCheck(tess::MemoryStore &store, tess::Grid &grid, std::string_view text)
{
    const State before = stateOf(store, grid);
    const std::optional<std::string> offending = offendingCharacter(text);
    try {
        const tess::NumberTexts texts = grid.Calculate(text);
        require(!offending, "the calculation took a character that is not a digit");
        checkSuccess(before, store, grid, text, texts);
    } catch (const tess::ConvertError &e) {
        require(offending.has_value(), "the calculation failed on digits and dots");
        const std::string expected = "'" + *offending + "' is not a valid integer value";
        if (std::string_view(e.what()) != expected) {
            std::fprintf(stderr, "fuzz_calculation: message \"%s\", expected \"%s\"\n", e.what(), expected.c_str());
            std::abort();
        }
        require(stateOf(store, grid) == before, "a failed calculation changed the grid");
    }
}

} // namespace

// Each input is calculated on a grid holding an earlier date, and on that grid
// once more after Reset, which keeps Sum2 and Sum4.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const bool reset : {false, true}) {
        tess::MemoryStore store;
        tess::Grid grid(store);
        grid.Calculate(Previous);
        if (reset)
            grid.Reset();
        calculateAndCheck(store, grid, text);
    }
    return 0;
}
