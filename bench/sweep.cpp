// The sweep: every date text DD.MM.YYYY, any digit in each place, through the
// calculation, each result checked against what must hold for any date.
#include "core/Calculation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr unsigned long long AllDates = 100'000'000;

// The date text, counted up like an odometer from 00.00.0000 to 99.99.9999,
// the last year digit moving fastest.
class DateText
{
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

// Whether `text` is `a` then `b` in decimal.
bool isDecimalPair(std::string_view text, unsigned a, unsigned b)
{
    char buf[8];
    const int n = std::snprintf(buf, sizeof buf, "%u%u", a, b);
    return text == std::string_view(buf, static_cast<std::size_t>(n));
}

// What is wrong with the result for `date`, or nullptr.
const char *fault(const tess::Result &r, std::string_view date)
{
    unsigned digitSum = 0;
    int dateDigits = 0;
    for (const char c : date) {
        if (c == '.')
            continue;
        digitSum += static_cast<unsigned>(c - '0');
        dateDigits += c != '0';
    }
    if (r.sum1 != digitSum % 256)
        return "sum1 is not the sum of the date's digits";
    int total = 0;
    for (int d = 1; d <= 9; ++d) {
        if (r.count(d) < 0 || r.count(d) > 10)
            return "a count lies outside 0 ... 10";
        total += r.count(d);
    }
    // The working numbers add at most eight digits to the date's own.
    if (total < dateDigits || total > dateDigits + 8)
        return "the counts do not add up to the date's digits and the working numbers' digits";
    if (!isDecimalPair(r.destiny, r.sum1, r.sum2) || !isDecimalPair(r.birth, r.sum3, r.sum4))
        return "a number text is not the decimal form of its working numbers";
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    unsigned long long limit = AllDates;
    if (argc == 3 && std::strcmp(argv[1], "--limit") == 0)
        limit = std::strtoull(argv[2], nullptr, 10);
    else if (argc != 1) {
        std::fprintf(stderr, "usage: sweep [--limit N]\n");
        return 2;
    }

    DateText date;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned long long i = 0; i < limit; ++i, date.next()) {
        const tess::Result r = tess::Calculate(date.text());
        if (const char *why = fault(r, date.text())) {
            std::fprintf(stderr, "%.*s: %s\n", 10, date.text().data(), why);
            return 1;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%llu dates checked in %.2f s\n", limit, took.count());
    return 0;
}
