// The eight lines of the grid: their cells and their titles.
#pragma once

#include <array>
#include <string_view>

namespace tess {

enum class LineId { Row1, Row2, Row3, Column1, Column2, Column3, Diagonal1, Diagonal2 };

struct GridLine
{
    LineId id;
    std::array<int, 3> cells; // digits, in the order their cells are coloured
    std::string_view title;   // title of the line's reading
};

// Digits 1, 2, 3 run down the first column of the grid, 4, 5, 6 down the
// second and 7, 8, 9 down the third.
inline constexpr std::array<GridLine, 8> GridLines {{
    {LineId::Row1, {1, 4, 7}, "Целеустремленность"},
    {LineId::Row2, {2, 5, 8}, "Семья"},
    {LineId::Row3, {3, 6, 9}, "Стабильность"},
    {LineId::Column1, {1, 2, 3}, "Самооценка"},
    {LineId::Column2, {4, 5, 6}, "Материальная независимость"},
    {LineId::Column3, {7, 8, 9}, "Талант"},
    {LineId::Diagonal1, {1, 5, 9}, "Духовность"},
    {LineId::Diagonal2, {3, 5, 7}, "Плотские интересы"},
}};

constexpr const GridLine &Line(LineId id) noexcept
{
    return GridLines[static_cast<std::size_t>(id)];
}

} // namespace tess
