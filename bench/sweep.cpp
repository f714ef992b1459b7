// The sweep: every date text DD.MM.YYYY, any digit in each place, through the calculation, each grid checked.
#include "core/Grid.h"
#include "core/MemoryStore.h"
#include "readings/Readings.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

namespace {

// Allocations made through operator new, counted so that the sweep can tell
// whether the calculation allocates.
unsigned long long allocations = 0;

} // namespace

void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr unsigned long long AllDates = 100'000'000;

// The date text, counted up like an odometer from 00.00.0000 to 99.99.9999,
// the last year digit moving fastest.
class DateText {
public:
    std::string_view text() const { return {text_, 10}; }

    void next()
    {
        for (int i = 9; i >= 0; --i) {
            if (text_[i] == '.')
                continue;
            if (text_[i] != '9') {
                ++text_[i];
                return;
            }
            text_[i] = '0';
        }
    }

private:
    char text_[11] = "00.00.0000";
};

constexpr int MaxCount = 10;

// Which counts and line totals select a non-empty reading. A reading depends
// on the digit or line and the number alone, so each is asked for once here.
class ReadingTable {
public:
    ReadingTable()
    {
        for (int count = 0; count <= MaxCount; ++count) {
            for (int digit = 1; digit <= 9; ++digit)
                digit_[digit - 1][count] = !tess::DigitReading(digit, count).text.empty();
        }
        for (int total = 0; total <= 3 * MaxCount; ++total) {
            for (const tess::GridLine &line : tess::GridLines)
                line_[index(line.id)][total] = !tess::LineReading(line.id, total).text.empty();
        }
    }

    bool digitHasText(int digit, int count) const { return digit_[digit - 1][count]; }
    bool lineHasText(tess::LineId line, int total) const { return line_[index(line)][total]; }

private:
    static std::size_t index(tess::LineId line) { return static_cast<std::size_t>(line); }

    std::array<std::array<bool, MaxCount + 1>, 9> digit_{};
    std::array<std::array<bool, 3 * MaxCount + 1>, 8> line_{};
};

// What is wrong with the grid calculated from `date`, or nullptr.
const char *fault(const tess::Grid &grid, std::string_view date, const ReadingTable &readings)
{
    int expected = 0;
    for (const char c : date)
        expected += c >= '1' && c <= '9';
    // The eight parts of the working numbers; those that are single non-zero digits reach the grid.
    for (const unsigned part : {grid.Sum1 / 10u, grid.Sum1 % 10u, grid.Sum3 / 10u, grid.Sum3 % 10u,
                                grid.Sum2 / 10u, grid.Sum4 / 10u, grid.Sum2 % 10u, grid.Sum4 % 10u})
        expected += part >= 1 && part <= 9;

    std::array<int, 10> counts{};
    int sum = 0;
    for (int digit = 1; digit <= 9; ++digit) {
        const int count = grid.Count(digit);
        if (count > MaxCount)
            return "a count exceeds 10";
        if (!readings.digitHasText(digit, count))
            return "a count selects an empty reading";
        counts[digit] = count;
        sum += count;
    }
    if (sum != expected)
        return "the counts do not add up to the digits of the date and of the working numbers";
    for (const tess::GridLine &line : tess::GridLines) {
        const int total = counts[line.cells[0]] + counts[line.cells[1]] + counts[line.cells[2]];
        if (!readings.lineHasText(line.id, total))
            return "a line total selects an empty reading";
    }
    return nullptr;
}

unsigned long long parseArgs(int argc, char **argv)
{
    if (argc == 1)
        return AllDates;
    char *end = nullptr;
    const unsigned long long limit = argc == 3 && std::strcmp(argv[1], "--limit") == 0
                                         ? std::strtoull(argv[2], &end, 10)
                                         : 0;
    if (end == nullptr || *end != '\0' || limit == 0 || limit > AllDates) {
        std::fprintf(stderr, "usage: %s [--limit N]   (N dates from 00.00.0000, 1 ... %llu)\n",
                     argv[0], AllDates);
        std::exit(2);
    }
    return limit;
}

} // namespace

int main(int argc, char **argv)
{
    const unsigned long long limit = parseArgs(argc, argv);

    tess::MemoryStore store;
    tess::Grid grid(store);
    DateText date;
    const ReadingTable readings;
    const unsigned long long allocationsBefore = allocations;

    const auto start = std::chrono::steady_clock::now();
    for (unsigned long long n = 0; n < limit; ++n, date.next()) {
        const char *what = nullptr;
        try {
            grid.Reset();
            grid.Calculate(date.text());
            what = fault(grid, date.text(), readings);
        } catch (const std::exception &e) {
            what = e.what();
        }
        if (what == nullptr && allocations != allocationsBefore)
            what = "the calculation allocated memory";
        if (what != nullptr) {
            std::fprintf(stderr, "sweep: %.10s: %s\n", date.text().data(), what);
            return 1;
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("%llu dates in %.2f s: %.0f dates/s\n", limit, elapsed.count(),
                static_cast<double>(limit) / elapsed.count());
    return 0;
}
