// The windows' own colours: they are drawn on paper textures in navy and
// blue, so they keep Qt's light colours whatever the desktop's colour scheme.
#pragma once

#include <QPalette>

namespace Look {

// Qt's light colours, with every role of every group set, so that no colour
// of a window that has it comes from the desktop's scheme.
QPalette palette();

// The main window's cells: their own colour (the palette's button face), and
// the sky blue of the cells of the line under the mouse.
QColor cellColor();
QColor highlightedCellColor();

// The links of the help pages.
QColor helpLinkColor();

} // namespace Look
