// Name matching and character counting shared by every cell store, and the in-memory store.
#include "CellStore.h"
#include "MemoryStore.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace tess {

namespace {
constexpr char lower(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool SameName(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

int CharCount(std::string_view text) noexcept
{
    int n = 0;
    for (const char c : text) {
        // Count every byte that does not continue a multi-byte sequence.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

void CellStore::appendCaption(Cell cell, std::string_view text)
{
    if (cell == NoCell)
        return;
    std::string caption(this->caption(cell));
    caption.append(text);
    setCaption(cell, caption);
}

namespace {
template <class Word>
Word load(const char *bytes) noexcept
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
} // namespace

CellStore::Cell MemoryStore::find(std::string_view name) const
{
    // "Number" and one digit 1 ... 9, compared four and two letters at a
    // time. Setting bit 5 lowers an ASCII letter, and no other byte becomes
    // one of the letters of "number" that way.
    if (name.size() != 7)
        return NoCell;
    const bool number = (load<std::uint32_t>(name.data()) | 0x20202020u) == load<std::uint32_t>("numb") &&
                        (load<std::uint16_t>(name.data() + 4) | 0x2020u) == load<std::uint16_t>("er");
    const char digit = name[6];
    if (!number || digit < '1' || digit > '9')
        return NoCell;
    return digit - '1';
}

std::string_view MemoryStore::caption(Cell cell) const
{
    if (cell < 0 || cell >= static_cast<Cell>(captions_.size()))
        return {};
    return captions_[static_cast<std::size_t>(cell)];
}

void MemoryStore::setCaption(Cell cell, std::string_view text)
{
    if (cell < 0 || cell >= static_cast<Cell>(captions_.size()))
        return;
    std::string &caption = captions_[static_cast<std::size_t>(cell)];
    if (text.empty())
        caption.clear();
    else
        caption.assign(text);
}

void MemoryStore::appendCaption(Cell cell, std::string_view text)
{
    if (cell < 0 || cell >= static_cast<Cell>(captions_.size()))
        return;
    std::string &caption = captions_[static_cast<std::size_t>(cell)];
    if (text.size() == 1)
        caption.push_back(text[0]);
    else
        caption.append(text);
}

} // namespace tess
