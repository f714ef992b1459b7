// The sweep: every date text DD.MM.YYYY, any digit in each place, through the
// calculation, each result checked against what must hold for any date.
#include "core/Calculation.h"

#include <array>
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

// Whether `text` is `a` then `b` in decimal: read back as a number, it
// is a shifted left by b's digits, plus b, and it has no leading zero.
bool isDecimalPair(std::string_view text, unsigned a, unsigned b)
{
    if (text.empty() || text.size() > 6 || (text[0] == '0' && a != 0))
        return false;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    const unsigned shift = b >= 100 ? 1000 : b >= 10 ? 100 : 10;
    const std::size_t length = (a >= 100 ? 3 : a >= 10 ? 2 : 1) + (b >= 100 ? 3 : b >= 10 ? 2 : 1);
    return text.size() == length && value == a * static_cast<unsigned long>(shift) + b;
}

// What is wrong with the result for `date`, or nullptr. The grid holds each
// digit of the date but 0, then each part of the working numbers (tens and
// units of sum1 and sum3, then of sum2 and sum4) that is a single digit 1 ... 9.
const char *fault(const tess::Result &r, std::string_view date)
{
    std::array<int, 10> expected {};
    unsigned digitSum = 0;
    for (const char c : date) {
        if (c == '.')
            continue;
        digitSum += static_cast<unsigned>(c - '0');
        ++expected[static_cast<std::size_t>(c - '0')];
    }
    const unsigned sum1 = r.sum1, sum2 = r.sum2, sum3 = r.sum3, sum4 = r.sum4;
    if (sum1 != digitSum % 256)
        return "sum1 is not the sum of the date's digits";
    if (sum3 != (sum1 + 256 - 2 * static_cast<unsigned>(date[0] - '0')) % 256)
        return "sum3 is not sum1 less twice the first digit";
    if (sum2 != sum1 / 10 + sum1 % 10 || sum4 != sum3 / 10 + sum3 % 10)
        return "sum2 or sum4 is not the sum of the tens and units of sum1 or sum3";
    for (const unsigned part :
         {sum1 / 10, sum1 % 10, sum3 / 10, sum3 % 10, sum2 / 10, sum4 / 10, sum2 % 10, sum4 % 10}) {
        if (part <= 9)
            ++expected[part];
    }
    for (std::size_t d = 1; d <= 9; ++d) {
        if (r.counts[d - 1] != expected[d])
            return "a count is not the number of times its digit stands in the date and the working numbers";
    }
    if (!isDecimalPair(r.destiny, sum1, sum2) || !isDecimalPair(r.birth, sum3, sum4))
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
