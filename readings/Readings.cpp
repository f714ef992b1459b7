// The digit and line reading tables: for each count or total, which stored entries make the text.
#include "Readings.h"

#include "ReadingTexts.h"

#include <array>
#include <stdexcept>
#include <string>

namespace tess {

namespace {

// A run of `n` consecutive stored entries starting at `first`.
struct Pick
{
    int first;
    int n = 1;
};

using Band = std::array<Pick, TopBand + 1>; // counts 0 ... 5, then 6 and more

struct DigitTable
{
    std::string_view title;
    Band band;
};

const std::array<DigitTable, 9> DigitTables {{
    {"Цифра 1 - Лидерские качества", {{{0}, {0}, {1}, {2}, {3}, {4}, {5}}}},
    {"Цифра 2 - Биоэнергия", {{{7}, {8}, {9}, {10}, {11}, {11}, {11}}}},
    {"Цифра 3 - Связь с информационным полем", {{{13}, {14}, {15}, {16}, {16}, {16}, {16}}}},
    {"Цифра 4 - Физическое состояние", {{{18}, {19}, {20}, {21}, {22}, {22}, {22}}}},
    {"Цифра 5 - Мыслительные способности", {{{24}, {25}, {26}, {27}, {27}, {27}, {27}}}},
    {"Цифра 6 - Способности к физическому труду", {{{29}, {30}, {31}, {32}, {33}, {33}, {33}}}},
    {"Цифра 7 - Благосклонность \"природы\"", {{{35}, {36}, {37, 2}, {39, 2}, {39, 2}, {39, 2}, {39, 2}}}},
    {"Цифра 8 - Чувство долга", {{{42}, {43, 2}, {45}, {46}, {46}, {46}, {46}}}},
    {"Цифра 9 - Память", {{{48}, {49}, {50}, {51, 2}, {53}, {53}, {53}}}},
}};

// Lines whose texts are stored entries, in the order of LineId; Column 3 and
// Diagonal 1 have fixed texts of their own below.
const std::array<Band, 8> LineBands {{
    /* Row1 */ {{{63}, {64}, {65, 2}, {67, 2}, {69, 2}, {71}, {72}}},
    /* Row2 */ {{{74}, {75}, {75}, {76, 2}, {78}, {79, 2}, {81}}},
    /* Row3 */ {{{83}, {83}, {84}, {85, 2}, {87, 2}, {87, 2}, {89, 2}}},
    /* Column1 */ {{{92}, {92}, {92}, {93}, {94}, {95, 2}, {97}}},
    /* Column2 */ {{{99}, {99}, {100, 3}, {103}, {104}, {104}, {105, 2}}},
    /* Column3 */ {},
    /* Diagonal1 */ {},
    /* Diagonal2 */ {{{55}, {55}, {56}, {56}, {57}, {58, 2}, {60, 2}}},
}};

constexpr std::array<std::string_view, TopBand + 1> SpiritualityTexts {
    "Бездуховность, связанная с атеизмом или сатанизмом",
    "Низкий уровень духовности",
    "Нормальный уровень духовности",
    "Переменный уровень духовности, связанный с поиском человеком самого себя",
    "Высокий уровень духовности",
    "Очень высокий уровень духовности",
    "Перегрузка качества, что чаще всего приводит к фанатизму человека и идолопоклонству, "
    "когда все человеческие нормы начинают искажаться до неузнаваемости, принимая свою полную "
    "противоположность, что больше напоминает бездуховность, чем божественное начало.",
};

constexpr std::string_view NoTalent = "Нет природного таланта";
constexpr std::string_view Talent = "Есть природный талант, его необходимо раскрывать";
constexpr std::string_view ManyTalents = "Много различных природных талантов, но каждый из них очень мал (почти нет)";

// The text of a pick: one entry, or a run of entries joined into one paragraph.
std::string textOf(Pick pick)
{
    return pick.n == 1 ? std::string(Entry(pick.first)) : Joined(pick.first, pick.n);
}

std::size_t bandOf(int n, const char *what)
{
    if (n < 0)
        throw std::out_of_range(std::string("negative ") + what);
    return static_cast<std::size_t>(n < TopBand ? n : TopBand);
}

} // namespace

Reading DigitReading(int digit, int count)
{
    if (digit < 1 || digit > 9)
        throw std::out_of_range("no reading for digit " + std::to_string(digit));
    const DigitTable &table = DigitTables[static_cast<std::size_t>(digit - 1)];
    return {table.title, textOf(table.band[bandOf(count, "count")])};
}

Reading LineReading(LineId line, int total)
{
    const std::size_t band = bandOf(total, "line total");
    const std::string_view title = Line(line).title;
    switch (line) {
    case LineId::Diagonal1:
        return {title, std::string(SpiritualityTexts[band])};
    case LineId::Column3:
        return {title, std::string(band == 0 ? NoTalent : band < TopBand ? Talent : ManyTalents)};
    default:
        return {title, textOf(LineBands[static_cast<std::size_t>(line)][band])};
    }
}

} // namespace tess
