// The grid calculation. The grid lives in the cell captions of the store;
// this code keeps nothing of it apart from the working numbers.
#include "Grid.h"

#include <charconv>
#include <cstring>

namespace tess {

namespace {

constexpr std::string_view CellPrefix = "Number";

// Length of the character that starts `text`: a whole UTF-8 sequence, or a
// single byte where the bytes do not form one.
std::size_t charLength(std::string_view text) noexcept
{
    const auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2; min = 0x80; cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3; min = 0x800; cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4; min = 0x10000; cp = b0 & 0x07;
    } else {
        return 1;
    }
    if (text.size() < n)
        return 1;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return 1;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 1;
    return n;
}

bool isDigit(std::string_view ch) noexcept
{
    return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

// The text as it may be quoted in a message: valid UTF-8 is kept whole; a
// byte that is not part of a character, and NUL, which would end the
// message, become U+FFFD.
std::string quotable(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t n = charLength(text);
        if (n == 1 && (static_cast<unsigned char>(text[0]) >= 0x80 || text[0] == '\0'))
            out += "\xEF\xBF\xBD";
        else
            out.append(text.substr(0, n));
        text.remove_prefix(n);
    }
    return out;
}

std::string convertMessage(std::string_view text)
{
    std::string message = "'";
    message += quotable(text);
    message += "' is not a valid integer value";
    return message;
}

} // namespace

ConvertError::ConvertError(std::string_view text) : std::runtime_error(convertMessage(text))
{
}

int StrToInt(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            throw ConvertError(text);
        value = value * 10 + (c - '0');
    }
    if (text.empty())
        throw ConvertError(text);
    return value;
}

Grid::Grid(CellStore &store) : store_(store)
{
    byCharacter_.fill(NotAsked);
}

CellStore::Cell Grid::cellNamed(std::string_view suffix) const
{
    const bool oneCharacter = suffix.size() == 1 && static_cast<unsigned char>(suffix[0]) < byCharacter_.size();
    if (oneCharacter) {
        const CellStore::Cell known = byCharacter_[static_cast<unsigned char>(suffix[0])];
        if (known != NotAsked)
            return known;
    }
    CellStore::Cell cell;
    constexpr std::size_t room = sizeof name_ - CellPrefix.size();
    if (suffix.size() <= room) {
        if (!suffix.empty())
            std::memcpy(name_ + CellPrefix.size(), suffix.data(), suffix.size());
        cell = store_.find(std::string_view(name_, CellPrefix.size() + suffix.size()));
    } else {
        longName_.assign(CellPrefix);
        longName_.append(suffix);
        cell = store_.find(longName_);
    }
    if (oneCharacter)
        byCharacter_[static_cast<unsigned char>(suffix[0])] = cell;
    return cell;
}

void Grid::AddDigit(std::string_view text)
{
    store_.appendCaption(cellNamed(text), text);
}

void Grid::CheckDate(std::string_view date)
{
    // The walk converts every character but "."; then the first character
    // is converted once more for Sum3.
    for (std::string_view rest = date; !rest.empty();) {
        const std::string_view ch = rest.substr(0, charLength(rest));
        if (ch != "." && !isDigit(ch))
            throw ConvertError(ch);
        rest.remove_prefix(ch.size());
    }
    StrToInt(date.substr(0, date.empty() ? 0 : charLength(date)));
}

void Grid::AddDateDigits(std::string_view date)
{
    for (const char c : date) {
        if (c == '.')
            continue;
        AddDigit(std::string_view(&c, 1));
        Sum1 = static_cast<std::uint8_t>(Sum1 + (c - '0'));
    }
}

namespace {
// The decimal texts of `a` and `b`, one after the other.
std::string joinedDecimal(unsigned a, unsigned b)
{
    char buf[8];
    char *end = std::to_chars(buf, buf + 4, a).ptr;
    end = std::to_chars(end, buf + sizeof buf, b).ptr;
    return std::string(buf, end);
}
} // namespace

void Grid::addNumber(unsigned value)
{
    char buf[4];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    AddDigit(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

NumberTexts Grid::AddWorkingNumbers(std::string_view date)
{
    const int first = date[0] - '0';
    Sum3 = static_cast<std::uint8_t>(Sum1 - 2 * first);
    Sum2 = static_cast<std::uint8_t>(Sum1 / 10 + Sum1 % 10);
    Sum4 = static_cast<std::uint8_t>(Sum3 / 10 + Sum3 % 10);

    for (const unsigned v : {Sum1 / 10u, Sum1 % 10u, Sum3 / 10u, Sum3 % 10u,
                             Sum2 / 10u, Sum4 / 10u, Sum2 % 10u, Sum4 % 10u})
        addNumber(v);

    return {joinedDecimal(Sum1, Sum2), joinedDecimal(Sum3, Sum4)};
}

NumberTexts Grid::Calculate(std::string_view date)
{
    CheckDate(date);
    AddDateDigits(date);
    return AddWorkingNumbers(date);
}

void Grid::Reset()
{
    for (char d = '1'; d <= '9'; ++d)
        store_.setCaption(cellNamed(std::string_view(&d, 1)), {});
    Sum1 = 0;
    Sum3 = 0;
}

int Grid::Count(int digit) const
{
    if (digit < 1 || digit > 9)
        throw std::out_of_range("no cell for digit " + std::to_string(digit));
    const char d = static_cast<char>('0' + digit);
    return CharCount(store_.caption(cellNamed(std::string_view(&d, 1))));
}

int Grid::Total(const GridLine &line) const
{
    return Count(line.cells[0]) + Count(line.cells[1]) + Count(line.cells[2]);
}

} // namespace tess
