// Window fonts: the family names the windows are described with, and their pixel heights.
#pragma once

class QWidget;

namespace Fonts {

// Lets rich text that names the described families (the help pages) find
// the free families that stand in for them. Call once, before any window is made.
void mapFamilies();

// Makes the fonts of a window description real, for `form` and every widget
// inside it: a family it names is replaced by the metric-compatible free
// family with Cyrillic that stands in for it, and a height given in pixels as
// the dynamic property "pixelSize" becomes the font's pixel size.
void apply(QWidget *form);

} // namespace Fonts
