#include "Calculation.h"

namespace tess {

namespace {

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Length of the UTF-8 character that starts `text`, or 1 where its bytes do
// not form one.
std::size_t characterLength(std::string_view text) noexcept
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t n = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return 1;
    }
    if (text.size() < n)
        return 1;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0u) != 0x80u)
            return 1;
        code = (code << 6) | (b & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 1;
    return n;
}

// "'c' is not a valid integer value". A byte that is no character of its
// own, and NUL, which would end the message early, are quoted as U+FFFD.
std::string convertMessage(std::string_view character)
{
    if (character.size() == 1 && (character[0] == '\0' || static_cast<unsigned char>(character[0]) >= 0x80))
        character = "\xEF\xBF\xBD";
    std::string message(1, '\'');
    message.append(character);
    message.append("' is not a valid integer value");
    return message;
}

// Writes `v` (0 ... 255) in decimal at `out`; returns the end.
char *writeDecimal(char *out, unsigned v) noexcept
{
    if (v >= 100)
        *out++ = static_cast<char>('0' + v / 100);
    if (v >= 10)
        *out++ = static_cast<char>('0' + v / 10 % 10);
    *out++ = static_cast<char>('0' + v % 10);
    return out;
}

// `a` then `b` in decimal, with nothing between them.
std::string decimalPair(std::uint8_t a, std::uint8_t b)
{
    char buf[6];
    char *end = writeDecimal(writeDecimal(buf, a), b);
    return std::string(buf, end);
}

[[noreturn]] void failAt(std::string_view rest)
{
    throw ConvertError(rest.substr(0, rest.empty() ? 0 : characterLength(rest)));
}

} // namespace

ConvertError::ConvertError(std::string_view character)
    : std::runtime_error(convertMessage(character))
{ }

int Result::count(int digit) const
{
    return counts.at(static_cast<std::size_t>(digit - 1));
}

std::string Result::caption(int digit) const
{
    return std::string(static_cast<std::size_t>(count(digit)), static_cast<char>('0' + digit));
}

int Result::total(LineId line) const
{
    const auto &cells = Line(line).cells;
    return count(cells[0]) + count(cells[1]) + count(cells[2]);
}

Result Calculate(std::string_view date)
{
    Result r;
    // The digits of the date go into their cells and into sum1; "." is skipped.
    for (std::size_t i = 0; i < date.size(); ++i) {
        const char c = date[i];
        if (c == '.')
            continue;
        if (!isDigit(c))
            failAt(date.substr(i));
        if (c != '0')
            ++r.counts[static_cast<std::size_t>(c - '1')];
        r.sum1 = static_cast<std::uint8_t>(r.sum1 + (c - '0'));
    }
    // The first character counts once more, for sum3.
    if (date.empty() || !isDigit(date[0]))
        failAt(date);
    const int first = date[0] - '0';
    r.sum3 = static_cast<std::uint8_t>(r.sum1 - 2 * first);
    r.sum2 = static_cast<std::uint8_t>(r.sum1 / 10 + r.sum1 % 10);
    r.sum4 = static_cast<std::uint8_t>(r.sum3 / 10 + r.sum3 % 10);

    // A working number's parts reach the grid only as single digits 1 ... 9.
    for (const unsigned part : {r.sum1 / 10u, r.sum1 % 10u, r.sum3 / 10u, r.sum3 % 10u, r.sum2 / 10u, r.sum4 / 10u,
                                r.sum2 % 10u, r.sum4 % 10u}) {
        if (part >= 1 && part <= 9)
            ++r.counts[part - 1];
    }
    r.destiny = decimalPair(r.sum1, r.sum2);
    r.birth = decimalPair(r.sum3, r.sum4);
    return r;
}

} // namespace tess
