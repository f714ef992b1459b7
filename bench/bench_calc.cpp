// Benchmarks of one grid calculation, one digit reading and one line reading on the in-memory store.
#include "core/Grid.h"
#include "core/MemoryStore.h"
#include "readings/Readings.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace {

constexpr std::string_view Date = "25.05.1983";

// A grid holding the calculation of Date.
struct CalculatedGrid {
    tess::MemoryStore store;
    tess::Grid grid{store};
    CalculatedGrid() { grid.Calculate(Date); }
};

void Calculation(benchmark::State &state)
{
    CalculatedGrid g;
    for (auto _ : state) {
        g.grid.Reset();
        tess::NumberTexts texts = g.grid.Calculate(Date);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(Calculation);

// Each iteration reads the next digit, 1 to 9 in turn.
void DigitReading(benchmark::State &state)
{
    CalculatedGrid g;
    int digit = 1;
    for (auto _ : state) {
        tess::Reading reading = tess::DigitReading(digit, g.grid.Count(digit));
        benchmark::DoNotOptimize(reading);
        digit = digit % 9 + 1;
    }
}
BENCHMARK(DigitReading);

// Each iteration reads the next of the eight lines in turn.
void LineReading(benchmark::State &state)
{
    CalculatedGrid g;
    std::size_t i = 0;
    for (auto _ : state) {
        const tess::GridLine &line = tess::GridLines[i];
        tess::Reading reading = tess::LineReading(line.id, g.grid.Total(line));
        benchmark::DoNotOptimize(reading);
        i = (i + 1) % tess::GridLines.size();
    }
}
BENCHMARK(LineReading);

} // namespace
