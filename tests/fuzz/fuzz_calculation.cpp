// Fuzz target: arbitrary bytes as the date text.
#include "core/Calculation.h"
#include "readings/Readings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_calculation: %s\n", what);
        std::abort();
    }
}

// Length of the well-formed UTF-8 sequence that starts `text`, or 0 when there is none:
// each lead byte range with the range allowed for the byte after it.
std::size_t sequenceLength(std::string_view text)
{
    struct Form
    {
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

// A successful result holds the date's digits and the single-digit parts of
// the working numbers, and every reading it selects exists.
void checkSuccess(const tess::Result &r, std::string_view text)
{
    std::array<std::size_t, 10> added {};
    unsigned digitSum = 0;
    for (const char c : text) {
        if (c != '.') {
            ++added[static_cast<std::size_t>(c - '0')];
            digitSum += static_cast<unsigned>(c - '0');
        }
    }
    const unsigned sum1 = r.sum1, sum2 = r.sum2, sum3 = r.sum3, sum4 = r.sum4;
    require(sum1 == digitSum % 256, "Sum1 is not the digit sum");
    require(sum3 == static_cast<std::uint8_t>(sum1 - 2u * static_cast<unsigned>(text[0] - '0')),
            "Sum3 is not Sum1 less twice the first digit");
    require(sum2 == sum1 / 10 + sum1 % 10, "Sum2 is not the sum of the digits of Sum1");
    require(sum4 == sum3 / 10 + sum3 % 10, "Sum4 is not the sum of the digits of Sum3");
    require(r.destiny == std::to_string(sum1) + std::to_string(sum2), "wrong destiny number");
    require(r.birth == std::to_string(sum3) + std::to_string(sum4), "wrong birth number");

    for (const unsigned part :
         {sum1 / 10, sum1 % 10, sum3 / 10, sum3 % 10, sum2 / 10, sum4 / 10, sum2 % 10, sum4 % 10}) {
        if (part < 10)
            ++added[part];
    }
    for (int d = 1; d <= 9; ++d) {
        require(r.count(d) == static_cast<int>(added[static_cast<std::size_t>(d)]), "a count is not its digits");
        require(r.caption(d) == std::string(added[static_cast<std::size_t>(d)], static_cast<char>('0' + d)),
                "a cell does not hold its digits");
        require(!tess::DigitReading(d, r.count(d)).text.empty(), "a digit reading is empty");
    }
    for (const tess::GridLine &line : tess::GridLines) {
        require(r.total(line.id) == r.count(line.cells[0]) + r.count(line.cells[1]) + r.count(line.cells[2]),
                "a line total is not the sum of its counts");
        require(!tess::LineReading(line.id, r.total(line.id)).text.empty(), "a line reading is empty");
    }
    require(tess::Calculate(text) == r, "the same text gave another result");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::string> offending = offendingCharacter(text);
    try {
        const tess::Result r = tess::Calculate(text);
        require(!offending, "the calculation took a character that is not a digit");
        checkSuccess(r, text);
    } catch (const tess::ConvertError &e) {
        require(offending.has_value(), "the calculation failed on digits and dots");
        const std::string expected = "'" + *offending + "' is not a valid integer value";
        if (std::string_view(e.what()) != expected) {
            std::fprintf(stderr, "fuzz_calculation: message \"%s\", expected \"%s\"\n", e.what(), expected.c_str());
            std::abort();
        }
    }
    return 0;
}
