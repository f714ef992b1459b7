// Benchmarks of one grid calculation, one digit reading and one line reading.
#include "core/Calculation.h"
#include "readings/Readings.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::string_view Date = "25.05.1983";

void Calculation(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tess::Calculate(Date));
}
BENCHMARK(Calculation);

// Each iteration reads the next digit, 1 to 9 in turn.
void DigitReading(benchmark::State &state)
{
    const tess::Result r = tess::Calculate(Date);
    int digit = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tess::DigitReading(digit, r.count(digit)));
        digit = digit % 9 + 1;
    }
}
BENCHMARK(DigitReading);

// Each iteration reads the next of the eight lines in turn.
void LineReading(benchmark::State &state)
{
    const tess::Result r = tess::Calculate(Date);
    std::size_t i = 0;
    for (auto _ : state) {
        const tess::LineId line = tess::GridLines[i].id;
        benchmark::DoNotOptimize(tess::LineReading(line, r.total(line)));
        i = (i + 1) % tess::GridLines.size();
    }
}
BENCHMARK(LineReading);

} // namespace
